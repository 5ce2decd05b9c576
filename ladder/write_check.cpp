#include "ladder/write_check.h"

#include <cstring>

#include "ladder/result_codes.h"
#include "ladder/runner.h"

namespace {

const char* const kExclusiveLocking = "PRAGMA locking_mode=EXCLUSIVE;";
const char* const kBeginExclusive = "BEGIN EXCLUSIVE TRANSACTION;";
const char* const kQuickCheck = "PRAGMA quick_check;";
const char* const kWriteProbe = "create table dbupgrade_write_check(probe integer);";
const char* const kRollback = "ROLLBACK TRANSACTION;";

}  // namespace

WriteCheckResult WriteCheckOf(int result) {
    using namespace result_code;
    WriteCheckResult check;
    check.code = result;
    if (result == 0) return check;
    switch (Primary(result)) {
        case kBusy:
        case kLocked: check.state = WriteCheck::InUse; break;
        case kReadOnly:
        case kCannotOpen: check.state = WriteCheck::ReadOnly; break;
        case kDamaged:
        case kNotADatabase: check.state = WriteCheck::Damaged; break;
        default: check.state = IsDatabaseFailure(result) ? WriteCheck::Failed : WriteCheck::Skipped;
    }
    return check;
}

namespace {

// Inside a transaction that holds the write lock: the engine's quick check.
WriteCheckResult QuickCheck(Database* database) {
    int result = 0;
    Rows rows = QueryRows(database, kQuickCheck, &result);
    if (!rows) return WriteCheckOf(result);
    WriteCheckResult check;
    const char* answer = rows->IsEof() ? nullptr : rows->GetString(0);
    if (!answer || std::strcmp(answer, "ok") != 0) check.state = WriteCheck::Damaged;
    return check;
}

}  // namespace

WriteCheckResult CheckBeforeWriting(Database* database) {
    WriteCheckResult check = WriteCheckOf(ExecuteUnchecked(database, kExclusiveLocking));
    if (check.state != WriteCheck::Ready) return check;
    check = WriteCheckOf(ExecuteUnchecked(database, kBeginExclusive));
    if (check.state != WriteCheck::Ready) return check;
    check = QuickCheck(database);
    // A probe the engine refuses for what it asks proves nothing either way;
    // one refused because the file or the disk failed stops the upgrade.
    if (check.state == WriteCheck::Ready)
        check = WriteCheckOf(ExecuteUnchecked(database, kWriteProbe));
    // In exclusive locking mode the lock outlives the transaction.
    ExecuteUnchecked(database, kRollback);
    return check;
}

WriteCheckResult CheckWithoutWriting(Database* database) {
    WriteCheckResult check = WriteCheckOf(ExecuteUnchecked(database, kBeginExclusive));
    if (check.state != WriteCheck::Ready) return check;
    check = QuickCheck(database);
    ExecuteUnchecked(database, kRollback);
    return check;
}

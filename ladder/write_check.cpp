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

WriteCheck WriteCheckOf(int result) {
    using namespace result_code;
    if (result == 0) return WriteCheck::Ready;
    switch (Primary(result)) {
        case kBusy:
        case kLocked: return WriteCheck::InUse;
        case kReadOnly:
        case kCannotOpen: return WriteCheck::ReadOnly;
        case kDamaged:
        case kNotADatabase: return WriteCheck::Damaged;
        default: return WriteCheck::Skipped;
    }
}

WriteCheck CheckBeforeWriting(Database* database) {
    WriteCheck check = WriteCheckOf(SendQuietly(database, kExclusiveLocking));
    if (check != WriteCheck::Ready) return check;
    check = WriteCheckOf(SendQuietly(database, kBeginExclusive));
    if (check != WriteCheck::Ready) return check;

    int result = 0;
    Rows rows = QueryRows(database, kQuickCheck, &result);
    if (rows) {
        const char* answer = rows->IsEof() ? nullptr : rows->GetString(0);
        if (!answer || std::strcmp(answer, "ok") != 0) check = WriteCheck::Damaged;
        rows.Release();
    } else {
        check = WriteCheckOf(result);
    }
    if (check == WriteCheck::Ready) check = WriteCheckOf(SendQuietly(database, kWriteProbe));
    // In exclusive locking mode the lock outlives the transaction.
    SendQuietly(database, kRollback);
    return check;
}

const char* WriteCheckAdvice(WriteCheck check) {
    switch (check) {
        case WriteCheck::InUse:
            return "the file is in use by another program: close the terminal and run again";
        case WriteCheck::ReadOnly:
            return "the file is read-only (or its folder cannot be written): give write access "
                   "and run again";
        case WriteCheck::Damaged: return "the file is damaged: restore a copy and run again";
        case WriteCheck::Ready:
        case WriteCheck::Skipped: return nullptr;
    }
    return nullptr;
}

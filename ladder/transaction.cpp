#include "ladder/transaction.h"

#include "ladder/messages.h"
#include "ladder/runner.h"

const char* const kBeginTransaction = "Begin Transaction;";
const char* const kCommitTransaction = "Commit Transaction;";
const char* const kRollbackTransaction = "Rollback Transaction;";

namespace {

// The engine rolls a transaction back by itself after some failures (disk
// full, I/O error, out of memory). A savepoint opened after the begin
// vanishes with it, so a refused release shows that the step's work is gone
// and its stamp must not be written in autocommit mode.
const char* const kStepSavepoint = "SAVEPOINT dbupgrade_step;";
const char* const kReleaseStepSavepoint = "RELEASE dbupgrade_step;";

}  // namespace

bool BeginStepTransaction(LadderDatabase& database) {
    database.inStepTransaction = false;
    int result = SendQuietly(database, kBeginTransaction);
    if (result != 0) {
        if (IsDatabaseFailure(result)) StopDatabase(database, result);
        return false;
    }
    // Without savepoints the loss cannot be seen; the commit still guards.
    SendQuietly(database, kStepSavepoint);
    database.inStepTransaction = true;
    return true;
}

bool EndStepTransaction(LadderDatabase& database, const std::string& stamp, int version) {
    database.inStepTransaction = false;
    if (database.stopped) {
        // Sent even though the database has stopped: the open transaction
        // must not stay behind.
        SendQuietly(database.handle, kRollbackTransaction);
        return false;
    }
    int released = SendQuietly(database, kReleaseStepSavepoint);
    if (released != 0 && IsDatabaseFailure(released)) {
        StopDatabase(database, released);
        SendQuietly(database.handle, kRollbackTransaction);
        return false;
    }
    if (released != 0) {
        // The transaction is gone; a begin or savepoint the engine did not
        // know would also land here, and then the commit decides.
        int committed = SendQuietly(database, kCommitTransaction);
        if (committed != 0) {
            database.stampsHeld = true;
            return false;
        }
        return true;
    }
    bool stamped = !stamp.empty() && !database.stampsHeld && SendQuietly(database, stamp) == 0;
    int committed = SendQuietly(database, kCommitTransaction);
    if (committed == 0) {
        if (stamped) database.savedVersion = version;
        return true;
    }
    // A refused commit leaves the transaction open; everything after it would
    // be undone when the file is closed. The later steps are not sent either:
    // landing without their stamps, they would run a second time on the next
    // run, which must start again at this step.
    SendQuietly(database.handle, kRollbackTransaction);
    ReportFailure(Message::M1, kCommitTransaction);
    database.stampsHeld = true;
    StopDatabase(database, committed);
    return false;
}

void BeginConversionWork(LadderDatabase& database) {
    if (!database.inStepTransaction) SendQuietly(database, kBeginTransaction);
}

void EndConversionWork(LadderDatabase& database) {
    if (!database.inStepTransaction) SendQuietly(database, kCommitTransaction);
}

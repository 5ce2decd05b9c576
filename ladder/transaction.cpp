#include "ladder/transaction.h"

#include "ladder/runner.h"
#include "text/messages.h"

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

// The open transaction must not stay behind a stopped or undone step; sent
// even to a database that has stopped, and its result changes nothing.
void RollBackStep(LadderDatabase& database) {
    ExecuteUnchecked(database.handle, kRollbackTransaction);
}

// A refused commit leaves the transaction open; everything after it would be
// undone when the file is closed. The later steps are not sent either:
// landing without their stamps, they would run a second time on the next
// run, which must start again at this step.
bool Commit(LadderDatabase& database) {
    int committed = SendQuietly(database, kCommitTransaction);
    if (committed == 0) return true;
    RollBackStep(database);
    ReportFailure(Message::M1, kCommitTransaction);
    database.stampsHeld = true;
    StopDatabase(database, committed);
    return false;
}

// Whether the version record now holds `version`, read inside the step's
// transaction: an update that a trigger ignores, or that meets no row,
// succeeds without moving it.
bool VersionReads(LadderDatabase& database, int version) {
    if (!database.versionQuery) return true;
    Rows rows = LadderQuery(database, database.handle, database.versionQuery);
    return rows && !rows->IsEof() && rows->GetInt(0) == version;
}

// A step must not land without its version: the next run would send it
// again and double its seed rows. The step is undone and the ladder stops.
void StopForVersion(LadderDatabase& database, int result) {
    RollBackStep(database);
    database.stampsHeld = true;
    StopDatabase(database, result);
    // An interrupt that came first stays the cause: the step is undone either way.
    if (database.stop.cause == StopCause::DatabaseFailed)
        database.stop.cause = StopCause::VersionNotSaved;
}

}  // namespace

bool BeginStepTransaction(LadderDatabase& database) {
    database.inStepTransaction = false;
    database.stepUnguarded = false;
    if (SendQuietly(database, kBeginTransaction) != 0) return false;
    database.inStepTransaction = true;
    int saved = SendQuietly(database, kStepSavepoint);
    // An engine without savepoints still runs the step in its transaction,
    // but a loss underneath it could not be seen before the commit: the
    // step goes unstamped, and the next step's stamp covers it only after
    // this commit held.
    if (saved != 0 && !database.Stopped()) database.stepUnguarded = true;
    return true;
}

bool EndStepTransaction(LadderDatabase& database, const std::string& stamp, int version) {
    database.inStepTransaction = false;
    if (database.Stopped() || database.sourceUnreadable) {
        RollBackStep(database);
        return false;
    }
    bool guarded = !database.stepUnguarded;
    if (guarded && SendQuietly(database, kReleaseStepSavepoint) != 0) {
        if (database.Stopped()) {
            RollBackStep(database);
            return false;
        }
        // The savepoint is gone, so the transaction may be too: the commit
        // decides whether the work landed, and it lands unstamped.
        guarded = false;
    }
    bool stamped = false;
    if (guarded && !stamp.empty() && !database.stampsHeld) {
        int result = SendQuietly(database, stamp);
        stamped = result == 0 && VersionReads(database, version);
        if (database.Stopped()) {
            RollBackStep(database);
            return false;
        }
        if (!stamped) {
            StopForVersion(database, result);
            return false;
        }
    }
    if (!Commit(database)) return false;
    if (stamped) database.savedVersion = version;
    return true;
}

void BeginConversionWork(LadderDatabase& database) {
    if (!database.inStepTransaction) SendQuietly(database, kBeginTransaction);
}

void EndConversionWork(LadderDatabase& database) {
    if (!database.inStepTransaction) SendQuietly(database, kCommitTransaction);
}

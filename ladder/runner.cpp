/*
 * Sends the ladders' statements and queries and records the outcome in LadderDatabase. Statements
 * pass through SendQuietly and queries through LadderQuery, where a database failure is turned
 * into a stop. SendGuarded adds a savepoint around a statement, and RunStatement and
 * ConversionExecute add the counting of refusals. Once a stop is set, these calls return without
 * sending; QueryRows and ExecuteUnchecked know nothing of stops.
 */
#include "ladder/runner.h"

#include "ladder/result_codes.h"

namespace {

// Nonzero, so a null handle counts as a refusal, but below 0, so it never stops the database.
const int kNotSent = -1;

}  // namespace

Rows& Rows::operator=(Rows&& other) noexcept {
    // Assigning to itself must do nothing, since Release would drop the very set being kept.
    if (this != &other) {
        Release();
        rows_ = other.rows_;
        other.rows_ = nullptr;
    }
    return *this;
}

void Rows::Release() {
    if (rows_) rows_->Release();
    rows_ = nullptr;
}

Rows QueryRows(Database* database, const std::string& statement, int* result) {
    if (result) *result = kNotSent;
    if (!database) return Rows();
    RecordSet* rows = nullptr;
    int code = database->Query(statement.c_str(), &rows);
    if (result) *result = code;
    Rows owned(rows);
    if (code != 0) owned.Release();
    return owned;
}

int ExecuteUnchecked(Database* database, const std::string& statement) {
    if (!database) return kNotSent;
    return database->Execute(statement.c_str());
}

void StopDatabase(LadderDatabase& database, int result) {
    if (database.Stopped()) return;
    database.stop = LadderStop{StopCause::DatabaseFailed, database.currentStep, result};
}

int SendQuietly(LadderDatabase& database, const std::string& statement) {
    if (database.Stopped()) return kNotSent;
    int result = ExecuteUnchecked(database.handle, statement);
    if (result == 0) database.changed = true;
    if (IsDatabaseFailure(result)) StopDatabase(database, result);
    return result;
}

bool OpenSavepoint(LadderDatabase& database, const char* name) {
    if (database.Stopped() || !database.inStepTransaction || database.stepUnguarded) return false;
    return SendQuietly(database, std::string("SAVEPOINT ") + name + ";") == 0;
}

bool CloseSavepoint(LadderDatabase& database, const char* name, bool undo) {
    if (database.Stopped()) return false;
    // ROLLBACK TO undoes the work but leaves the savepoint open, so RELEASE has to follow in both
    // cases.
    bool held = !undo || SendQuietly(database, std::string("ROLLBACK TO ") + name + ";") == 0;
    held = held && SendQuietly(database, std::string("RELEASE ") + name + ";") == 0;
    // If SendQuietly has already stopped the database, this changes nothing and the earlier code
    // stays; kStepUndone is recorded only when the refusal was no database failure.
    if (!held) StopDatabase(database, result_code::kStepUndone);
    return held;
}

// Returns the statement's own result even when closing the savepoint stopped the database, so a 0
// does not rule out a stop. After a database failure in the statement itself, CloseSavepoint sends
// nothing.
int SendGuarded(LadderDatabase& database, const std::string& statement) {
    const char* const kStatementSavepoint = "dbupgrade_statement";
    bool guarded = OpenSavepoint(database, kStatementSavepoint);
    int result = SendQuietly(database, statement);
    if (guarded) CloseSavepoint(database, kStatementSavepoint, result != 0);
    return result;
}

bool RunStatement(LadderDatabase& database, const std::string& statement, Message onFailure) {
    if (database.Stopped()) return false;
    if (SendGuarded(database, statement) == 0) return true;
    ++database.refusedStatements;
    ReportFailure(onFailure, statement.c_str());
    return false;
}

namespace {

void CountConversionRefusal(LadderDatabase& database, const std::string& statement) {
    ++database.refusedStatements;
    // The old count is compared, so only the first refusal stores its text. Conversion refusals
    // are included in refusedStatements too.
    if (database.refusedInConversions++ == 0) database.firstRefusedInConversion = statement;
}

}  // namespace

bool ConversionExecute(LadderDatabase& database, const std::string& statement) {
    if (database.Stopped()) return false;
    if (SendGuarded(database, statement) == 0) return true;
    CountConversionRefusal(database, statement);
    return false;
}

Rows LadderQuery(LadderDatabase& owner, Database* source, const std::string& statement,
                 int* result) {
    int code = kNotSent;
    Rows rows;
    if (!owner.Stopped()) rows = QueryRows(source, statement, &code);
    if (IsDatabaseFailure(code)) StopDatabase(owner, code);
    if (result) *result = code;
    return rows;
}

Rows ConversionQuery(LadderDatabase& owner, Database* source, const std::string& statement,
                     int* result) {
    if (owner.Stopped()) {
        if (result) *result = kNotSent;
        return Rows();
    }
    Rows rows = LadderQuery(owner, source, statement, result);
    // A failure that stopped the owner is not counted as a refusal, but a query that succeeded
    // without giving a record set is.
    if (!rows && !owner.Stopped()) CountConversionRefusal(owner, statement);
    return rows;
}

Rows ConversionQuery(LadderDatabase& database, const std::string& statement) {
    return ConversionQuery(database, database.handle, statement);
}

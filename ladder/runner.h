// The statement runner, the record-set holder and the queries of both ladders.
#ifndef LADDER_RUNNER_H
#define LADDER_RUNNER_H

#include <string>

#include "db/velmodb.h"
#include "ladder/result_codes.h"
#include "ladder/run_state.h"
#include "text/messages.h"

// Owns a record set and releases it on every path.
class Rows {
public:
    Rows() = default;
    explicit Rows(RecordSet* rows) : rows_(rows) {}
    Rows(const Rows&) = delete;
    Rows& operator=(const Rows&) = delete;
    Rows(Rows&& other) noexcept : rows_(other.rows_) { other.rows_ = nullptr; }
    Rows& operator=(Rows&& other) noexcept;
    ~Rows() { Release(); }

    explicit operator bool() const { return rows_ != nullptr; }
    RecordSet* operator->() const { return rows_; }
    RecordSet* get() const { return rows_; }
    void Release();

private:
    RecordSet* rows_ = nullptr;
};

// Runs a query straight on an object, nothing classified: for the checks
// made before the ladders run. Empty when the query failed or gave no record
// set; a record set handed back along with a failure is released. `result`
// receives the library's result code when given (-1: not sent, no object).
Rows QueryRows(Database* database, const std::string& statement, int* result = nullptr);

// Executes straight on an object, nothing classified: only for the checks
// made before the ladders run and for the rollback that follows a stop.
int ExecuteUnchecked(Database* database, const std::string& statement);

// Every statement and query of the ladders goes through the four calls
// below, which classify the result by one rule: a database failure (see
// IsDatabaseFailure) stops that database's ladder at once, wherever it
// happens; any other refusal is the caller's to report. Nothing is sent to a
// database that has stopped (the result is then -1).

// A database failure ends the database's work in this run.
void StopDatabase(LadderDatabase& database, int result);

// The ladder's own statements (transactions, savepoints, version stamps,
// temporary indexes): nothing printed, nothing counted. Returns the
// library's result.
int SendQuietly(LadderDatabase& database, const std::string& statement);

// Inside a step's transaction every statement that may be refused goes in a
// savepoint of its own, so that a refused one leaves nothing of itself (a
// conflict clause or trigger of FAIL keeps what the statement did before it
// failed) and the step goes on in its transaction. A savepoint that is gone
// when it is undone or released shows that the engine ended the transaction
// itself (a conflict clause or trigger of ROLLBACK): everything the step did
// is gone, and the statements after it would land one by one outside any
// transaction, so the database stops with kStepUndone. Savepoints cost no
// disk work. Outside a step's transaction, or when the engine refused the
// step's own savepoint, statements go unguarded.

// Opens savepoint `name`; false when the statements go unguarded.
bool OpenSavepoint(LadderDatabase& database, const char* name);

// Ends savepoint `name`, keeping what was sent since it opened or, with
// `undo`, taking it back. Returns false when the database stopped.
bool CloseSavepoint(LadderDatabase& database, const char* name, bool undo);

// A quiet statement of the ladder inside a savepoint of its own; returns the
// library's result.
int SendGuarded(LadderDatabase& database, const std::string& statement);

// A statement row: when it is refused prints the message with the
// statement's text and counts it. Returns true on success. A null handle
// fails like a database that did not open.
bool RunStatement(LadderDatabase& database, const std::string& statement, Message onFailure);

// A statement that a conversion sends: nothing printed, a refusal counted for
// the summary (the first one kept). Statement rows and conversion statements
// go guarded (SendGuarded).
bool ConversionExecute(LadderDatabase& database, const std::string& statement);

// A query of a ladder of `owner`, sent to `source` (the owner's own handle,
// or the main database's for the combination copy). Empty when refused; a
// database failure of either file stops the owner's ladder. `result`
// receives the library's result when given.
Rows LadderQuery(LadderDatabase& owner, Database* source, const std::string& statement,
                 int* result = nullptr);

// A query that feeds a conversion: as LadderQuery, and a refusal is counted
// and kept for the summary like a refused conversion statement. A refused
// query meets no row.
Rows ConversionQuery(LadderDatabase& owner, Database* source, const std::string& statement,
                     int* result = nullptr);
Rows ConversionQuery(LadderDatabase& database, const std::string& statement);

#endif

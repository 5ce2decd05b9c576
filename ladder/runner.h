// The statement runner, the record-set holder and the queries of both ladders.
#ifndef LADDER_RUNNER_H
#define LADDER_RUNNER_H

#include <string>

#include "db/velmodb.h"
#include "ladder/messages.h"
#include "ladder/run_state.h"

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

// Runs a query. Empty when the query failed or gave no record set; a record
// set handed back along with a failure is released. `result` receives the
// library's result code when given.
Rows QueryRows(Database* database, const std::string& statement, int* result = nullptr);

// The engine's result codes that mean the database itself failed, not the
// statement: busy, locked, out of memory, read-only, I/O error, damaged, full.
bool IsDatabaseFailure(int result);

// A database failure ends the database's work in this run.
void StopDatabase(LadderDatabase& database, int result);

// A statement row: executes it unless the database has stopped; when it is
// refused prints the message with the statement's text. Returns true on
// success. A null handle fails like a database that did not open.
bool RunStatement(LadderDatabase& database, const std::string& statement, Message onFailure);

// A statement that a conversion sends: nothing printed, a refusal counted for
// the summary (the first one kept), a database failure stops the database.
bool ConversionExecute(LadderDatabase& database, const std::string& statement);

// A query that a conversion of `owner`'s step sends to `source` (the owner's
// own handle, or the main database's for the combination copy). A failed
// query meets no row; a database failure stops the owner's ladder.
Rows ConversionQuery(LadderDatabase& owner, Database* source, const std::string& statement);
Rows ConversionQuery(LadderDatabase& database, const std::string& statement);

// The ladder's own statements (transactions, version stamps, checks): sent
// unless the database has stopped, nothing printed, nothing counted. Returns
// the library's result (nonzero when not sent).
int SendQuietly(LadderDatabase& database, const std::string& statement);
int SendQuietly(Database* database, const std::string& statement);

#endif

// Rows that a conversion computes one by one and hands to the engine many at
// a time: one statement for a batch of rows instead of one for each, so that
// the engine parses and plans once per batch.
//
// Each row keeps the statement it would have been sent as on its own. A
// batch goes inside a savepoint of its own; one whose statements the engine
// refuses for what they ask (a row that breaks a constraint or meets a
// trigger) is rolled back to that savepoint and sent again row by row, so
// that exactly the rows refused one by one are left out and counted, and
// nothing of the refused batch stays, whatever the table's conflict clauses
// and triggers (a FAIL keeps what a statement did before it failed). A
// failure of the database itself stops it, as for any other statement, and
// so does a batch that the engine answered by ending the step's transaction.
// Where there is no savepoint to take (no step transaction), the rows go one
// by one.
#ifndef LADDER_BULK_APPLY_H
#define LADDER_BULK_APPLY_H

#include <cstddef>
#include <string>
#include <unordered_set>
#include <vector>

#include "ladder/run_state.h"

// How the rows of a batch reach the engine. The bulk statement is `head`,
// the rows' values joined by ",", and `tail`; the `after` statements follow
// it in the same batch. `setup` goes before the first batch and `teardown`
// after the last (a temporary table and its removal); a refused setup leaves
// every row to its own statement.
//
// Rolling back to a savepoint after the step changed the schema ends every
// query of the file that is still open, so the rows come from walks read
// whole before their first batch is sent (see stored_rows.h).
struct BulkShape {
    std::vector<std::string> setup;
    std::string head;
    std::string tail;
    std::vector<std::string> after;
    std::vector<std::string> teardown;
    // Rows of an update that may meet the same rows: a row whose key the
    // batch already holds starts a new batch, so that every row's update
    // lands once and in order, as one statement each (an update joined to
    // two rows of one key would take either, and the table's triggers would
    // see one update where there were two).
    bool keyed = false;
    // A batch ends at whichever bound it reaches first.
    std::size_t maxRows = 1000;
    std::size_t maxBytes = 256 * 1024;
};

// Whether the conversions send their rows in bulk (the default) or every row
// as its own statement. Both give the same files; the second is how a
// refused batch goes, and what the bulk path is compared with.
void SetBulkDelivery(bool bulk);
bool BulkDelivery();

class BulkApply {
public:
    BulkApply(LadderDatabase& database, BulkShape shape);
    BulkApply(const BulkApply&) = delete;
    BulkApply& operator=(const BulkApply&) = delete;

    // One row: its values as they stand in the bulk statement ("(1,2,'a')"),
    // its own statement (empty: head, values and tail, as for an insert), and
    // for a keyed shape the text of its key.
    void Add(std::string values, std::string statement = std::string(),
             const std::string& key = std::string());

    // Sends the last batch and the teardown.
    void Finish();

private:
    struct PendingRow {
        std::string values;
        std::string statement;
    };

    void SendBatch();
    bool SendSetup();
    bool SendBulk();
    bool SendBulkStatements();
    void SendEachRow();

    LadderDatabase& database_;
    BulkShape shape_;
    bool bulk_;
    bool setupSent_ = false;
    bool setupRefused_ = false;
    std::vector<PendingRow> rows_;
    // The keys of the batch's rows.
    std::unordered_set<std::string> keys_;
    std::size_t bytes_ = 0;
};

#endif

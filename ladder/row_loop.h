// The row loop that the conversions of both ladders share.
#ifndef LADDER_ROW_LOOP_H
#define LADDER_ROW_LOOP_H

#include <string>

#include "db/velmodb.h"
#include "ladder/runner.h"

// Runs `query` and calls `action(rows)` on each of its rows between "Begin
// Transaction;" and "Commit Transaction;"; one transaction keeps the file
// from being synced once per row. A query that fails or gives no record set
// meets no row and sends no transaction statement. A statement the action
// sends that is rejected is simply left out: rolling back would also drop the
// rows written before it. Returns the number of rows met.
template <typename Action>
int ForEachRowInTransaction(Database* database, const std::string& query, Action action) {
    RecordSet* rows = QueryRows(database, query);
    if (!rows) return 0;
    ExecuteQuietly(database, kBeginTransaction);
    int count = 0;
    while (!rows->IsEof()) {
        action(rows);
        ++count;
        rows->MoveNext();
    }
    rows->Release();
    ExecuteQuietly(database, kCommitTransaction);
    return count;
}

#endif

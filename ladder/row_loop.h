// The row loop that the conversions of both ladders share.
#ifndef LADDER_ROW_LOOP_H
#define LADDER_ROW_LOOP_H

#include <string>

#include "ladder/runner.h"
#include "ladder/stored_rows.h"
#include "ladder/transaction.h"

// Reads the rows of `query` on `database` whole (`columns`: the number of
// columns its select list gives; see ReadWalk) and calls `action(rows)` on
// each of them, inside the conversion bracket (the step's transaction when
// it is open). A query that fails or gives no record set meets no row and
// sends no transaction statement; so does a walk that ended early, which
// stops the database. A statement the action sends that is refused is
// simply left out: rolling back would also drop the rows written before it.
// The loop ends at once when the database fails underneath it. Returns the
// number of rows met.
// `finish()` runs after the last row, still inside the bracket: the place to
// send what the actions gathered.
template <typename Action, typename Finish>
int ForEachRow(LadderDatabase& database, const std::string& query, int columns, Action action,
               Finish finish) {
    StoredRows rows;
    if (ReadWalk(database, database.handle, query, columns, rows) != Walk::Read) return 0;
    BeginConversionWork(database);
    int count = 0;
    while (!rows.IsEof() && !database.Stopped()) {
        action(static_cast<RecordSet*>(&rows));
        ++count;
        rows.MoveNext();
    }
    rows.Release();
    finish();
    EndConversionWork(database);
    return count;
}

template <typename Action>
int ForEachRow(LadderDatabase& database, const std::string& query, int columns, Action action) {
    return ForEachRow(database, query, columns, action, [] {});
}

#endif

// Step 92: list 117 gains "触发类型" and "触发条件", appended by the step's two
// column rows; this moves them in front of "委托价格" and shifts that column and
// everything behind it two places to the right.
#include <map>
#include <string>

#include "ladder/runner.h"
#include "ladder/sql_text.h"
#include "ladder/stored_rows.h"
#include "ladder/transaction.h"
#include "maindb/conversions.h"

namespace {

const char* const kAnchorTitle = "委托价格";

}  // namespace

void InsertList117TriggerColumns(LadderRun& run) {
    LadderDatabase& database = run.main;
    StoredRows rows;
    if (ReadWalk(database, database.handle, "select name,idx from listcolumns where listid=117;", 2,
                 rows) != Walk::Read)
        return;

    // Title -> position of the first row with that title. std::string orders
    // by char_traits<char>::compare, which compares as unsigned char (memcmp),
    // so GBK titles come in ascending unsigned byte order, shorter prefix first.
    std::map<std::string, int> columns;
    int anchorIndex = -1;
    bool anchorFound = false;
    while (!rows.IsEof()) {
        std::string title = ColumnText(&rows, 0);
        int idx = rows.GetInt(1);
        columns.emplace(title, idx);
        // The last row carrying the anchor title wins.
        if (title == kAnchorTitle) {
            anchorIndex = idx;
            anchorFound = true;
        }
        rows.MoveNext();
    }
    rows.Release();

    // The bracket is sent even when there is no anchor: it is harmless around
    // no statement, and keeping it makes every successful query produce the
    // same outer shape, so a run on a list without the anchor reads like any
    // other in a statement trace. A refused begin does not end the
    // conversion, as in every other conversion: the updates then land one by
    // one.
    BeginConversionWork(database);

    // Without the anchor there is nowhere to put the two new columns: shifting
    // every column and parking them at -1 and 0 would break the list's order,
    // so they stay where the step appended them. A failed update is skipped
    // (a rollback here would undo the updates before it and leave the list
    // half-shifted); the closing commit keeps what went through.
    // Positions after the shift are computed in 64 bits: a list whose last
    // column sits at the top of the int range must not wrap to the front.
    if (anchorFound) {
        for (const auto& entry : columns) {
            if (database.Stopped()) break;
            if (entry.second < anchorIndex) continue;
            ConversionExecute(
                database,
                FormatSql("update listcolumns set idx=%lld where listid=117 and name='%s';",
                          static_cast<long long>(entry.second) + 2,
                          QuoteDoubled(entry.first.c_str()).c_str()));
        }
        ConversionExecute(
            database,
            FormatSql("update listcolumns set idx=%d where listid=117 and name='触发类型';",
                      anchorIndex));
        ConversionExecute(
            database,
            FormatSql("update listcolumns set idx=%lld where listid=117 and name='触发条件';",
                      static_cast<long long>(anchorIndex) + 1));
    }

    EndConversionWork(database);
}

// Step 175: the combination list gains groups; every entry of the moved-aside
// list goes into group 0 of the new one, keeping its id and display position.
#include "ladder/runner.h"
#include "ladder/sql_text.h"
#include "maindb/conversions.h"

void RegroupCombinationList(const DatabaseHandles& handles) {
    Database* database = handles.main;
    RecordSet* rows =
        QueryRows(database, "select ID,ShowIndex from _CombInstrumentList_old_20220127;");
    if (!rows) return;
    ExecuteQuietly(database, kBeginTransaction);
    while (!rows->IsEof()) {
        int id = rows->GetInt(0);
        int showIndex = rows->GetInt(1);
        // A rejected entry is skipped; rolling back would also drop the
        // entries copied before it.
        ExecuteQuietly(database,
                       FormatSql("insert into CombInstrumentList values(0,%d,%d);", id, showIndex));
        rows->MoveNext();
    }
    rows->Release();
    ExecuteQuietly(database, kCommitTransaction);
}

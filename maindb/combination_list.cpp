// Step 175: the combination list gains groups; every entry of the moved-aside
// list goes into group 0 of the new one, keeping its id and display position.
#include "ladder/row_loop.h"
#include "ladder/sql_text.h"
#include "maindb/conversions.h"

void RegroupCombinationList(LadderRun& run) {
    LadderDatabase& database = run.main;
    ForEachRow(database, "select ID,ShowIndex from _CombInstrumentList_old_20220127;", 2,
               [&database](RecordSet* rows) {
                   int id = rows->GetInt(0);
                   int showIndex = rows->GetInt(1);
                   ConversionExecute(
                       database,
                       FormatSql("insert into CombInstrumentList values(0,%d,%d);", id, showIndex));
               });
}

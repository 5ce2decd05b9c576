// Step 145: every arbitrage combination gets its own copy of the trading
// settings that used to live per strategy name in arset, and its slippage
// from the slippage and price tick of its legs.
//
// A rejected statement inside these conversions is skipped: rolling back would
// throw away every row already written inside the open transaction, and the
// rows after it would then run outside any transaction. The closing commit
// keeps what went through.
#include <string>
#include <vector>

#include "ladder/row_loop.h"
#include "ladder/runner.h"
#include "ladder/sql_text.h"
#include "ladder/stored_rows.h"
#include "ladder/transaction.h"
#include "maindb/conversions.h"

namespace {

// Sum over the legs of combination `id` of each leg's slippage times its
// price tick; 0.0 when the legs cannot be read or have no settings row.
double LegSlippageTotal(LadderDatabase& database, int id) {
    double total = 0.0;
    StoredRows legs;
    if (ReadWalk(database, database.handle,
                 FormatSql("select ID from TradeContract where ParentId = %d;", id), 1,
                 legs) != Walk::Read)
        return total;
    BeginConversionWork(database);
    StoredRows prices;
    while (!legs.IsEof() && !database.Stopped()) {
        Walk read = ReadWalk(database, database.handle,
                             FormatSql("select PriceTick,slip from ArbitrageInstrumentInfo where "
                                       "CombInstrumentIdentify = %d;",
                                       legs.GetInt(0)),
                             2, prices);
        if (read == Walk::Read) {
            BeginConversionWork(database);
            while (!prices.IsEof()) {
                // PriceTick is a real (0.2, 0.5, ...); reading it as an
                // integer would make every fractional tick worth nothing.
                total += prices.GetDouble(1) * prices.GetDouble(0);
                prices.MoveNext();
            }
            prices.Release();
        }
        legs.MoveNext();
        EndConversionWork(database);
    }
    EndConversionWork(database);
    return total;
}

// Adds a column whose default comes from a stored setting: one formatted
// addition per row of `query` (column 1 as the default), or the fixed
// `fallback` through the runner when the query meets no row.
void AddColumnWithStoredDefault(LadderDatabase& database, const char* query, int columns,
                                const char* format, const char* fallback) {
    int met = ForEachRow(database, query, columns, [&database, format](RecordSet* rows) {
        ConversionExecute(database, FormatSql(format, rows->GetInt(1)));
    });
    if (met == 0) RunStatement(database, fallback, Message::M1);
}

}  // namespace

void AddTickNumColumn(LadderRun& run) {
    AddColumnWithStoredDefault(
        run.main, "select BatchIndex, AddTick from EnsureOrderStrategy where BatchIndex = 1;", 2,
        "alter table ArbitrageInstrumentInfo add ticknum integer default %d;",
        "alter table ArbitrageInstrumentInfo add ticknum integer default 1;");
}

void AddSlipColumn(LadderRun& run) {
    // VALUE is read as an integer, so the default is written as a whole number.
    AddColumnWithStoredDefault(run.main, "SELECT ID,VALUE,MEMO FROM SYSTEMCONFIGS where ID = 58;",
                               3, "alter table ArbitrageInstrumentInfo add slip double default %d;",
                               "alter table ArbitrageInstrumentInfo add slip double default 3.0;");
}

void TransferArbitrageSettings(LadderRun& run) {
    LadderDatabase& database = run.main;

    // Settings of each strategy onto the combination of the same name; a
    // later entry with the same name overwrites an earlier one.
    ForEachRow(database,
               "select name,fomula,ticknum,reorder,slip,useslip,aboveslipmod,ensureaddtick,"
               "SendOrderType from arset;",
               9, [&database](RecordSet* rows) {
                   std::string formula = QuoteDoubled(rows->GetString(1));
                   int tickNum = rows->GetInt(2);
                   int reorder = rows->GetInt(3);
                   double slip = rows->GetDouble(4);
                   int useSlip = rows->GetInt(5);
                   int aboveSlipMod = rows->GetInt(6);
                   int ensureAddTick = rows->GetInt(7);
                   int sendOrderType = rows->GetInt(8);
                   std::string name = QuoteDoubled(rows->GetString(0));
                   ConversionExecute(
                       database,
                       FormatSql("update ArbitrageInstrumentInfo set fomula='%s',ticknum = "
                                 "%d,reorder = %d,slip = %lf,useslip = %d,aboveslipmod = "
                                 "%d,ensureaddtick = %d,SendOrderType = %d where "
                                 "InstrumentName='%s';",
                                 formula.c_str(), tickNum, reorder, slip, useSlip, aboveSlipMod,
                                 ensureAddTick, sendOrderType, name.c_str()));
               });

    // Every total is computed before the first is written, so each is built
    // from the slippage values the transfer above left, whatever the order.
    std::vector<int> ids;
    ForEachRow(database, "select CombInstrumentIdentify from ArbitrageInstrumentInfo;", 1,
               [&ids](RecordSet* rows) { ids.push_back(rows->GetInt(0)); });
    std::vector<double> totals;
    totals.reserve(ids.size());
    for (int id : ids) totals.push_back(LegSlippageTotal(database, id));
    for (std::size_t i = 0; i < ids.size() && !database.Stopped(); ++i)
        ConversionExecute(database, FormatSql("update ArbitrageInstrumentInfo set slip = %lf where "
                                              "CombInstrumentIdentify=%d;",
                                              totals[i], ids[i]));

    ForEachRow(database,
               "select CombInstrumentIdentify,defaultinsert from ArbitrageInstrumentInfo;", 2,
               [&database](RecordSet* rows) {
                   int sendOrderType = rows->GetInt(1);
                   int id = rows->GetInt(0);
                   ConversionExecute(database,
                                     FormatSql("update ArbitrageInstrumentInfo set SendOrderType = "
                                               "%d where CombInstrumentIdentify = %d;",
                                               sendOrderType, id));
               });
}

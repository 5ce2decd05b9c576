// Step 32: the arbitrage database gets its own copy of the combination tables
// of the main database, and every stored order and leg record takes over the
// current settings of its combination and trade leg.
#include <string>
#include <utility>

#include "arbdb/conversions.h"
#include "ladder/runner.h"
#include "ladder/sql_text.h"
#include "ladder/transaction.h"

namespace {

using InsertBuilder = std::string (*)(RecordSet* rows);

// Writes one statement per row into the arbitrage database. A refused
// statement is left out and the loop goes on; rolling back would also drop
// the rows written before it. A table the main database could not give is
// simply not copied.
void WriteEachRow(LadderDatabase& arbitrage, Rows rows, InsertBuilder build) {
    if (!rows) return;
    while (!rows->IsEof() && !arbitrage.stopped) {
        ConversionExecute(arbitrage, build(rows.get()));
        rows->MoveNext();
    }
}

// The queries go to the main database; a failure of it underneath the copy
// stops this step like a failure of the arbitrage file. A query the main
// database refuses for what it asks leaves nothing to copy from: the step is
// undone and waits for a run that can read it, since stamped past it the
// combinations would never be copied.
Rows QueryMain(LadderRun& run, const char* statement) {
    LadderDatabase& arbitrage = run.arbitrage;
    if (arbitrage.sourceUnreadable) return Rows();
    Rows rows = ConversionQuery(arbitrage, run.main.handle, statement);
    if (!rows && !arbitrage.stopped) arbitrage.sourceUnreadable = true;
    return rows;
}

// Each order update finds its orders by ArId, which no index of ArOrder
// leads with; without this one every update scans all orders. It lives only
// while the updates run, so the file keeps the schema the terminal expects.
const char* const kCreateOrderIndex = "create index dbupgrade_ArOrder_ArId on ArOrder(ArId);";
const char* const kDropOrderIndex = "drop index if exists dbupgrade_ArOrder_ArId;";

// Column for column, in the main table's order (its rebuild and later
// additions give the same 30 columns as the copy).
std::string CombinationInsert(RecordSet* rows) {
    std::string instrumentId = QuoteDoubled(rows->GetString(1));
    std::string instrumentName = QuoteDoubled(rows->GetString(2));
    std::string exchangeId = QuoteDoubled(rows->GetString(3));
    std::string productId = QuoteDoubled(rows->GetString(4));
    std::string priceFormat = QuoteDoubled(rows->GetString(9));
    std::string formula = QuoteDoubled(rows->GetString(15));
    return FormatSql(
        "insert into ArbitrageInstrumentInfo values(%d,'%s','%s','%s','%s', %d,%d,%d,%f,'%s',%d, "
        "%d,%d,%d,%d,'%s',%d,%d,%.5f,%d,%d,%d,%d,%d,%f,%d,%f,%d,%d,%d);",
        rows->GetInt(0), instrumentId.c_str(), instrumentName.c_str(), exchangeId.c_str(),
        productId.c_str(), rows->GetInt(5), rows->GetInt(6), rows->GetInt(7), rows->GetDouble(8),
        priceFormat.c_str(), rows->GetInt(10), rows->GetInt(11), rows->GetInt(12), rows->GetInt(13),
        rows->GetInt(14), formula.c_str(), rows->GetInt(16), rows->GetInt(17), rows->GetDouble(18),
        rows->GetInt(19), rows->GetInt(20), rows->GetInt(21), rows->GetInt(22), rows->GetInt(23),
        rows->GetDouble(24), rows->GetInt(25), rows->GetDouble(26), rows->GetInt(27),
        rows->GetInt(28), rows->GetInt(29));
}

std::string TradeLegInsert(RecordSet* rows) {
    return FormatSql("insert into TradeContract values(%d, %d, %d, %f, %d, %d,%d,%d,%d,%d,%d);",
                     rows->GetInt(0), rows->GetInt(1), rows->GetInt(2), rows->GetDouble(3),
                     rows->GetInt(4), rows->GetInt(5), rows->GetInt(6), rows->GetInt(7),
                     rows->GetInt(8), rows->GetInt(9), rows->GetInt(10));
}

std::string QuoteLegInsert(RecordSet* rows) {
    return FormatSql("insert into QuoteContract values(%d, %d, %d, %f, %d);", rows->GetInt(0),
                     rows->GetInt(1), rows->GetInt(2), rows->GetDouble(3), rows->GetInt(4));
}

struct OrderKind {
    int instrumentType;
    int source;
};

// A combination inserted by default marks its orders as type 1 with no
// source. Otherwise the send-order type decides the order's instrument type;
// a send-order type this release does not know leaves the default-insert
// mark in its place.
OrderKind OrderKindOf(int sendOrderType, int source, int defaultInsert) {
    if (defaultInsert == 1) return OrderKind{1, 0};
    switch (sendOrderType) {
        case 0: return OrderKind{0, source};
        case 1: return OrderKind{3, source};
        case 2: return OrderKind{6, source};
        case 3: return OrderKind{7, source};
        case 4: return OrderKind{8, source};
        default: return OrderKind{defaultInsert, source};
    }
}

// Every order of the combination (ArId is the combination's key).
std::string OrderSettingsUpdate(RecordSet* rows) {
    int sendOrderType = rows->GetInt(1);
    OrderKind kind = OrderKindOf(sendOrderType, rows->GetInt(8), rows->GetInt(9));
    std::string formula = QuoteDoubled(rows->GetString(10));
    return FormatSql(
        "update ArOrder set SendOrderType=%d,MainLeg = %d,reorder = %d,slip = %lf,useslip = "
        "%d,aboveslipmod = %d,ensureaddtick = %d,cmbsource = %d,InstrumentType = %d,fomula = "
        "'%s'where ArId=%d;",
        sendOrderType, rows->GetInt(2), rows->GetInt(3), rows->GetDouble(4), rows->GetInt(5),
        rows->GetInt(6), rows->GetInt(7), kind.source, kind.instrumentType, formula.c_str(),
        rows->GetInt(0));
}

// Every leg record of the combination's orders with the trade leg's number.
std::string LegSettingsUpdate(RecordSet* rows) {
    return FormatSql(
        "update ArOrderLegInfo set PriceType=%d,ContractTick = %d,OrderType = %d,Rate = %lf "
        "where ArId=%d and leg = %d;",
        rows->GetInt(1), rows->GetInt(3), rows->GetInt(2), rows->GetDouble(0), rows->GetInt(4),
        rows->GetInt(5));
}

}  // namespace

// The bracket is opened even when the main database gives nothing, so that
// the copy always ends on a commit of its own.
void CopyCombinationTables(LadderRun& run) {
    LadderDatabase& arbitrage = run.arbitrage;
    Rows combinations = QueryMain(run, "select * from ArbitrageInstrumentInfo;");
    BeginConversionWork(arbitrage);
    WriteEachRow(arbitrage, std::move(combinations), &CombinationInsert);
    WriteEachRow(arbitrage, QueryMain(run, "select * from TradeContract;"), &TradeLegInsert);
    WriteEachRow(arbitrage, QueryMain(run, "select * from QuoteContract;"), &QuoteLegInsert);
    EndConversionWork(arbitrage);
}

void ApplyCombinationSettingsToOrders(LadderRun& run) {
    LadderDatabase& arbitrage = run.arbitrage;
    Rows combinations =
        QueryMain(run,
                  "select CombInstrumentIdentify,SendOrderType,MainLeg,reorder,slip,useslip,"
                  "aboveslipmod,ensureaddtick,cmbsource,defaultinsert,fomula from "
                  "ArbitrageInstrumentInfo;");
    BeginConversionWork(arbitrage);
    SendQuietly(arbitrage, kCreateOrderIndex);
    WriteEachRow(arbitrage, std::move(combinations), &OrderSettingsUpdate);
    SendQuietly(arbitrage, kDropOrderIndex);
    // Legs of combinations the main database no longer holds match no order
    // and change nothing.
    WriteEachRow(arbitrage,
                 QueryMain(run,
                           "select Rate,pricetype,ordertype,tick,ParentId,LegIndex from "
                           "TradeContract;"),
                 &LegSettingsUpdate);
    EndConversionWork(arbitrage);
}

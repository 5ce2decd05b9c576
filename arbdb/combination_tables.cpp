// Step 32: the arbitrage database gets its own copy of the combination tables
// of the main database, and every stored order and leg record takes over the
// current settings of its combination and trade leg.
#include <string>
#include <utility>

#include "arbdb/conversions.h"
#include "ladder/bulk_apply.h"
#include "ladder/runner.h"
#include "ladder/sql_text.h"
#include "ladder/stored_rows.h"
#include "ladder/transaction.h"

namespace {

using InsertBuilder = std::string (*)(RecordSet* rows);

// The columns of the copied tables (see the creates of the step): `select *`
// gives them in this number, and the copy reads each of them.
const int kCombinationColumns = 30;
const int kTradeLegColumns = 11;
const int kQuoteLegColumns = 5;

// The queries go to the main database. A query it refuses for what it asks
// leaves nothing to copy from: the step is undone and waits for a run that
// can read it, since stamped past it the combinations would never be
// copied. A failure of the main database underneath the copy, a walk of it
// cut short included, stops this step like a failure of the arbitrage file:
// the step is undone as well, the ladder ends, and the file stays at this
// step for the next run. Returns whether `rows` holds the whole table.
bool ReadMain(LadderRun& run, const char* statement, int columns, StoredRows& rows) {
    LadderDatabase& arbitrage = run.arbitrage;
    if (arbitrage.sourceUnreadable) return false;
    Walk read = ReadWalk(arbitrage, run.main.handle, statement, columns, rows);
    if (read == Walk::Refused) arbitrage.sourceUnreadable = true;
    return read == Walk::Read;
}

// Writes one statement per row into the arbitrage database. A refused
// statement is left out and the loop goes on; rolling back would also drop
// the rows written before it. A table the main database could not give is
// simply not copied.
void WriteEachRow(LadderDatabase& arbitrage, StoredRows& rows, bool read, InsertBuilder build) {
    if (!read) return;
    while (!rows.IsEof() && !arbitrage.Stopped()) {
        ConversionExecute(arbitrage, build(&rows));
        rows.MoveNext();
    }
    rows.Release();
}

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

// A batch of combinations' settings goes into a temporary table keyed like
// the orders, and one update carries it into ArOrder. The update reads the
// orders in their stored order and finds each one's combination in the
// temporary table: each page of orders is read and written once, where the
// combinations' own updates each met their orders scattered over the table.
// The key column is made from ArOrder's own, so that it compares with the
// orders' ArId exactly as the number in a single update does; the values
// have no type of their own and keep what the statement gives them.
BulkShape OrderSettingsShape() {
    BulkShape shape;
    shape.setup = {
        "create temp table dbupgrade_order_settings as select ArId,NULL as SendOrderType,NULL as "
        "MainLeg,NULL as reorder,NULL as slip,NULL as useslip,NULL as aboveslipmod,NULL as "
        "ensureaddtick,NULL as cmbsource,NULL as InstrumentType,NULL as fomula from ArOrder "
        "limit 0;",
        "create index temp.dbupgrade_order_settings_key on dbupgrade_order_settings(ArId);"};
    shape.head = "insert into temp.dbupgrade_order_settings values";
    shape.tail = ";";
    shape.after = {
        "update ArOrder NOT INDEXED set SendOrderType=s.SendOrderType,MainLeg=s.MainLeg,"
        "reorder=s.reorder,slip=s.slip,useslip=s.useslip,aboveslipmod=s.aboveslipmod,"
        "ensureaddtick=s.ensureaddtick,cmbsource=s.cmbsource,InstrumentType=s.InstrumentType,"
        "fomula=s.fomula from temp.dbupgrade_order_settings as s where ArOrder.ArId=s.ArId;",
        "delete from temp.dbupgrade_order_settings;"};
    shape.teardown = {"drop table if exists temp.dbupgrade_order_settings;"};
    shape.keyed = true;
    // Each batch is one pass over all orders.
    shape.maxRows = 10000;
    shape.maxBytes = 1024 * 1024;
    return shape;
}

// Every order of the combination (ArId is the combination's key).
void AddOrderSettings(BulkApply& orders, RecordSet* rows) {
    int arId = rows->GetInt(0);
    int sendOrderType = rows->GetInt(1);
    OrderKind kind = OrderKindOf(sendOrderType, rows->GetInt(8), rows->GetInt(9));
    std::string formula = QuoteDoubled(rows->GetString(10));
    int mainLeg = rows->GetInt(2);
    int reorder = rows->GetInt(3);
    double slip = rows->GetDouble(4);
    int useSlip = rows->GetInt(5);
    int aboveSlipMode = rows->GetInt(6);
    int ensureAddTick = rows->GetInt(7);
    orders.Add(FormatSql("(%d,%d,%d,%d,%lf,%d,%d,%d,%d,%d,'%s')", arId, sendOrderType, mainLeg,
                         reorder, slip, useSlip, aboveSlipMode, ensureAddTick, kind.source,
                         kind.instrumentType, formula.c_str()),
               FormatSql("update ArOrder set SendOrderType=%d,MainLeg = %d,reorder = %d,slip = "
                         "%lf,useslip = %d,aboveslipmod = %d,ensureaddtick = %d,cmbsource = "
                         "%d,InstrumentType = %d,fomula = '%s'where ArId=%d;",
                         sendOrderType, mainLeg, reorder, slip, useSlip, aboveSlipMode,
                         ensureAddTick, kind.source, kind.instrumentType, formula.c_str(), arId),
               FormatSql("%d", arId));
}

// The leg settings the same way, keyed by the orders' ArId and leg number.
BulkShape LegSettingsShape() {
    BulkShape shape;
    shape.setup = {
        "create temp table dbupgrade_leg_settings as select ArId,leg,NULL as PriceType,NULL as "
        "ContractTick,NULL as OrderType,NULL as Rate from ArOrderLegInfo limit 0;",
        "create index temp.dbupgrade_leg_settings_key on dbupgrade_leg_settings(ArId,leg);"};
    shape.head = "insert into temp.dbupgrade_leg_settings values";
    shape.tail = ";";
    shape.after = {
        "update ArOrderLegInfo NOT INDEXED set PriceType=s.PriceType,ContractTick=s.ContractTick,"
        "OrderType=s.OrderType,Rate=s.Rate from temp.dbupgrade_leg_settings as s where "
        "ArOrderLegInfo.ArId=s.ArId and ArOrderLegInfo.leg=s.leg;",
        "delete from temp.dbupgrade_leg_settings;"};
    shape.teardown = {"drop table if exists temp.dbupgrade_leg_settings;"};
    shape.keyed = true;
    shape.maxRows = 10000;
    shape.maxBytes = 1024 * 1024;
    return shape;
}

// Every leg record of the combination's orders with the trade leg's number.
void AddLegSettings(BulkApply& legs, RecordSet* rows) {
    double rate = rows->GetDouble(0);
    int priceType = rows->GetInt(1);
    int orderType = rows->GetInt(2);
    int tick = rows->GetInt(3);
    int arId = rows->GetInt(4);
    int leg = rows->GetInt(5);
    legs.Add(FormatSql("(%d,%d,%d,%d,%d,%lf)", arId, leg, priceType, tick, orderType, rate),
             FormatSql("update ArOrderLegInfo set PriceType=%d,ContractTick = %d,OrderType = "
                       "%d,Rate = %lf where ArId=%d and leg = %d;",
                       priceType, tick, orderType, rate, arId, leg),
             FormatSql("%d,%d", arId, leg));
}

// Hands every row of `rows` to `add`, the batches going out through a
// BulkApply of `shape`. A table the main database could not give is simply
// not read.
void ApplyEachRow(LadderDatabase& arbitrage, StoredRows& rows, bool read, BulkShape shape,
                  void (*add)(BulkApply&, RecordSet*)) {
    if (!read) return;
    BulkApply bulk(arbitrage, std::move(shape));
    while (!rows.IsEof() && !arbitrage.Stopped()) {
        add(bulk, &rows);
        rows.MoveNext();
    }
    rows.Release();
    bulk.Finish();
}

}  // namespace

// The bracket is opened even when the main database gives nothing, so that
// the copy always ends on a commit of its own. The whole table is read
// before the bracket, as the query always came before it.
void CopyCombinationTables(LadderRun& run) {
    LadderDatabase& arbitrage = run.arbitrage;
    StoredRows rows;
    bool read = ReadMain(run, "select * from ArbitrageInstrumentInfo;", kCombinationColumns, rows);
    BeginConversionWork(arbitrage);
    WriteEachRow(arbitrage, rows, read, &CombinationInsert);
    read = ReadMain(run, "select * from TradeContract;", kTradeLegColumns, rows);
    WriteEachRow(arbitrage, rows, read, &TradeLegInsert);
    read = ReadMain(run, "select * from QuoteContract;", kQuoteLegColumns, rows);
    WriteEachRow(arbitrage, rows, read, &QuoteLegInsert);
    EndConversionWork(arbitrage);
}

void ApplyCombinationSettingsToOrders(LadderRun& run) {
    LadderDatabase& arbitrage = run.arbitrage;
    StoredRows rows;
    bool read = ReadMain(run,
                         "select CombInstrumentIdentify,SendOrderType,MainLeg,reorder,slip,"
                         "useslip,aboveslipmod,ensureaddtick,cmbsource,defaultinsert,fomula from "
                         "ArbitrageInstrumentInfo;",
                         11, rows);
    BeginConversionWork(arbitrage);
    ApplyEachRow(arbitrage, rows, read, OrderSettingsShape(), &AddOrderSettings);
    // Legs of combinations the main database no longer holds match no order
    // and change nothing.
    read = ReadMain(
        run, "select Rate,pricetype,ordertype,tick,ParentId,LegIndex from TradeContract;", 6, rows);
    ApplyEachRow(arbitrage, rows, read, LegSettingsShape(), &AddLegSettings);
    EndConversionWork(arbitrage);
}

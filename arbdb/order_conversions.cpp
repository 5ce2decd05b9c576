// Steps 23, 25 and 28: stored arbitrage orders, their status and the grid-strategy
// orders carried into the forms that the newer terminal reads.
#include <cstring>
#include <string>
#include <utility>

#include "arbdb/conversions.h"
#include "ladder/bulk_apply.h"
#include "ladder/row_loop.h"
#include "ladder/runner.h"
#include "ladder/sql_text.h"

namespace {

// Orders placed with automatic open/close carry the flag '7' on both legs,
// whatever their stored Offset says.
const int kAutoOffsetCode = '7';

// Each leg record goes into a multi-row insert; on its own it is
// "insert into ArOrderLegInfo values(...);".
BulkShape LegRecordShape() {
    BulkShape shape;
    shape.head = "insert into ArOrderLegInfo values";
    shape.tail = ";";
    return shape;
}

void WriteLegRecords(BulkApply& legs, RecordSet* rows) {
    int arId = rows->GetInt(0);
    int orderId = rows->GetInt(1);
    int validDate = rows->GetInt(4);
    int offset = rows->GetInt(9) == 1 ? kAutoOffsetCode : FirstByteCode(rows->GetString(2));
    int firstHedge = FirstByteCode(rows->GetString(6));
    int secondHedge = FirstByteCode(rows->GetString(7));
    std::string firstInvestor = QuoteDoubled(rows->GetString(5));
    std::string secondInvestor = QuoteDoubled(rows->GetString(8));

    // Orders of this age always have exactly two legs, whatever LegNum holds.
    legs.Add(FormatSql("(%d,%d,0,%d,%d,1,'%s',%d)", arId, orderId, offset, firstHedge,
                       firstInvestor.c_str(), validDate));
    legs.Add(FormatSql("(%d,%d,1,%d,%d,-1,'%s',%d)", arId, orderId, offset, secondHedge,
                       secondInvestor.c_str(), validDate));
}

struct StatusText {
    const char* message;
    int code;
};

// The status messages the older terminal stored, and the status codes ('0',
// '3', 'n', '1') that replace them. Only a message equal to one of these
// texts keeps its meaning.
const StatusText kStatusTexts[] = {
    {"全部触发", '0'}, {"已排队", '3'}, {"非交易时间", '3'}, {"待审核", 'n'}, {"部分触发", '1'},
};
const int kUnknownStatusCode = '5';

int StatusCode(const std::string& message) {
    for (const StatusText& status : kStatusTexts)
        if (std::strcmp(message.c_str(), status.message) == 0) return status.code;
    return kUnknownStatusCode;
}

// The statuses of a batch are joined to ArOrder in one update; the engine
// finds each order through the index on (id, ArId, ...), as it does for the
// single updates.
BulkShape OrderStatusShape() {
    BulkShape shape;
    shape.head = "update ArOrder set OrderStatus = v.column3 from (values";
    shape.tail = ") as v where ArOrder.ArID = v.column1 and ArOrder.id = v.column2;";
    shape.keyed = true;
    return shape;
}

void WriteOrderStatus(BulkApply& statuses, RecordSet* rows) {
    int arId = rows->GetInt(0);
    int orderId = rows->GetInt(1);
    int status = StatusCode(ColumnText(rows, 2));
    statuses.Add(FormatSql("(%d,%d,%d)", arId, orderId, status),
                 FormatSql("update ArOrder set OrderStatus = %d where ArID = %d and id = %d;",
                           status, arId, orderId),
                 FormatSql("%d,%d", arId, orderId));
}

void WriteGridStrategyOrder(LadderDatabase& database, RecordSet* rows) {
    std::string instrument = QuoteDoubled(rows->GetString(7));
    std::string setName = QuoteDoubled(rows->GetString(8));
    // The maximum count and the four new switches start off for every
    // carried-over order.
    ConversionExecute(
        database, FormatSql("insert into GridStrategyOrder "
                            "values(%d,%d,%d,%d,%d,%d,%d,'%s','%s',%d,%d,0,0,0,0,0);",
                            rows->GetInt(0), rows->GetInt(1), rows->GetInt(2), rows->GetInt(3),
                            rows->GetInt(4), rows->GetInt(5), rows->GetInt(6), instrument.c_str(),
                            setName.c_str(), rows->GetInt(9), rows->GetInt(10)));
}

// Every statement of these conversions goes to the database the rows come
// from.
template <typename Write>
void ConvertEachRow(LadderDatabase& database, const char* query, int columns, Write write) {
    ForEachRow(database, query, columns,
               [&database, write](RecordSet* rows) { write(database, rows); });
}

// The rows go out through `bulk`, whose last batch is sent before the
// conversion's bracket closes.
template <typename Write>
void ConvertInBulk(LadderDatabase& database, const char* query, int columns, BulkShape shape,
                   Write write) {
    BulkApply bulk(database, std::move(shape));
    ForEachRow(
        database, query, columns, [&bulk, write](RecordSet* rows) { write(bulk, rows); },
        [&bulk] { bulk.Finish(); });
}

// The index that step 23 makes on the leg records, as it makes it. Orders
// come in the order they were stored, which scatters their leg records over
// the whole index: kept up row by row, it costs more than the inserts. Inside
// the step's transaction it is dropped while the records go in and made
// again after them, with the same text, so that the step lands with it or
// not at all. An index of another making is left as it is.
const char* const kLegRecordIndex =
    "CREATE INDEX ArOrderLegInfoIndex ON ArOrderLegInfo (ArID,OrderID,leg,investorid)";
const char* const kDropLegRecordIndex = "drop index ArOrderLegInfoIndex;";

bool LegRecordIndexCanWait(LadderDatabase& arbitrage) {
    if (!BulkDelivery() || !arbitrage.inStepTransaction) return false;
    Rows index = ConversionQuery(arbitrage,
                                 "select sql from sqlite_master where type='index' and "
                                 "name='ArOrderLegInfoIndex' and tbl_name='ArOrderLegInfo';");
    return index && !index->IsEof() && ColumnText(index.get(), 0) == kLegRecordIndex;
}

}  // namespace

void ConvertLegRecords(LadderRun& run) {
    LadderDatabase& arbitrage = run.arbitrage;
    // Dropped before the orders are read: the engine drops nothing while a
    // query of the same database is open.
    bool indexDropped =
        LegRecordIndexCanWait(arbitrage) && SendQuietly(arbitrage, kDropLegRecordIndex) == 0;
    ConvertInBulk(arbitrage,
                  "select ArId,id,Offset,LegNum,ValidDate,InvestorId,Hedge,Hedge1,investor2,"
                  "AutoOffset from ArOrder;",
                  10, LegRecordShape(), &WriteLegRecords);
    if (indexDropped) {
        int result = SendQuietly(arbitrage, kLegRecordIndex);
        // Without the index the step must not land: the rest of it is
        // rolled back with it.
        if (result != 0) StopDatabase(arbitrage, result);
    }
}

void ConvertOrderStatus(LadderRun& run) {
    ConvertInBulk(run.arbitrage, "select ArId,id,OrderStatusMsg from ArOrder;", 3,
                  OrderStatusShape(), &WriteOrderStatus);
}

void ConvertGridStrategyOrders(LadderRun& run) {
    // The new table keeps one grid-strategy order per instrument.
    ConvertEachRow(run.arbitrage,
                   "select StrategyOrderId,CircleNum,BuyVolue,SellVolue,LossVolue,Offset,PriceType,"
                   "Instrument,ArSetName,bContinuous,TriggerType from "
                   "_GridStrategyOrder_old_202101229 group by Instrument;",
                   11, &WriteGridStrategyOrder);
}

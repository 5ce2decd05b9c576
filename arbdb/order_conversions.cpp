// Steps 23, 25 and 28: stored arbitrage orders, their status and the grid-strategy
// orders carried into the forms that the newer terminal reads.
#include <cstring>
#include <string>

#include "arbdb/conversions.h"
#include "ladder/row_loop.h"
#include "ladder/runner.h"
#include "ladder/sql_text.h"

namespace {

// Orders placed with automatic open/close carry the flag '7' on both legs,
// whatever their stored Offset says.
const int kAutoOffsetCode = '7';

void WriteLegRecords(LadderDatabase& database, RecordSet* rows) {
    int arId = rows->GetInt(0);
    int orderId = rows->GetInt(1);
    int validDate = rows->GetInt(4);
    int offset = rows->GetInt(9) == 1 ? kAutoOffsetCode : FirstByteCode(rows->GetString(2));
    int firstHedge = FirstByteCode(rows->GetString(6));
    int secondHedge = FirstByteCode(rows->GetString(7));
    std::string firstInvestor = QuoteDoubled(rows->GetString(5));
    std::string secondInvestor = QuoteDoubled(rows->GetString(8));

    // Orders of this age always have exactly two legs, whatever LegNum holds.
    ConversionExecute(database,
                      FormatSql("insert into ArOrderLegInfo values(%d,%d,0,%d,%d,1,'%s',%d);", arId,
                                orderId, offset, firstHedge, firstInvestor.c_str(), validDate));
    ConversionExecute(
        database, FormatSql("insert into ArOrderLegInfo values(%d,%d,1,%d,%d,-1,'%s',%d);", arId,
                            orderId, offset, secondHedge, secondInvestor.c_str(), validDate));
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

void WriteOrderStatus(LadderDatabase& database, RecordSet* rows) {
    int arId = rows->GetInt(0);
    int orderId = rows->GetInt(1);
    int status = StatusCode(ColumnText(rows, 2));
    ConversionExecute(database,
                      FormatSql("update ArOrder set OrderStatus = %d where ArID = %d and id = %d;",
                                status, arId, orderId));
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
void ConvertEachRow(LadderDatabase& database, const char* query, Write write) {
    ForEachRow(database, query, [&database, write](RecordSet* rows) { write(database, rows); });
}

}  // namespace

void ConvertLegRecords(LadderRun& run) {
    ConvertEachRow(run.arbitrage,
                   "select ArId,id,Offset,LegNum,ValidDate,InvestorId,Hedge,Hedge1,investor2,"
                   "AutoOffset from ArOrder;",
                   &WriteLegRecords);
}

void ConvertOrderStatus(LadderRun& run) {
    ConvertEachRow(run.arbitrage, "select ArId,id,OrderStatusMsg from ArOrder;", &WriteOrderStatus);
}

void ConvertGridStrategyOrders(LadderRun& run) {
    // The new table keeps one grid-strategy order per instrument.
    ConvertEachRow(run.arbitrage,
                   "select StrategyOrderId,CircleNum,BuyVolue,SellVolue,LossVolue,Offset,PriceType,"
                   "Instrument,ArSetName,bContinuous,TriggerType from "
                   "_GridStrategyOrder_old_202101229 group by Instrument;",
                   &WriteGridStrategyOrder);
}

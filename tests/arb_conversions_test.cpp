// The arbitrage database's conversions on small databases: leg records, order
// status, grid-strategy orders, and step 32's copy of the combination tables
// and their settings carried into the orders.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "arbdb/conversions.h"
#include "arbdb/steps.h"
#include "ladder/bulk_apply.h"
#include "ladder/runner.h"
#include "support/recording_database.h"
#include "support/test_support.h"

namespace {

// Recorded statements are compared with these three as whole strings, so letter case, the single
// space and the closing semicolon must equal what the conversions send.
const std::string kBegin = "Begin Transaction;";
const std::string kCommit = "Commit Transaction;";
const std::string kRollback = "Rollback Transaction;";

// Matches a whole statement, never a part of one. A statement that differs by one space or one
// digit of a number counts as absent.
bool Contains(const std::vector<std::string>& all, const std::string& statement) {
    return std::find(all.begin(), all.end(), statement) != all.end();
}

// The statements each row is sent as on its own, for the tests that name
// them (tests/bulk_apply_test.cpp shows that the batches leave the same).
struct RowByRow {
    // The switch is set through a free function and outlives the test that flips it. The
    // destructor turns delivery back on even when a fatal assertion leaves the test early. It sets
    // true rather than an earlier value, so two guards alive at once would end the row mode at the
    // first destructor.
    RowByRow() { SetBulkDelivery(false); }
    ~RowByRow() { SetBulkDelivery(true); }
};

// A statement of the arbitrage step table, so that fixtures build the tables
// exactly as the ladder creates them.
std::string StepStatement(int stepNumber, std::size_t row) {
    // The step is found by its number, not by its place in the table, while the row is a plain
    // zero-based index. That index is not checked against the number of rows, so the caller must
    // know the step's layout.
    StepRange steps = ArbitrageSteps();
    for (std::size_t i = 0; i < steps.count; ++i)
        if (steps.steps[i].number == stepNumber)
            return RowStatement(steps.steps[i].rows.begin()[row]);
    // ADD_FAILURE marks the test failed without leaving it, and the empty string lets the
    // fixture's SQL still be assembled.
    ADD_FAILURE() << "no step " << stepNumber;
    return std::string();
}

// One layout serves two conversions: the leg columns feed ConvertLegRecords, and OrderStatusMsg
// feeds ConvertOrderStatus. No column is a key, so a test may store the same id under two ArId
// values.
const char* const kOldArOrder =
    "create table ArOrder(ArId integer,id integer,Offset varchar(10),LegNum integer,"
    "ValidDate integer,InvestorId varchar(20),Hedge varchar(2),Hedge1 varchar(2),"
    "investor2 varchar(20),AutoOffset integer default 0,OrderStatusMsg varchar(64),"
    "OrderStatus int Default 0);";

// StrategyOrderId is the key and Instrument is not, which lets a test store two orders for one
// instrument. The inserts below give all fifteen values by position, so a change in the column
// order shifts them.
const char* const kOldGridOrders =
    "create table _GridStrategyOrder_old_202101229(StrategyOrderId integer PRIMARY KEY,"
    "CircleNum integer,BuyVolue integer,SellVolue integer,LossVolue integer,Offset integer,"
    "PriceType integer,Hedge integer,AccountId varchar(100),Instrument varchar(128),"
    "ArSetName varchar(200),MsgDetail varchar(256),bContinuous integer,nMaxNum integer,"
    "TriggerType integer default 0);";

// The arbitrage database is opened through the stand-in library behind a
// recording proxy; the main database is opened only when a test asks.
class ArbitrageConversions : public testing::Test {
protected:
    // Both pointers stay null when a test never calls Handles. gtest runs this before the
    // fixture's members are destroyed, so the files are closed while the scratch directory still
    // exists.
    void TearDown() override {
        if (arbitrageDb_) arbitrageDb_->Close();
        if (mainDb_) mainDb_->Close();
    }

    std::string Arb() const { return dir_.File("NewArbitrage.dat"); }
    std::string Main() const { return dir_.File("velmodb.dat"); }

    // Call this once per test. A second call would overwrite the two database pointers, and
    // TearDown would then close just the later pair. The returned reference is to the fixture's
    // own run_, so flags set by one conversion are still there for the next.
    LadderRun& Handles(bool openMain = true) {
        // The assignment inside the argument keeps the bare handle for TearDown while the proxy
        // records what goes through it.
        arbitrage_ = std::make_unique<RecordingProxy>(arbitrageDb_ = OpenDatabase(Arb()));
        // Without openMain the main handle exists but has no file behind it, so queries on it are
        // refused. Step 32's failure test rests on this.
        mainDb_ = openMain ? OpenDatabase(Main()) : CreateVelmoDB();
        main_ = std::make_unique<RecordingProxy>(mainDb_);
        run_ = MakeRun(main_.get(), arbitrage_.get());
        return run_;
    }

    // Arbitrage statements other than the transaction's own.
    std::vector<std::string> RowStatements() const {
        // A rollback is deliberately left in the result: it would show up as an extra entry
        // wherever the list or its size is compared.
        std::vector<std::string> out;
        for (const std::string& s : arbitrage_->executed)
            if (s != kBegin && s != kCommit) out.push_back(s);
        return out;
    }

    void ExpectOneTransactionWithoutRollback() const {
        const std::vector<std::string>& sent = arbitrage_->executed;
        // Guards front() and back(), which are undefined on an empty vector. A fatal failure here
        // returns from this helper only; the calling test goes on.
        ASSERT_GE(sent.size(), 2u);
        EXPECT_EQ(sent.front(), kBegin);
        EXPECT_EQ(sent.back(), kCommit);
        // Together with the check on front(), a count of one means that no second transaction was
        // begun in the middle of the conversion.
        EXPECT_EQ(std::count(sent.begin(), sent.end(), kBegin), 1);
        EXPECT_FALSE(Contains(sent, kRollback));
    }

    // Members are destroyed in reverse order, so the run goes first, then the proxies it was made
    // from, and the directory last. Keep the directory on top when adding members.
    ScratchDir dir_;
    Database* arbitrageDb_ = nullptr;
    Database* mainDb_ = nullptr;
    std::unique_ptr<RecordingProxy> arbitrage_;
    std::unique_ptr<RecordingProxy> main_;
    LadderRun run_;
};

struct OrderConversion {
    // Printed on a mismatch, since one loop checks several conversions and the statements alone
    // would not tell which one failed.
    const char* name;
    Conversion convert;
    const char* sourceTables;  // what the conversion reads, with no rows
};

// The first test below expects three queries for these three entries, one each. A further entry
// changes that number and needs its source table in the fixtures of both tests.
const OrderConversion kOrderConversions[] = {
    {"leg records", &ConvertLegRecords, kOldArOrder},
    {"order status", &ConvertOrderStatus, kOldArOrder},
    {"grid-strategy orders", &ConvertGridStrategyOrders, kOldGridOrders},
};

// These conversions query before they begin their transaction, so a refused query leaves them with
// nothing to commit. Step 32 behaves differently: it sends Begin and Commit even when its first
// query is refused.
TEST_F(ArbitrageConversions, OrderConversionsSendNothingWhenTheirQueryFails) {
    // ArOrder without the columns the queries name (additions that failed),
    // and no moved-aside grid-strategy table.
    ExecSql(Arb(), "create table ArOrder(ArId integer,id integer);");
    LadderRun& handles = Handles(false);
    for (const OrderConversion& c : kOrderConversions) c.convert(handles);
    EXPECT_EQ(arbitrage_->executed, std::vector<std::string>{}) << "statements were sent";
    // Three conversions, three queries: each asks once and does not retry after the refusal.
    EXPECT_EQ(arbitrage_->queried.size(), 3u);
}

TEST_F(ArbitrageConversions, OrderConversionsWithoutRowsSendOnlyTheTransaction) {
    ExecSql(Arb(), std::string(kOldArOrder) + kOldGridOrders);
    LadderRun& handles = Handles(false);
    for (const OrderConversion& c : kOrderConversions) {
        // The proxy's list grows over the whole test, so it is emptied to compare each conversion
        // by itself.
        arbitrage_->executed.clear();
        c.convert(handles);
        // An empty result is not a failed query: the transaction is opened and committed around no
        // rows at all.
        EXPECT_EQ(arbitrage_->executed, (std::vector<std::string>{kBegin, kCommit})) << c.name;
    }
}

TEST_F(ArbitrageConversions, LegRecordsTwoPerOrderWithFlagCodes) {
    RowByRow rowByRow;
    // Row 0 of step 23 creates ArOrderLegInfo, which must exist because the conversion is called
    // here without its step. The inserts follow it directly, so that row has to carry its own
    // semicolon.
    ExecSql(Arb(), std::string(kOldArOrder) + StepStatement(23, 0) +
                       "insert into ArOrder(ArId,id,Offset,LegNum,ValidDate,InvestorId,Hedge,"
                       "Hedge1,investor2,AutoOffset) values"
                       "(1,10,'0',2,20240102,'A','1','3','B',0),"
                       "(1,11,'0',2,20240102,'A','1','3','B',1),"
                       "(2,12,'1',3,20240103,'C','1','','D',0),"
                       "(3,13,NULL,2,20240104,'O''Neil','2',NULL,'x''''y',0);");
    ConvertLegRecords(Handles(false));

    // Offset and hedge become the code of their character: '0' gives 48, '1' gives 49, '3' gives
    // 51, and NULL or empty text gives 0. AutoOffset 1 overrides the text, so order 11 has Offset
    // 55 despite its '0'. Leg 0 takes Hedge, InvestorId and direct 1; leg 1 takes Hedge1,
    // investor2 and direct -1. Order 12 has LegNum 3 and still gets two legs.
    EXPECT_EQ(QuerySql(Arb(),
                       "select ArID,OrderID,leg,Offset,hedge,direct,investorid,ValidData "
                       "from ArOrderLegInfo order by ArID,OrderID,leg;"),
              "1|10|0|48|49|1|A|20240102\n"
              "1|10|1|48|51|-1|B|20240102\n"
              "1|11|0|55|49|1|A|20240102\n"
              "1|11|1|55|51|-1|B|20240102\n"
              "2|12|0|49|49|1|C|20240103\n"
              "2|12|1|49|0|-1|D|20240103\n"
              "3|13|0|0|50|1|O'Neil|20240104\n"
              "3|13|1|0|0|-1|x''y|20240104");
    ExpectOneTransactionWithoutRollback();
    // Four orders times two legs.
    EXPECT_EQ(RowStatements().size(), 8u);
    // The stored text is O'Neil with one quote, so it must be doubled again when it is put into
    // the insert; unescaped, it would end the literal early.
    EXPECT_TRUE(Contains(RowStatements(),
                         "insert into ArOrderLegInfo values(3,13,0,0,50,1,'O''Neil',20240104);"));
    // The stored value x''y really holds two quotes, and each is doubled, which makes four in the
    // statement.
    EXPECT_TRUE(Contains(RowStatements(),
                         "insert into ArOrderLegInfo values(3,13,1,0,0,-1,'x''''y',20240104);"));
}

TEST_F(ArbitrageConversions, RejectedLegKeepsEverythingAroundIt) {
    // The trigger refuses one leg of the six. SQLite's raise(abort) undoes the statement that
    // fired it but leaves the transaction open, so the conversion can carry on with the other
    // rows.
    ExecSql(Arb(),
            std::string(kOldArOrder) + StepStatement(23, 0) +
                "insert into ArOrder(ArId,id,Offset,Hedge,Hedge1,AutoOffset) values"
                "(1,10,'0','1','1',0),(1,11,'0','1','1',0),(1,12,'0','1','1',0);"
                "create trigger refuse before insert on ArOrderLegInfo "
                "when new.OrderID=11 and new.leg=0 begin select raise(abort,'refused'); end;");
    ConvertLegRecords(Handles(false));

    // Order 11 keeps its leg 1 although leg 0 was refused: the two legs are not treated as a unit,
    // and the orders before and after it are complete.
    EXPECT_EQ(QuerySql(Arb(), "select OrderID,leg from ArOrderLegInfo order by OrderID,leg;"),
              "10|0\n10|1\n11|1\n12|0\n12|1");
    ExpectOneTransactionWithoutRollback();
}

TEST_F(ArbitrageConversions, OrderStatusFromTheWholeMessageText) {
    RowByRow rowByRow;
    // The message must match as a whole. A trailing or leading space gives the fallback 53, as do
    // unknown text, empty text and NULL. Two different messages share 51. The column's default is
    // 0, so a 53 also proves that the row was written.
    struct Case {
        int arId;
        int id;
        const char* message;  // null: NULL
        int status;
    } cases[] = {
        {1, 1, "全部触发", 48},  {1, 2, "已排队", 51},   {1, 3, "非交易时间", 51},
        {1, 4, "待审核", 110},   {1, 5, "部分触发", 49}, {1, 6, "全部触发 ", 53},
        {1, 7, " 已排队", 53},   {1, 8, "", 53},         {1, 9, nullptr, 53},
        {1, 10, "Rejected", 53}, {2, 1, "待审核", 110},
    };
    std::string sql = kOldArOrder;
    for (const Case& c : cases) {
        // A null pointer becomes the bare keyword NULL, not quoted text. The other messages are
        // quoted without escaping, so a new case must not contain a single quote.
        std::string message = c.message ? "'" + std::string(c.message) + "'" : "NULL";
        sql += "insert into ArOrder(ArId,id,OrderStatusMsg) values(" + std::to_string(c.arId) +
               "," + std::to_string(c.id) + "," + message + ");";
    }
    ExecSql(Arb(), sql);
    ConvertOrderStatus(Handles(false));

    for (const Case& c : cases) {
        EXPECT_EQ(QuerySql(Arb(), "select OrderStatus from ArOrder where ArId=" +
                                      std::to_string(c.arId) + " and id=" + std::to_string(c.id)),
                  std::to_string(c.status))
            << (c.message ? c.message : "NULL");
    }
    // Orders (1,1) and (2,1) share an id but expect 48 and 110, so the update has to name both
    // columns. With id alone, one order's status would overwrite the other's.
    EXPECT_TRUE(Contains(RowStatements(),
                         "update ArOrder set OrderStatus = 110 where ArID = 2 and id = 1;"));
    ExpectOneTransactionWithoutRollback();
}

TEST_F(ArbitrageConversions, GridStrategyOrdersOnePerInstrument) {
    // Row 1 of step 28 creates the target table. The added semicolon ends that statement before
    // the inserts begin.
    ExecSql(Arb(), std::string(kOldGridOrders) + StepStatement(28, 1) + ";" +
                       "insert into _GridStrategyOrder_old_202101229 values"
                       "(1,5,2,3,1,48,0,49,'acc','IF1','setA','m',1,7,2),"
                       "(2,6,2,3,1,48,0,49,'acc','IF1','setB','m',0,7,1),"
                       "(3,4,1,1,0,49,1,51,'acc','IC2','a''b','m',1,9,3);");
    ConvertGridStrategyOrders(Handles(false));

    // Order 3 traced: its first seven values carry over, then come IC2, a'b, bContinuous 1 and
    // TriggerType 3. The old Hedge 51, account, message text and nMaxNum 9 do not carry over, and
    // the five remaining columns start at 0.
    EXPECT_EQ(QuerySql(Arb(), "select * from GridStrategyOrder where Instrument='IC2';"),
              "3|4|1|1|0|49|1|IC2|a'b|1|3|0|0|0|0|0");
    // Of the two orders on IF1 one is kept, whole.
    EXPECT_EQ(QuerySql(Arb(),
                       "select count(*) from GridStrategyOrder g join "
                       "_GridStrategyOrder_old_202101229 o using(StrategyOrderId) where "
                       "g.CircleNum=o.CircleNum and g.ArSetName=o.ArSetName and "
                       "g.bContinuous=o.bContinuous and g.TriggerType=o.TriggerType and "
                       "g.Instrument='IF1' and g.nMaxNum=0;"),
              "1");
    // Three old orders on two instruments leave two rows.
    EXPECT_EQ(QuerySql(Arb(), "select count(*) from GridStrategyOrder;"), "2");
    EXPECT_TRUE(Contains(RowStatements(),
                         "insert into GridStrategyOrder "
                         "values(3,4,1,1,0,49,1,'IC2','a''b',1,3,0,0,0,0,0);"));
    ExpectOneTransactionWithoutRollback();
}

// The main database's combination tables in their upgraded layout, which is
// the layout of the arbitrage copy.
std::string CombinationTables() {
    // The three statements are joined with nothing between them, so each must end with its own
    // semicolon. The tests run them on both files, because calling a conversion directly skips the
    // rows of step 32 that would create the copy.
    return StepStatement(32, 0) + StepStatement(32, 1) + StepStatement(32, 2);
}

// A main database that cannot give its combinations leaves nothing to copy:
// the first refused query ends the copy, is counted, and marks the step to be
// undone and waited at; nothing more is asked of either file.
TEST_F(ArbitrageConversions, Step32StopsAtTheFirstQueryTheMainDatabaseRefuses) {
    LadderRun& handles = Handles(false);
    CopyCombinationTables(handles);
    // The transaction is begun before the first query, so it is closed again even though nothing
    // was copied. Undoing the step is left to whoever reads sourceUnreadable.
    EXPECT_EQ(arbitrage_->executed, (std::vector<std::string>{kBegin, kCommit}));
    EXPECT_TRUE(handles.arbitrage.sourceUnreadable);
    EXPECT_EQ(handles.arbitrage.refusedInConversions, 1);
    EXPECT_EQ(handles.arbitrage.firstRefusedInConversion, "select * from ArbitrageInstrumentInfo;");
    arbitrage_->executed.clear();
    // The same run is passed on, with its flag still set. The second conversion sees it and sends
    // only its empty transaction.
    ApplyCombinationSettingsToOrders(handles);
    EXPECT_EQ(arbitrage_->executed, (std::vector<std::string>{kBegin, kCommit}));
    // This list was not cleared between the two calls, so the single entry covers both: the second
    // conversion did not query the main database again.
    EXPECT_EQ(main_->queried, (std::vector<std::string>{"select * from ArbitrageInstrumentInfo;"}));
}

TEST_F(ArbitrageConversions, CombinationCopyColumnForColumn) {
    // The values probe the text handling: quotes in the name and in fomula, and a PriceFormat of
    // '%.1f', which must reach the insert as data and not be taken as a number format.
    ExecSql(Main(), CombinationTables() +
                        "insert into ArbitrageInstrumentInfo values(1,'IF1-IF2','跨期 a''b',"
                        "'CFFEX','IF',2,2,1,0.2,'%.1f',300,0,1,2,0,'A-B''s',3,1,1.234567,1,0,2,"
                        "3,1,1.5,0,0.5,0,1,1);"
                        "insert into TradeContract values(10,1,0,1.0,0,1,0,2,0,49,3),"
                        "(11,1,1,2.5,1,2,1,0,0,51,0);"
                        "insert into QuoteContract values(20,1,0,1.0,0);");
    ExecSql(Arb(), CombinationTables());
    CopyCombinationTables(Handles());

    // Comparing the whole list also fixes the order: combinations, then trade contracts, then
    // quote contracts. Most fractions are written with six decimals, so 0.2 becomes 0.200000, but
    // slip has six significant digits, so 1.234567 becomes 1.23457 and the copy stores the shorter
    // value.
    EXPECT_EQ(RowStatements(),
              (std::vector<std::string>{
                  "insert into ArbitrageInstrumentInfo values(1,'IF1-IF2','跨期 a''b','CFFEX',"
                  "'IF', 2,2,1,0.200000,'%.1f',300, 0,1,2,0,'A-B''s',3,1,1.23457,1,0,2,3,1,"
                  "1.500000,0,0.500000,0,1,1);",
                  "insert into TradeContract values(10, 1, 0, 1.000000, 0, 1,0,2,0,49,3);",
                  "insert into TradeContract values(11, 1, 1, 2.500000, 1, 2,1,0,0,51,0);",
                  "insert into QuoteContract values(20, 1, 0, 1.000000, 0);"}));
    EXPECT_EQ(QuerySql(Arb(),
                       "select InstrumentName,PriceTick,PriceFormat,fomula,slip from "
                       "ArbitrageInstrumentInfo;"),
              "跨期 a'b|0.2|%.1f|A-B's|1.23457");
    EXPECT_EQ(QuerySql(Arb(), "select * from TradeContract order by ID;"),
              "10|1|0|1.0|0|1|0|2|0|49|3\n11|1|1|2.5|1|2|1|0|0|51|0");
    EXPECT_EQ(QuerySql(Arb(), "select * from QuoteContract;"), "20|1|0|1.0|0");
    ExpectOneTransactionWithoutRollback();
}

TEST_F(ArbitrageConversions, CombinationAlreadyInTheCopyKeepsTheOthers) {
    // Combination 2 exists in both files under different names, and the contracts belong to that
    // very combination.
    ExecSql(Main(), CombinationTables() +
                        "insert into ArbitrageInstrumentInfo(CombInstrumentIdentify,InstrumentID) "
                        "values(1,'a'),(2,'b'),(3,'c');"
                        "insert into TradeContract(ID,ParentId,LegIndex) values(10,2,0);"
                        "insert into QuoteContract values(20,2,0,1.0,0);");
    ExecSql(Arb(), CombinationTables() +
                       "insert into ArbitrageInstrumentInfo(CombInstrumentIdentify,InstrumentID) "
                       "values(2,'kept');");
    CopyCombinationTables(Handles());

    // The row already in the copy wins: 2 keeps its own name instead of 'b', and 1 and 3 are still
    // added around it.
    EXPECT_EQ(QuerySql(Arb(),
                       "select CombInstrumentIdentify,InstrumentID from "
                       "ArbitrageInstrumentInfo order by 1;"),
              "1|a\n2|kept\n3|c");
    // The contracts of combination 2 are copied even though the combination row itself was not.
    EXPECT_EQ(QuerySql(Arb(), "select count(*) from TradeContract;"), "1");
    EXPECT_EQ(QuerySql(Arb(), "select count(*) from QuoteContract;"), "1");
    ExpectOneTransactionWithoutRollback();
}

// The orders and leg records as they stand when step 32 fills them: the
// settings columns just added with their defaults.
const char* const kOrdersWithSettings =
    "create table ArOrder(ArId integer,id integer,SendOrderType integer default 0,"
    "MainLeg integer default 0,cmbsource integer default 0,reorder integer default 0,"
    "slip double default 0.0,useslip integer default 0,InstrumentType integer default 0,"
    "fomula varchar(1024) default '',aboveslipmod integer default 0,"
    "ensureaddtick integer default 0,EnsureTiems integer default 20);"
    "create table ArOrderLegInfo(ArID integer,OrderID integer,leg integer,"
    "PriceType integer default 0,ContractTick integer default 0,Rate FLOAT  NULL,"
    "OrderType integer default 0);";

TEST_F(ArbitrageConversions, OrderInstrumentTypeFromSendOrderTypeAndDefaultInsert) {
    // A defaultinsert of 1 decides first: type 1 and source 0, whatever the other values.
    // Otherwise SendOrderType 1, 2, 3 and 4 give 3, 6, 7 and 8, and other values take
    // defaultinsert itself: 9 with 2 gives 2, and -1 with 7 gives 7. In {1, 4, 2} the send type
    // beats defaultinsert 2, so the result is 3.
    struct Case {
        int sendOrderType;
        int source;
        int defaultInsert;
        int instrumentType;
        int orderSource;
    } cases[] = {
        {3, 2, 1, 1, 0},  // inserted by default: type 1, no source
        {4, 5, 0, 8, 5}, {9, 1, 0, 0, 1}, {9, 1, 2, 2, 1}, {0, 3, 0, 0, 3},  {1, 0, 0, 3, 0},
        {2, 0, 0, 6, 0}, {3, 0, 0, 7, 0}, {1, 4, 2, 3, 4}, {-1, 0, 7, 7, 0},
    };
    std::string mainSql = CombinationTables();
    std::string arbSql = kOrdersWithSettings;
    int id = 1;
    for (const Case& c : cases) {
        mainSql +=
            "insert into ArbitrageInstrumentInfo(CombInstrumentIdentify,SendOrderType,"
            "cmbsource,defaultinsert) values(" +
            std::to_string(id) + "," + std::to_string(c.sendOrderType) + "," +
            std::to_string(c.source) + "," + std::to_string(c.defaultInsert) + ");";
        // The id is advanced here, after the combination has used it, so combination n and order n
        // always come from the same case.
        arbSql += "insert into ArOrder(ArId,id) values(" + std::to_string(id++) + ",1);";
    }
    ExecSql(Main(), mainSql);
    ExecSql(Arb(), arbSql);
    ApplyCombinationSettingsToOrders(Handles());

    // The second walk must restart at 1 and keep the array's order to meet the same ids.
    id = 1;
    for (const Case& c : cases) {
        EXPECT_EQ(QuerySql(Arb(),
                           "select SendOrderType,InstrumentType,cmbsource from ArOrder "
                           "where ArId=" +
                               std::to_string(id++)),
                  std::to_string(c.sendOrderType) + "|" + std::to_string(c.instrumentType) + "|" +
                      std::to_string(c.orderSource))
            << "SendOrderType " << c.sendOrderType << ", defaultinsert " << c.defaultInsert;
    }
}

TEST_F(ArbitrageConversions, OrderAndLegSettingsFromTheirCombination) {
    RowByRow rowByRow;
    // Contract 12 belongs to parent 99, which has neither a combination nor an order, to show what
    // is sent for it.
    ExecSql(Main(), CombinationTables() +
                        "insert into ArbitrageInstrumentInfo(CombInstrumentIdentify,MainLeg,"
                        "reorder,slip,useslip,aboveslipmod,ensureaddtick,SendOrderType,"
                        "cmbsource,fomula) values(1,1,1,1.234567,1,1,2,2,3,'x''y');"
                        "insert into TradeContract(ID,ParentId,LegIndex,Rate,ordertype,pricetype,"
                        "tick) values(10,1,0,1.0,1,2,3),(11,1,1,2.5,0,0,1),(12,99,0,3.0,1,1,1);");
    ExecSql(Arb(), std::string(kOrdersWithSettings) +
                       "insert into ArOrder(ArId,id) values(1,10),(1,11),(5,12);"
                       "insert into ArOrderLegInfo(ArID,OrderID,leg) values"
                       "(1,10,0),(1,10,1),(1,10,2),(1,11,0),(5,12,0);");
    ApplyCombinationSettingsToOrders(Handles());

    // Settings go by ArId, so orders 10 and 11 both take those of combination 1. Order 12 has ArId
    // 5, which has no combination, and keeps the defaults. EnsureTiems stays 20 throughout because
    // the update does not name it.
    EXPECT_EQ(QuerySql(Arb(),
                       "select id,SendOrderType,MainLeg,reorder,slip,useslip,aboveslipmod,"
                       "ensureaddtick,cmbsource,InstrumentType,fomula,EnsureTiems from ArOrder "
                       "order by id;"),
              "10|2|1|1|1.234567|1|1|2|3|6|x'y|20\n"
              "11|2|1|1|1.234567|1|1|2|3|6|x'y|20\n"
              "12|0|0|0|0.0|0|0|0|0|0||20");
    // Legs are matched by ArID and leg number, not by order, so leg 0 of orders 10 and 11 gets the
    // same contract. Rate has no default, so NULL marks the legs no update reached: leg 2, which
    // has no contract, and order 12's leg.
    EXPECT_EQ(QuerySql(Arb(),
                       "select ArID,OrderID,leg,PriceType,ContractTick,Rate,OrderType from "
                       "ArOrderLegInfo order by ArID,OrderID,leg;"),
              "1|10|0|2|3|1.0|1\n"
              "1|10|1|0|1|2.5|0\n"
              "1|10|2|0|0|NULL|0\n"
              "1|11|0|2|3|1.0|1\n"
              "5|12|0|0|0|NULL|0");
    // The updates are built from the main database's rows, one each, without looking at the
    // orders: the one for ArId 99 is sent although it matches nothing. Unlike in the copy, slip is
    // written with six decimals here and keeps 1.234567.
    EXPECT_EQ(RowStatements(),
              (std::vector<std::string>{
                  "update ArOrder set SendOrderType=2,MainLeg = 1,reorder = 1,slip = "
                  "1.234567,useslip = 1,aboveslipmod = 1,ensureaddtick = 2,cmbsource = "
                  "3,InstrumentType = 6,fomula = 'x''y'where ArId=1;",
                  "update ArOrderLegInfo set PriceType=2,ContractTick = 3,OrderType = 1,Rate = "
                  "1.000000 where ArId=1 and leg = 0;",
                  "update ArOrderLegInfo set PriceType=0,ContractTick = 1,OrderType = 0,Rate = "
                  "2.500000 where ArId=1 and leg = 1;",
                  "update ArOrderLegInfo set PriceType=1,ContractTick = 1,OrderType = 1,Rate = "
                  "3.000000 where ArId=99 and leg = 0;"}));
    ExpectOneTransactionWithoutRollback();
}

TEST_F(ArbitrageConversions, RejectedOrderUpdateKeepsTheOtherSettings) {
    ExecSql(Main(), CombinationTables() +
                        "insert into ArbitrageInstrumentInfo(CombInstrumentIdentify,SendOrderType)"
                        " values(1,1),(2,1),(3,1);"
                        "insert into TradeContract(ID,ParentId,LegIndex,pricetype) "
                        "values(10,3,0,2);");
    // The trigger refuses the update of ArId 2 only. Contract 10 belongs to combination 3, so its
    // leg is reached after the refusal.
    ExecSql(Arb(), std::string(kOrdersWithSettings) +
                       "insert into ArOrder(ArId,id) values(1,1),(2,2),(3,3);"
                       "insert into ArOrderLegInfo(ArID,OrderID,leg) values(3,3,0);"
                       "create trigger refuse before update on ArOrder when new.ArId=2 "
                       "begin select raise(abort,'refused'); end;");
    ApplyCombinationSettingsToOrders(Handles());

    // SendOrderType 1 gives InstrumentType 3 on orders 1 and 3, while order 2 keeps its default 0.
    EXPECT_EQ(QuerySql(Arb(), "select ArId,InstrumentType from ArOrder order by ArId;"),
              "1|3\n2|0\n3|3");
    // Leg settings follow the order updates, and a refusal among those does not prevent them.
    EXPECT_EQ(QuerySql(Arb(), "select PriceType from ArOrderLegInfo;"), "2");
    ExpectOneTransactionWithoutRollback();
}

}  // namespace

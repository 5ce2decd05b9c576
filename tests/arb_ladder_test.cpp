// The arbitrage ladder run in-process on small databases: the version record
// (read, created, repaired), gating by the stored version, the stamp and its
// guard on steps 0 to 3, and a whole run over stored orders.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "arbdb/ladder.h"
#include "arbdb/steps.h"
#include "data/combination_layouts.h"
#include "support/recording_database.h"
#include "support/test_support.h"

namespace {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

// The full text of the version update, compared letter for letter. Its 36 and the "0|36" results
// expected below belong together and must change together.
const std::string kStamp = "update verInfo set ver=36 where idx=0;";

bool Contains(const std::vector<std::string>& all, const std::string& statement) {
    return std::find(all.begin(), all.end(), statement) != all.end();
}

bool StartsWith(const std::string& text, const std::string& head) {
    // A text shorter than the head compares unequal, so it gives false without a length check.
    return text.compare(0, head.size(), head) == 0;
}

// Whether a statement names one of the terminal's own order tables after
// "table" or "on", whatever the letter case.
bool OnOrderTable(const std::string& sql) {
    std::string lower = sql;
    // Going through unsigned char matters because std::tolower is undefined for negative values,
    // which a plain char can have for bytes above 127.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // The trailing space in each name keeps longer names out: "create table ArOrderLegInfo(" does
    // not count as a statement on arorder. It also means that a name followed directly by a
    // parenthesis is not matched.
    for (const char* name :
         {"table arorder ", "table arlegorder ", "on arorder ", "on arlegorder "})
        if (lower.find(name) != std::string::npos) return true;
    return false;
}

// Runs the ladder on NewArbitrage.dat in `dir`, with velmodb.dat as the main
// database (a current one with no combinations when the test made none).
struct LadderOutput {
    std::string out;
    // A copy of the proxy's list, because the proxy is gone once RunLadder returns. It holds the
    // arbitrage statements only; the main database is opened without a proxy.
    std::vector<std::string> executed;
};

LadderOutput RunLadder(const ScratchDir& dir) {
    Database* arbitrage = OpenDatabase(dir.File("NewArbitrage.dat"));
    // This must come before the main database is opened, since opening it may create the file and
    // a test's own file must not be replaced.
    if (!std::ifstream(dir.File("velmodb.dat")))
        ExecSql(dir.File("velmodb.dat"), kCombinationTablesAt187);
    Database* main = OpenDatabase(dir.File("velmodb.dat"));
    RecordingProxy proxy(arbitrage);
    // Capture starts after the files are prepared, so the output compared by the tests is what
    // MakeRun and the ladder print.
    CaptureStdout();
    LadderRun ladders = MakeRun(main, &proxy);
    RunArbitrageLadder(ladders, true);
    // Reading the captured text also ends the capture; gtest allows one stdout capture at a time,
    // and several tests call this function in a loop.
    LadderOutput run{GetCapturedStdout(), proxy.executed};
    // Closed before returning, so that the tests read the finished file through their own
    // connections.
    arbitrage->Close();
    main->Close();
    return run;
}

std::string Version(const ScratchDir& dir) {
    // Each record is one line of idx and ver, so an additional row or a missing row 0 shows up in
    // the comparison too.
    return QuerySql(dir.File("NewArbitrage.dat"), "select * from verInfo order by idx;");
}

TEST(ArbitrageLadder, NewEmptyDatabaseGetsEveryStepAndTheStamp) {
    ScratchDir dir;
    // SQLite takes a file of zero bytes as a new, empty database.
    std::ofstream(dir.File("NewArbitrage.dat")).close();
    LadderOutput run = RunLadder(dir);

    // Only the statements on the terminal's own order tables fail.
    std::string expected;
    int failures = 0;
    StepRange steps = ArbitrageSteps();
    // The expected output is built by walking the step table in order, so the ladder must also
    // report its failures in that order.
    for (std::size_t i = 0; i < steps.count; ++i) {
        for (const Row& row : steps.steps[i].rows) {
            // Conversion rows are code, so they have no statement text to expect in a message.
            if (row.kind == RowKind::Conversion) continue;
            std::string sql = RowStatement(row);
            if (!OnOrderTable(sql)) continue;
            // The two messages accepted here differ in a single letter's case, and each row names
            // its own. Any other message would make the text built below wrong, so the test stops.
            ASSERT_TRUE(row.onFailure == Message::M1 || row.onFailure == Message::M2) << sql;
            expected += (row.onFailure == Message::M1 ? "\n Execute sql fail: ["
                                                      : "\n Execute Sql fail: [") +
                        sql + "]";
            ++failures;
        }
    }
    // Fixes the number as well as the text: a row added or removed on those order tables has to be
    // accounted for here.
    EXPECT_EQ(failures, 44);
    EXPECT_EQ(run.out, expected);
    EXPECT_EQ(Version(dir), "0|36");

    ASSERT_GE(run.executed.size(), 2u);
    // The version record is made and filled before the first Begin, so it does not belong to any
    // step's transaction.
    EXPECT_EQ(run.executed[0], "create table verInfo(idx integer PRIMARY KEY,ver integer);");
    EXPECT_EQ(run.executed[1], "insert into verInfo values(0,0);");
    // The last statement is the stamp, not a Commit: it follows the final step's transaction.
    EXPECT_EQ(run.executed.back(), kStamp);
    // One transaction per step, steps 0 to 3 in one: 33 in all. The
    // conversions of steps 28 and 32 join their step's transaction instead
    // of opening their own.
    std::vector<std::string> transactions;
    // The search also finds a rollback, which would then break the strict Begin and Commit pairs
    // expected below.
    for (const std::string& sql : run.executed)
        if (sql.find("Transaction;") != std::string::npos) transactions.push_back(sql);
    std::vector<std::string> expectedTransactions;
    for (int unit = 0; unit < 33; ++unit) {
        expectedTransactions.push_back("Begin Transaction;");
        expectedTransactions.push_back("Commit Transaction;");
    }
    EXPECT_EQ(transactions, expectedTransactions);
    // These three columns come from alter statements on the table created just before them, so
    // their presence shows that all of the opening steps landed.
    EXPECT_EQ(QuerySql(dir.File("NewArbitrage.dat"),
                       "select group_concat(name) from pragma_table_info('arpos') "
                       "where name in ('date','orderid','direction');"),
              "date,orderid,direction");
}

TEST(ArbitrageLadder, StoredVersionChoosesTheFirstStep) {
    // Steps start at the stored number: 20 skips those that make arpos and ArPosdetail but reaches
    // 23. A negative version starts at 0. At 36 no step is left, yet the stamp is still sent; at
    // 40 not even that.
    struct Case {
        int stored;
        const char* tablesMade;  // of arpos (step 0), ArPosdetail (9), ArOrderLegInfo (23)
        const char* endVersion;
    } cases[] = {
        {20, "ArOrderLegInfo", "36"},
        {0, "ArOrderLegInfo,ArPosdetail,arpos", "36"},
        {-5, "ArOrderLegInfo,ArPosdetail,arpos", "36"},
        {36, "NULL", "36"},
        {40, "NULL", "40"},  // newer than this release: left alone
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        ExecSql(dir.File("NewArbitrage.dat"),
                "create table verInfo(idx integer PRIMARY KEY,ver integer);"
                "insert into verInfo values(0," +
                    std::to_string(c.stored) + ");");
        LadderOutput run = RunLadder(dir);
        // The inner query sorts before the names are joined. SQLite compares bytes, so capitals
        // come first and arpos is last. With none of the tables present, group_concat gives NULL.
        EXPECT_EQ(QuerySql(dir.File("NewArbitrage.dat"),
                           "select group_concat(name) from (select name from sqlite_master where "
                           "name in ('arpos','ArPosdetail','ArOrderLegInfo') order by name);"),
                  c.tablesMade)
            << c.stored;
        EXPECT_EQ(Version(dir), std::string("0|") + c.endVersion) << c.stored;
        EXPECT_EQ(Contains(run.executed, kStamp), c.stored <= 36) << c.stored;
        // Older versions run steps on order tables that do not exist here and so print failures;
        // silence can be expected only from 36 on.
        if (c.stored >= 36) {
            EXPECT_EQ(run.out, "") << c.stored;
            // At 36 the one statement is the stamp.
            EXPECT_EQ(run.executed.size(), c.stored == 36 ? 1u : 0u) << c.stored;
        }
    }
}

TEST(ArbitrageLadder, MissingRowZeroIsPutBackAndStamped) {
    ScratchDir dir;
    // The record table exists but holds only idx 1. Its 99 must not be taken for the version, or
    // the ladder would treat the file as newer and do nothing.
    ExecSql(dir.File("NewArbitrage.dat"),
            "create table verInfo(idx integer PRIMARY KEY,ver integer);"
            "insert into verInfo values(1,99);");
    LadderOutput run = RunLadder(dir);
    EXPECT_TRUE(Contains(run.executed, "insert into verInfo values(0,0);"));
    // Only these two spellings are looked for, because the missing order tables still cause
    // messages that begin with "Execute".
    EXPECT_EQ(run.out.find("ExeSql"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("Exesql"), std::string::npos) << run.out;
    EXPECT_EQ(Version(dir), "0|36\n1|99");
}

TEST(ArbitrageLadder, ExistingPositionsTableLeavesTheVersionUnstamped) {
    // The table already has date, orderid and direction, so the create and all three alter
    // statements are bound to fail.
    const std::string positions =
        "create table arpos(objid integer,instrument1 varchar(30),instrument2 varchar(30),"
        "buyvol1 integer,sellvol1 integer,buyvol2 integer,sellvol2 integer,avgprice1 float,"
        "avgprice2 float,date integer,orderid integer,direction integer);";
    const std::string firstFailures =
        "ExeSql fail. [create table arpos(objid integer,instrument1 varchar(30),instrument2 "
        "varchar(30),buyvol1 integer,sellvol1 integer,buyvol2 integer,sellvol2 integer,avgprice1 "
        "float,avgprice2 float);]"
        "ExeSql fail.[alter table arpos add date integer;]"
        "ExeSql fail.[alter table arpos add orderid integer;]"
        "ExeSql fail.[alter table arpos add direction integer;]";
    // Without a record the ladder creates one at 0, so both rounds must end alike.
    for (bool withRecord : {true, false}) {
        ScratchDir dir;
        ExecSql(dir.File("NewArbitrage.dat"),
                positions + (withRecord ? "create table verInfo(idx integer PRIMARY KEY,ver "
                                          "integer);insert into verInfo values(0,0);"
                                        : ""));
        LadderOutput run = RunLadder(dir);
        // Only the head is compared, since failures of later steps on the missing order tables
        // follow it.
        EXPECT_TRUE(StartsWith(run.out, firstFailures)) << withRecord << "\n" << run.out;
        EXPECT_FALSE(Contains(run.executed, kStamp)) << withRecord;
        // The version stays at 0, so the next run starts again from the first step.
        EXPECT_EQ(Version(dir), "0|0") << withRecord;
        // The later steps ran all the same.
        EXPECT_EQ(QuerySql(dir.File("NewArbitrage.dat"),
                           "select count(*) from sqlite_master where name='AlgorithmOrder';"),
                  "1");
    }
}

// A step must not land without its version: the first step's stamp is
// refused, so that step is undone and the ladder goes no further (a later
// run would otherwise send every step again).
TEST(ArbitrageLadder, UnreadableVersionRecordStopsTheLadderAtItsFirstStep) {
    ScratchDir dir;
    // The table has the right name but no ver column: the version cannot be read, creating the
    // table fails because it exists, and the stamp has no column to set.
    ExecSql(dir.File("NewArbitrage.dat"), "create table verInfo(idx integer,version integer);");
    std::string before = ReadFile(dir.File("NewArbitrage.dat"));
    LadderOutput run = RunLadder(dir);
    // The whole output is compared, so a message from any later step would fail the test.
    EXPECT_EQ(run.out,
              "Exesql fail. [create table verInfo(idx integer PRIMARY KEY,ver integer);]"
              "ExeSql fail.[" +
                  kStamp + "]")
        << run.out;
    // Once the create has failed, the initial row is not attempted.
    EXPECT_FALSE(Contains(run.executed, "insert into verInfo values(0,0);"));
    // Byte equality is stricter than comparing tables: the undone step must leave no trace in the
    // file.
    EXPECT_EQ(ReadFile(dir.File("NewArbitrage.dat")), before);
}

TEST(ArbitrageLadder, StoredOrdersFromVersion22AreConvertedWithoutAFailure) {
    ScratchDir dir;
    // ArOrder has no OrderStatus column here; the ladder has to add it before the status
    // conversion can fill it. Because the order table exists, the statements on it succeed this
    // time.
    ExecSql(dir.File("NewArbitrage.dat"),
            "create table verInfo(idx integer PRIMARY KEY,ver integer);"
            "insert into verInfo values(0,22);"
            "create table legorders(arid integer,orderid integer,nLeg integer);"
            "create table ArOrder(ArId integer,id integer,Offset varchar(10),LegNum integer,"
            "ValidDate integer,InvestorId varchar(20),Hedge varchar(2),Hedge1 varchar(2),"
            "investor2 varchar(20),AutoOffset integer default 0,OrderStatusMsg varchar(64));"
            "insert into ArOrder values(7,1,'0',2,20240105,'A','1','1','B',1,'已排队'),"
            "(8,2,'1',2,20240105,'C','1','3','D',0,'Rejected');");
    // The main database's combination tables in their upgraded layout.
    std::string mainTables;
    StepRange steps = ArbitrageSteps();
    // The first three rows of step 32 create the combination tables, so the main file gets exactly
    // the layout the copy will have.
    for (std::size_t i = 0; i < steps.count; ++i)
        if (steps.steps[i].number == 32)
            for (std::size_t r = 0; r < 3; ++r)
                mainTables += RowStatement(steps.steps[i].rows.begin()[r]);
    ExecSql(dir.File("velmodb.dat"),
            mainTables +
                "insert into ArbitrageInstrumentInfo(CombInstrumentIdentify,InstrumentID,"
                "SendOrderType) values(7,'IF1-IF2',1);"
                "insert into TradeContract(ID,ParentId,LegIndex,Rate,pricetype) "
                "values(1,7,0,1.0,2),(2,7,1,1.0,1);"
                "insert into QuoteContract values(3,7,0,1.0,0);");
    LadderOutput run = RunLadder(dir);

    EXPECT_EQ(run.out, "");
    EXPECT_EQ(Version(dir), "0|36");
    std::string arb = dir.File("NewArbitrage.dat");
    // Order 7 has AutoOffset 1, hence 55 on both legs, and its price types 2 and 1 come from the
    // two contracts. Order 8 has no combination, so its price types stay 0; its Offset '1' gives
    // 49, and its second leg's hedge '3' gives 51.
    EXPECT_EQ(QuerySql(arb,
                       "select ArID,leg,Offset,hedge,investorid,PriceType,IsCheck,bBatchFinish "
                       "from ArOrderLegInfo order by ArID,leg;"),
              "7|0|55|49|A|2|0|1\n"
              "7|1|55|49|B|1|0|1\n"
              "8|0|49|49|C|0|0|1\n"
              "8|1|49|51|D|0|0|1");
    // SendOrderType 1 turns into InstrumentType 3 for order 7, and order 8 keeps zeros. Statuses
    // 51 and 53 come from the stored messages, the second being the fallback for unknown text.
    EXPECT_EQ(QuerySql(arb,
                       "select ArId,OrderStatus,SendOrderType,InstrumentType,EnsureTiems,"
                       "OverheadInfo from ArOrder order by ArId;"),
              "7|51|1|3|20|\n8|53|0|0|20|");
    EXPECT_EQ(QuerySql(arb,
                       "select CombInstrumentIdentify,InstrumentID,EnsureTiems from "
                       "ArbitrageInstrumentInfo;"),
              "7|IF1-IF2|20");
    EXPECT_EQ(QuerySql(arb, "select count(*) from TradeContract;"), "2");
    EXPECT_EQ(QuerySql(arb, "select count(*) from QuoteContract;"), "1");
    EXPECT_FALSE(Contains(run.executed, "Rollback Transaction;"));
}

}  // namespace

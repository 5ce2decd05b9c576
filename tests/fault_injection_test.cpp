// Failures injected into the real tool through the stand-in library
// (VELMODB_FAULTS): a rejected statement of the runner is reported with its
// row's message, a rejected statement inside a conversion is skipped without
// a word, nothing written before it is undone, everything after it still
// goes in, and every run still ends with "Execute Finished!" and exit code 0.
//
// The library reads VELMODB_FAULTS once per process, so each case runs the
// built binary.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/combination_layouts.h"
#include "support/test_support.h"

namespace {

const std::string kFinished = "Execute Finished!";

std::string Faults(const std::vector<std::string>& entries) {
    std::string faults = "VELMODB_FAULTS=";
    for (const std::string& entry : entries) faults += entry + "\n";
    return faults;
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

bool EndsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The run survived: exit code 0 (5 when a database did not open), and the
// closing line printed. The arbitrage ladder prints after it, so it need not
// be the very end.
void ExpectFinished(const ToolRun& run, int exitCode = 0) {
    EXPECT_EQ(run.exitCode, exitCode) << run.err;
    EXPECT_TRUE(Contains(run.out, kFinished)) << run.out.substr(0, 400);
}

std::string MainVersion(int version) {
    return "create table verinfo(dbversion integer, productver text);"
           "insert into verinfo values(" +
           std::to_string(version) + ",'X');";
}

std::string ArbitrageVersion(int version) {
    return "create table verInfo(idx integer PRIMARY KEY,ver integer);"
           "insert into verInfo values(0," +
           std::to_string(version) + ");";
}

const char* const kListColumns =
    "create table LISTCOLUMNS(id integer primary key,listid,name,c3,c4,font,c6,c7,idx,"
    "isvisible,c10,c11,c12);";

std::string ListColumn(int listId, const std::string& name, int idx) {
    return "insert into LISTCOLUMNS values(NULL," + std::to_string(listId) + ",'" + name +
           "',3289650,6579300,'黑体',20,100," + std::to_string(idx) + ",1,0,0,0);";
}

TEST(InjectedFailures, RunnerRowsAreReportedWithTheirMessageAndTheRunGoesOn) {
    ScratchDir dir;
    ExecSql(dir.File("velmodb.dat"),
            MainVersion(175) + kCombinationSourceTables +
                "create table CombInstrumentList(ID integer,ShowIndex integer);"
                "create table INSTRUMENTGROUP(ID integer primary key,GROUPNAME,KEYCODE);");
    // Arbitrage version 1: arpos as step 0 made it.
    ExecSql(dir.File("NewArbitrage.dat"),
            ArbitrageVersion(1) +
                "create table arpos(objid integer,instrument1 varchar(30),instrument2 "
                "varchar(30),buyvol1 integer,sellvol1 integer,buyvol2 integer,sellvol2 "
                "integer,avgprice1 float,avgprice2 float);");
    ToolRun run = RunTool(dir.path(), {},
                          {Faults({"exec~insert into ARINSTRUMENTGROUP values(0,",
                                   "exec~alter table arpos add date", "exec~OverheadInfo"})});
    // The arbitrage file stays at version 1, so the upgrade is not done.
    ExpectFinished(run, 4);

    // Main: step 175's last row with M2; step 176 still ran, and the stamp.
    EXPECT_TRUE(Contains(
        run.out, "\n Execute Sql fail: [insert into ARINSTRUMENTGROUP values(0,'默认',0);]"))
        << run.out;
    EXPECT_EQ(QuerySql(dir.File("velmodb.dat"),
                       "select count(*) from sqlite_master where name in "
                       "('ARINSTRUMENTGROUP','_INSTRUMENTGROUP_old_20220221');"),
              "2");
    EXPECT_EQ(QuerySql(dir.File("velmodb.dat"), "select count(*) from ARINSTRUMENTGROUP;"), "0");
    EXPECT_EQ(QuerySql(dir.File("velmodb.dat"), "select dbversion from verinfo;"), "187");

    // Arbitrage: step 1 with M7 and step 35 with M1; steps 2 and 3 went on
    // regardless, but a failure in steps 0 to 3 keeps the version unstamped
    // so that the next run repeats the ladder.
    EXPECT_TRUE(Contains(run.out, "ExeSql fail.[alter table arpos add date integer;]")) << run.out;
    EXPECT_TRUE(Contains(
        run.out,
        "\n Execute sql fail: [alter table ArOrder add OverheadInfo varchar(256) default '';]"));
    EXPECT_EQ(QuerySql(dir.File("NewArbitrage.dat"),
                       "select group_concat(name) from pragma_table_info('arpos') where name in "
                       "('date','orderid','direction');"),
              "orderid,direction");
    EXPECT_EQ(QuerySql(dir.File("NewArbitrage.dat"), "select ver from verInfo;"), "1");
}

// A step lands with its version or not at all: a refused stamp undoes its
// step and stops that file's ladder, so that no later run sends the step a
// second time. The arbitrage ladder waits for a main ladder that ended.
TEST(InjectedFailures, RefusedVersionStampUndoesItsStepAndStops) {
    struct Case {
        const char* label;
        int mainVersion;
        const char* fault;
        const char* out;
        const char* mainAfter;
    } cases[] = {
        {"main stamp", 186,
         "exec~update verinfo set dbversion=", "Save db version fail.Execute Finished!", "186"},
        {"arbitrage stamp", 187, "exec~update verInfo set",
         "ExeSql fail.[update verInfo set ver=36 where idx=0;]", "187"},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        ExecSql(dir.File("velmodb.dat"), MainVersion(c.mainVersion));
        ExecSql(dir.File("NewArbitrage.dat"), ArbitrageVersion(35));
        std::string mainBefore = ReadFile(dir.File("velmodb.dat"));
        std::string arbitrageBefore = ReadFile(dir.File("NewArbitrage.dat"));
        ToolRun run = RunTool(dir.path(), {}, {Faults({c.fault})});
        EXPECT_EQ(run.exitCode, 4) << c.label << "\n" << run.err;
        EXPECT_TRUE(EndsWith(run.out, c.out)) << c.label << "\n" << run.out;
        EXPECT_TRUE(Contains(run.err, ": the version record of the file cannot be saved"))
            << c.label << "\n"
            << run.err;
        EXPECT_EQ(QuerySql(dir.File("velmodb.dat"), "select dbversion from verinfo;"), c.mainAfter);
        if (c.mainVersion == 186) {
            EXPECT_EQ(ReadFile(dir.File("velmodb.dat")), mainBefore);
        }
        EXPECT_EQ(ReadFile(dir.File("NewArbitrage.dat")), arbitrageBefore) << c.label;
    }
}

// A file that is there and does not open is refused before either file is
// written: no statement is sent, stdout stays empty.
TEST(InjectedFailures, DatabaseThatDoesNotOpenIsRefused) {
    for (const char* name : {"velmodb.dat", "NewArbitrage.dat"}) {
        ScratchDir dir;
        ExecSql(dir.File("velmodb.dat"),
                MainVersion(150) + "create table CombInstrumentList(ID,ShowIndex);");
        ExecSql(dir.File("NewArbitrage.dat"), ArbitrageVersion(20));
        std::string main = ReadFile(dir.File("velmodb.dat"));
        std::string arbitrage = ReadFile(dir.File("NewArbitrage.dat"));
        ToolRun run = RunTool(dir.path(), {}, {Faults({std::string("open=") + name})});
        EXPECT_EQ(run.exitCode, 3) << name << "\n" << run.err;
        EXPECT_EQ(run.out, "") << name;
        EXPECT_TRUE(
            Contains(run.err, std::string("dbupgrade: ") + name + ": the file did not open"))
            << run.err;
        EXPECT_EQ(ReadFile(dir.File("velmodb.dat")), main) << name;
        EXPECT_EQ(ReadFile(dir.File("NewArbitrage.dat")), arbitrage) << name;
    }
}

TEST(InjectedFailures, List117SkipsTheRejectedShiftAndKeepsTheOthers) {
    ScratchDir dir;
    std::string setup = MainVersion(92) + kListColumns;
    int idx = 0;
    for (const char* title : {"ColA", "ColB", "委托价格", "ColC", "ColD", "ColE"})
        setup += ListColumn(117, title, idx++);
    ExecSql(dir.File("velmodb.dat"), setup);
    ExecSql(dir.File("NewArbitrage.dat"), ArbitrageVersion(36));
    // Shifts go out in title order: ColC, ColD, ColE, then the CJK titles.
    ToolRun run = RunTool(dir.path(), {}, {Faults({"exec~and name='ColD';"})});
    ExpectFinished(run);
    EXPECT_FALSE(Contains(run.out, "ColD"));
    EXPECT_EQ(QuerySql(dir.File("velmodb.dat"),
                       "select name||'='||idx from LISTCOLUMNS where listid=117 and name in "
                       "('ColA','ColB','委托价格','ColC','ColD','ColE','触发类型','触发条件') "
                       "order by id;"),
              "ColA=0\nColB=1\n委托价格=4\nColC=5\nColD=4\nColE=7\n触发类型=2\n触发条件=3");
}

TEST(InjectedFailures, ArbitrageSettingsSkipRejectedRowsInEveryStage) {
    ScratchDir dir;
    ExecSql(dir.File("velmodb.dat"),
            MainVersion(145) +
                "create table EnsureOrderStrategy(BatchIndex integer,AddTick integer);"
                "insert into EnsureOrderStrategy values(1,5);"
                "create table SYSTEMCONFIGS(ID integer,VALUE,MEMO);"
                "insert into SYSTEMCONFIGS values(58,4,'slip');" +
                kCombinationsRebuilt +
                "insert into ArbitrageInstrumentInfo(CombInstrumentIdentify,InstrumentName,"
                "PriceTick,defaultinsert) values(101,'S1',1,1),(102,'S2',2,2),(103,'S3',3,3);"
                "create table TradeContract(ID integer,ParentId integer,LegIndex,Rate,Direct,"
                "Priority);"
                "insert into TradeContract(ID,ParentId) values(102,101),(103,101),(101,103);"
                "create table arset(name,fomula,ticknum,reorder,slip,useslip,aboveslipmod,"
                "ensureaddtick,SendOrderType);"
                "insert into arset values('S1','F1',11,1,1.5,1,1,1,5),"
                "('S2','F2',12,1,2.5,1,1,1,6),('S3','F3',13,1,3.5,1,1,1,7);");
    ExecSql(dir.File("NewArbitrage.dat"), ArbitrageVersion(36));
    ToolRun run = RunTool(dir.path(), {},
                          {Faults({// stage 3, the second strategy
                                   "exec~where InstrumentName='S2';",
                                   // stage 4, the second combination's total
                                   "exec~where CombInstrumentIdentify=102;",
                                   // stage 5, the third combination
                                   "exec~where CombInstrumentIdentify = 103;"})});
    ExpectFinished(run);
    EXPECT_FALSE(Contains(run.out, "InstrumentName='S2'"));
    EXPECT_FALSE(Contains(run.out, "CombInstrumentIdentify"));
    // 102 keeps the column defaults (add-tick 5, setting 58), its own
    // settings row having been rejected; its slip total is rejected too. The
    // totals of the others use the slip values that stage 3 left: 101 has the
    // legs 102 (4 x 2) and 103 (3.5 x 3), 103 the leg 101 (1.5 x 1). 103's
    // order type stays at the strategy's 7.
    EXPECT_EQ(QuerySql(dir.File("velmodb.dat"),
                       "select CombInstrumentIdentify,fomula,ticknum,slip,SendOrderType from "
                       "ArbitrageInstrumentInfo order by CombInstrumentIdentify;"),
              "101|F1|11|18.5|1\n"
              "102|A-B|5|4.0|2\n"
              "103|F3|13|1.5|7");
}

TEST(InjectedFailures, ColumnDefaultsOfStep145WhenTheirStatementsFail) {
    ScratchDir dir;
    ExecSql(dir.File("velmodb.dat"),
            MainVersion(145) +
                "create table EnsureOrderStrategy(BatchIndex integer,AddTick integer);"
                "insert into EnsureOrderStrategy values(1,5);"
                "create table SYSTEMCONFIGS(ID integer,VALUE,MEMO);"
                "insert into SYSTEMCONFIGS values(58,4,'slip');" +
                kCombinationsRebuilt +
                "insert into ArbitrageInstrumentInfo(CombInstrumentIdentify,InstrumentName,"
                "PriceTick,defaultinsert) values(101,'S1',1,0);");
    ExecSql(dir.File("NewArbitrage.dat"), ArbitrageVersion(36));
    // The tick-count column's formatted statement is rejected: it is silent,
    // and because a batch row was met the fallback is not sent either. The
    // slip query fails, so the slip column falls back to its fixed default.
    ToolRun run = RunTool(dir.path(), {},
                          {Faults({"exec~add ticknum integer default 5;",
                                   "query~FROM SYSTEMCONFIGS where ID = 58"})});
    ExpectFinished(run);
    EXPECT_FALSE(Contains(run.out, "ArbitrageInstrumentInfo add ticknum"));
    EXPECT_FALSE(Contains(run.out, "ArbitrageInstrumentInfo add slip"));
    EXPECT_EQ(QuerySql(dir.File("velmodb.dat"),
                       "select group_concat(name||'='||ifnull(dflt_value,'-')) from "
                       "pragma_table_info('ArbitrageInstrumentInfo') where name in "
                       "('ticknum','slip','reorder');"),
              "reorder=1,slip=3.0");
}

TEST(InjectedFailures, CombinationListKeepsTheEntriesAroundARejectedOne) {
    ScratchDir dir;
    ExecSql(dir.File("velmodb.dat"),
            MainVersion(175) +
                "create table CombInstrumentList(ID integer,ShowIndex integer);"
                "insert into CombInstrumentList values(7,0),(9,1),(11,2);");
    ExecSql(dir.File("NewArbitrage.dat"), ArbitrageVersion(36));
    ToolRun run =
        RunTool(dir.path(), {}, {Faults({"exec~insert into CombInstrumentList values(0,9,1);"})});
    ExpectFinished(run);
    EXPECT_FALSE(Contains(run.out, "values(0,9,1)"));
    EXPECT_EQ(QuerySql(dir.File("velmodb.dat"), "select * from CombInstrumentList;"),
              "0|7|0\n0|11|2");
    EXPECT_EQ(
        QuerySql(dir.File("velmodb.dat"), "select count(*) from _CombInstrumentList_old_20220127;"),
        "3");
}

TEST(InjectedFailures, ArbitrageOrderConversionsKeepTheRowsAroundARejectedOne) {
    ScratchDir dir;
    ExecSql(dir.File("velmodb.dat"), MainVersion(187) + kCombinationTablesAt187);
    ExecSql(dir.File("NewArbitrage.dat"),
            ArbitrageVersion(23) +
                "create table ArOrder(ArId integer,id integer,Offset,LegNum,ValidDate,"
                "InvestorId,Hedge,Hedge1,investor2,AutoOffset,OrderStatusMsg);"
                "insert into ArOrder values(1,10,'0',2,20240101,'A1','1','1','B1',0,'全部触发'),"
                "(2,20,'1',2,20240102,'A2','1','3','B2',0,'已排队'),"
                "(3,30,'0',2,20240103,'A3','1','1','B3',1,'待审核');"
                // Grid-strategy orders as step 26 made them.
                "CREATE TABLE GridStrategyOrder(StrategyOrderId integer PRIMARY KEY,CircleNum "
                "integer,BuyVolue integer,SellVolue integer,LossVolue integer,Offset integer,"
                "PriceType integer,Hedge integer,AccountId varchar(100),Instrument varchar(128),"
                "ArSetName varchar(200),MsgDetail varchar(256),bContinuous integer,nMaxNum "
                "integer);"
                "insert into GridStrategyOrder values(1,1,1,1,1,0,0,49,'acc','IF1','s',' ',0,5),"
                "(2,2,2,2,2,0,0,49,'acc','IF2','s',' ',0,5),"
                "(3,3,3,3,3,0,0,49,'acc','IF3','s',' ',0,5);"
                // Steps 23 and 25 send their rows in batches: the engine
                // itself refuses the first leg of the second order and the
                // status of the third.
                "create table ArOrderLegInfo(ArID integer,OrderID integer,leg integer,"
                "Offset integer,hedge integer,direct integer,investorid varchar(64),"
                "ValidData integer);"
                "create trigger refuseLeg before insert on ArOrderLegInfo when new.ArID=2 and "
                "new.leg=0 begin select raise(abort,'refused'); end;"
                "create trigger refuseStatus before update of OrderStatus on ArOrder when "
                "new.ArId=3 begin select raise(abort,'refused'); end;");
    ToolRun run = RunTool(dir.path(), {},
                          {Faults({// step 28: the second grid-strategy order
                                   "exec~insert into GridStrategyOrder values(2,"})});
    ExpectFinished(run);
    EXPECT_FALSE(Contains(run.out, "ArOrderLegInfo values"));
    EXPECT_FALSE(Contains(run.out, "OrderStatus ="));
    EXPECT_FALSE(Contains(run.out, "GridStrategyOrder values"));
    std::string arbitrage = dir.File("NewArbitrage.dat");
    EXPECT_EQ(QuerySql(arbitrage,
                       "select ArID,OrderID,leg,Offset,hedge,direct,investorid from "
                       "ArOrderLegInfo;"),
              "1|10|0|48|49|1|A1\n"
              "1|10|1|48|49|-1|B1\n"
              "2|20|1|49|51|-1|B2\n"
              "3|30|0|55|49|1|A3\n"
              "3|30|1|55|49|-1|B3");
    EXPECT_EQ(QuerySql(arbitrage, "select OrderStatus from ArOrder order by ArId;"), "48\n51\n0");
    EXPECT_EQ(QuerySql(arbitrage,
                       "select StrategyOrderId,Instrument,TriggerType from "
                       "GridStrategyOrder order by StrategyOrderId;"),
              "1|IF1|0\n3|IF3|0");
    EXPECT_EQ(QuerySql(arbitrage, "select count(*) from _GridStrategyOrder_old_202101229;"), "3");
    EXPECT_EQ(QuerySql(arbitrage, "select ver from verInfo;"), "36");
}

TEST(InjectedFailures, CombinationCopyAndOrderSettingsKeepTheRowsAroundARejectedOne) {
    ScratchDir dir;
    ExecSql(dir.File("velmodb.dat"),
            MainVersion(187) + kCombinationsOfArbitrageStep32 +
                "insert into ArbitrageInstrumentInfo(CombInstrumentIdentify,InstrumentName,"
                "PriceTick,SendOrderType,fomula) values(1,'C1',1,1,'F1'),(2,'C2',1,2,'F2'),"
                "(3,'C3',1,3,'F3');"
                "create table TradeContract(ID INTEGER NOT NULL,ParentId,LegIndex,Rate,Direct,"
                "Priority,ordertype,pricetype,offset,hedge,tick);"
                "insert into TradeContract values(11,1,0,1,1,0,0,0,0,49,0),"
                "(12,1,1,1,-1,0,0,0,0,49,0),(21,2,0,1,1,0,1,2,0,49,3);"
                "create table QuoteContract(ID INTEGER NOT NULL,ParentId,LegIndex,Rate,Direct);"
                "insert into QuoteContract values(11,1,0,1,1),(12,1,1,1,-1);");
    ExecSql(dir.File("NewArbitrage.dat"),
            ArbitrageVersion(32) +
                "create table ArOrder(ArId integer,id integer);"
                "insert into ArOrder values(1,10),(2,20),(3,30);"
                "create table ArOrderLegInfo(ArID integer,OrderID integer,leg integer);"
                "insert into ArOrderLegInfo values(2,20,0);"
                // The order settings go in one update: the engine itself
                // refuses those of combination 3.
                "create trigger refuse before update on ArOrder when new.ArId=3 "
                "begin select raise(abort,'refused'); end;");
    ToolRun run = RunTool(dir.path(), {},
                          {Faults({"exec~insert into ArbitrageInstrumentInfo values(2,",
                                   "exec~insert into TradeContract values(12,"})});
    ExpectFinished(run);
    EXPECT_FALSE(Contains(run.out, "ArbitrageInstrumentInfo values"));
    EXPECT_FALSE(Contains(run.out, "where ArId="));
    std::string arbitrage = dir.File("NewArbitrage.dat");
    EXPECT_EQ(QuerySql(arbitrage, "select CombInstrumentIdentify from ArbitrageInstrumentInfo;"),
              "1\n3");
    EXPECT_EQ(QuerySql(arbitrage, "select ID from TradeContract;"), "11\n21");
    EXPECT_EQ(QuerySql(arbitrage, "select ID from QuoteContract;"), "11\n12");
    EXPECT_EQ(QuerySql(arbitrage,
                       "select ArId,SendOrderType,InstrumentType,fomula from ArOrder "
                       "order by ArId;"),
              "1|1|3|F1\n2|2|6|F2\n3|0|0|");
    EXPECT_EQ(QuerySql(arbitrage, "select PriceType,ContractTick,OrderType from ArOrderLegInfo;"),
              "2|3|1");
}

// Where the transaction statements fail, the rows still go in one by one:
// neither the steps nor the conversions depend on the bracket.
TEST(InjectedFailures, RejectedTransactionStatementsLoseNoRow) {
    ScratchDir dir;
    std::string setup = MainVersion(92) + kListColumns + kCombinationTablesAt141;
    int idx = 0;
    for (const char* title : {"ColA", "委托价格", "ColB"}) setup += ListColumn(117, title, idx++);
    setup +=
        "create table CombInstrumentList(ID integer,ShowIndex integer);"
        "insert into CombInstrumentList values(7,0),(9,1);";
    ExecSql(dir.File("velmodb.dat"), setup);
    ExecSql(dir.File("NewArbitrage.dat"),
            ArbitrageVersion(23) +
                "create table ArOrder(ArId integer,id integer,Offset,LegNum,ValidDate,"
                "InvestorId,Hedge,Hedge1,investor2,AutoOffset,OrderStatusMsg);"
                "insert into ArOrder values(1,10,'0',2,1,'A','1','1','B',0,'x');");
    ToolRun run =
        RunTool(dir.path(), {}, {Faults({"exec~Begin Transaction;", "exec~Commit Transaction;"})});
    ExpectFinished(run);
    EXPECT_FALSE(Contains(run.out, "Transaction"));
    std::string main = dir.File("velmodb.dat");
    EXPECT_EQ(QuerySql(main,
                       "select name||'='||idx from LISTCOLUMNS where listid=117 and name in "
                       "('ColA','委托价格','ColB','触发类型','触发条件') order by id;"),
              "ColA=0\n委托价格=3\nColB=4\n触发类型=1\n触发条件=2");
    EXPECT_EQ(QuerySql(main, "select * from CombInstrumentList;"), "0|7|0\n0|9|1");
    EXPECT_EQ(QuerySql(main, "select dbversion from verinfo;"), "187");
    std::string arbitrage = dir.File("NewArbitrage.dat");
    EXPECT_EQ(QuerySql(arbitrage, "select count(*) from ArOrderLegInfo;"), "2");
    EXPECT_EQ(QuerySql(arbitrage, "select OrderStatus from ArOrder;"), "53");
    EXPECT_EQ(QuerySql(arbitrage, "select ver from verInfo;"), "36");
}

// A commit that the engine refuses (another process holding the file does
// this) would leave the transaction open, and closing the database would
// undo everything after it. The step is rolled back at once and reported,
// no later stamp is written, and the next run repeats the step.
TEST(InjectedFailures, RefusedCommitIsRepairedByTheNextRun) {
    ScratchDir dir;
    std::string main = dir.File("velmodb.dat");
    ExecSql(main, MainVersion(175) +
                      "create table CombInstrumentList(ID integer,ShowIndex integer);"
                      "insert into CombInstrumentList values(7,0),(9,1);");
    ExecSql(dir.File("NewArbitrage.dat"), ArbitrageVersion(36));
    ToolRun refused = RunTool(dir.path(), {}, {Faults({"exec~Commit Transaction;"})});
    // The step did not land: the ladder stops there (exit 4), so that no
    // later step lands without its stamp and runs twice.
    EXPECT_EQ(refused.exitCode, 4) << refused.err;
    EXPECT_TRUE(Contains(refused.out, "\n Execute sql fail: [Commit Transaction;]"));
    EXPECT_TRUE(Contains(refused.out, "Save db version fail.Execute Finished!"));
    EXPECT_EQ(QuerySql(main, "select dbversion from verinfo;"), "175");
    EXPECT_EQ(QuerySql(main, "select * from CombInstrumentList;"), "7|0\n9|1");
    EXPECT_EQ(QuerySql(main, "select count(*) from sqlite_master where name like '%_old_%';"), "0");

    ToolRun again = RunTool(dir.path(), {});
    ExpectFinished(again);
    EXPECT_EQ(QuerySql(main, "select * from CombInstrumentList;"), "0|7|0\n0|9|1");
    EXPECT_EQ(QuerySql(main, "select count(*) from ARINSTRUMENTGROUP;"), "1");
    EXPECT_EQ(QuerySql(main, "select dbversion from verinfo;"), "187");
}

// Entries that do not parse are named on stderr instead of silently
// injecting nothing; open= matches whole file names only; kill~ ends the
// process before its statement reaches the file.
TEST(InjectedFailures, FaultEntriesAsTheLibraryReadsThem) {
    ScratchDir dir;
    ExecSql(dir.File("velmodb.dat"), MainVersion(186));
    ExecSql(dir.File("NewArbitrage.dat"), ArbitrageVersion(35));
    ToolRun run = RunTool(dir.path(), {},
                          {Faults({"exec#0", "query#x", "exec~", "bogus", "open=dat",
                                   "open=Arbitrage.dat", "kill~update verInfo set ver=36"})});
    EXPECT_EQ(run.exitCode, 128 + 9);
    for (const char* entry : {"exec#0", "query#x", "exec~", "bogus"})
        EXPECT_TRUE(Contains(run.err, std::string("): ") + entry + "\n")) << run.err;
    EXPECT_FALSE(Contains(run.err, "open=")) << run.err;
    // Both files opened; the main stamp went in, the arbitrage one did not.
    EXPECT_EQ(QuerySql(dir.File("velmodb.dat"), "select dbversion from verinfo;"), "187");
    EXPECT_EQ(QuerySql(dir.File("NewArbitrage.dat"), "select ver from verInfo;"), "35");
}

}  // namespace

// Arbitrage steps 23, 25 and 32 send their rows in batches. On every fixture
// the batches must leave both files exactly as the rows sent one by one do,
// print the same and end with the same summary, refused rows included,
// whatever conflict clauses and triggers the tables they write carry; and a
// table that answers a row by ending the step's transaction stops the
// ladder there, with nothing of the step left behind, however often it runs.
#include "ladder/bulk_apply.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "arbdb/ladder.h"
#include "arbdb/steps.h"
#include "driver/summary.h"
#include "support/database_content.h"
#include "support/recording_database.h"
#include "support/test_support.h"

namespace {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

// The orders as the arbitrage ladder finds them at step 23, with the index
// of step 21. No key: a pair (ArId, id) may be stored twice.
const char* const kOrders =
    "create table verInfo(idx integer PRIMARY KEY,ver integer);"
    "insert into verInfo values(0,23);"
    "create table ArOrder(ArId integer,id integer,Offset varchar(10),LegNum integer,"
    "ValidDate integer,InvestorId varchar(20),Hedge varchar(10),Hedge1 varchar(10),"
    "investor2 varchar(20),AutoOffset integer default 0,OrderStatusMsg varchar(100));"
    "CREATE INDEX ArOrderIndex ON ArOrder (id,ArId,InvestorId,investor2);";

const char* const kOrderColumns =
    "insert into ArOrder(ArId,id,Offset,LegNum,ValidDate,InvestorId,Hedge,Hedge1,investor2,"
    "AutoOffset,OrderStatusMsg) values";

// The main database, current, with its combination tables in the layout
// that arbitrage step 32 copies.
std::string MainTables() {
    std::string sql =
        "create table verinfo(dbversion integer, productver text);"
        "insert into verinfo values(187,'X');";
    StepRange steps = ArbitrageSteps();
    for (std::size_t i = 0; i < steps.count; ++i)
        if (steps.steps[i].number == 32)
            for (std::size_t row = 0; row < 3; ++row)
                sql += RowStatement(steps.steps[i].rows.begin()[row]);
    return sql;
}

// A text of `length` bytes with quotes and GBK bytes, its quotes doubled
// for a statement.
std::string LongText(std::size_t length) {
    std::string text = "O''Neil ''''";
    while (text.size() < length) text += "委托价格''";
    return text;
}

// Orders 1 to `count` of combinations 1 to 7, with the sample's status
// texts, as one insert built by the engine.
std::string ManyOrders(int count) {
    return "with recursive n(i) as (select 1 union all select i+1 from n where i<" +
           std::to_string(count) +
           ") insert into ArOrder(ArId,id,Offset,LegNum,ValidDate,InvestorId,Hedge,Hedge1,"
           "investor2,AutoOffset,OrderStatusMsg) select i%7+1,i,i%5,2,20240101+i%3,'I'||i,"
           "char(48+i%3),'1','J''s',i%4=0,case i%4 when 0 then '全部触发' when 1 then '已排队' "
           "when 2 then '待审核' else 'x' end from n;";
}

std::string Combinations() {
    return "insert into ArbitrageInstrumentInfo(CombInstrumentIdentify,SendOrderType,MainLeg,"
           "reorder,slip,useslip,aboveslipmod,ensureaddtick,cmbsource,defaultinsert,fomula) "
           "values(1,1,1,1,1.234567,1,1,2,3,0,'A-B''s'),(2,4,0,0,0.5,0,0,0,1,2,'跨期'),"
           "(3,9,0,0,2,0,0,0,1,2,NULL),(4,0,0,0,0,0,0,0,0,1,''),"
           // A combination without orders.
           "(50,2,1,1,1,1,1,1,1,0,'none');"
           "insert into ArbitrageInstrumentInfo(CombInstrumentIdentify) values(5);"
           "insert into TradeContract(ID,ParentId,LegIndex,Rate,ordertype,pricetype,tick) values"
           "(10,1,0,1.0,1,2,3),(11,1,1,2.5,0,0,1),(12,2,0,3.25,1,1,1),(13,99,0,1,1,1,1),"
           // The same leg twice: the second one's settings are what the
           // leg records keep.
           "(14,3,0,1,1,1,1),(15,3,0,4,2,2,2),"
           "(16,NULL,NULL,NULL,NULL,NULL,NULL);";
}

struct Fixture {
    const char* name;
    std::string arbitrage;
    std::string main;
};

std::vector<Fixture> Fixtures() {
    std::string longText = LongText(3000);
    return {
        {"no orders, no combinations", kOrders, MainTables()},
        {"quotes, GBK, NULLs, long texts",
         std::string(kOrders) + kOrderColumns +
             "(1,1,'0',2,20240101,'8001','1','3','O''Neil',0,'全部触发'),"
             "(1,2,'委',2,20240101,'''','\xB7\xA2','',NULL,1,'已排队'),"
             "(2,3,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL),"
             "(NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL),"
             "(0,0,'1',2,1,'" +
             longText + "','1','1','" + longText + "',0,'" + longText +
             "'),"
             "(3,4,'\x81',2,1,'a%sb%n','\xFF','\x80','x''''y',2,'待审核');",
         MainTables() + Combinations() + "update ArbitrageInstrumentInfo set fomula='" + longText +
             "' where CombInstrumentIdentify=4;"},
        // The same order stored three times with other statuses: every copy
        // keeps the last one's status, across the bounds of a batch too.
        {"duplicate orders over several batches",
         std::string(kOrders) + ManyOrders(2500) + kOrderColumns +
             "(2,7,'0',2,1,'A','1','1','B',0,'已排队'),(2,7,'1',2,1,'A','1','1','B',0,'x'),"
             "(2,7,'0',2,1,'A','1','1','B',0,'部分触发');" +
             "insert into ArOrder select * from ArOrder where id between 999 and 1001;",
         MainTables() + Combinations()},
        // Rows the engine refuses go without their neighbours, and are
        // counted as when each row is its own statement.
        {"refused rows",
         std::string(kOrders) + ManyOrders(1200) +
             "create table ArOrderLegInfo(ArID integer,OrderID integer,leg integer,"
             "Offset integer,hedge integer,direct integer,investorid varchar(64),"
             "ValidData integer);"
             "create trigger refuseLeg before insert on ArOrderLegInfo when new.OrderID in "
             "(5,1100) and new.leg=1 begin select raise(abort,'refused'); end;"
             "create trigger refuseStatus before update of OrderStatus on ArOrder when "
             "new.id=700 begin select raise(abort,'refused'); end;"
             "create trigger refuseSettings before update of fomula on ArOrder when "
             "new.ArId=2 begin select raise(abort,'refused'); end;",
         MainTables() + Combinations()},
    };
}

struct Upgrade {
    Content arbitrage;
    Content main;
    std::string out;
    std::string summary;
    std::vector<std::string> executed;
    int stopCode = 0;
    int stopStep = -1;
};

// One run of the arbitrage ladder on the pair in `dir`.
Upgrade RunLadder(const ScratchDir& dir, bool bulk) {
    Database* arbitrage = OpenDatabase(dir.File("NewArbitrage.dat"));
    Database* main = OpenDatabase(dir.File("velmodb.dat"));
    Upgrade upgrade;
    {
        RecordingProxy proxy(arbitrage);
        LadderRun run = MakeRun(main, &proxy);
        SetBulkDelivery(bulk);
        CaptureStdout();
        FileOpening opening;
        opening.existed = true;
        opening.opened = true;
        ArbitrageLadderOutcome ladder = RunArbitrageLadder(run, true);
        upgrade.out = GetCapturedStdout();
        SetBulkDelivery(true);
        upgrade.summary =
            ArbitrageSummaryLine(ArbitrageOutcomeOf(run.arbitrage, opening, ladder), "velmodb.dat");
        upgrade.executed = proxy.executed;
        upgrade.stopCode = run.arbitrage.stop.code;
        upgrade.stopStep = run.arbitrage.stop.step;
    }
    arbitrage->Close();
    main->Close();
    upgrade.arbitrage = ContentOf(dir.File("NewArbitrage.dat"));
    upgrade.main = ContentOf(dir.File("velmodb.dat"));
    return upgrade;
}

Upgrade RunOnCopy(const Fixture& fixture, bool bulk) {
    ScratchDir dir;
    ExecSql(dir.File("NewArbitrage.dat"), fixture.arbitrage);
    ExecSql(dir.File("velmodb.dat"), fixture.main);
    return RunLadder(dir, bulk);
}

bool SentInBulk(const std::vector<std::string>& executed, const std::string& head) {
    for (const std::string& sql : executed)
        if (sql.compare(0, head.size(), head) == 0 && sql.find("),(") != std::string::npos)
            return true;
    return false;
}

TEST(BulkApply, BatchesLeaveWhatTheRowsOneByOneLeave) {
    for (const Fixture& fixture : Fixtures()) {
        SCOPED_TRACE(fixture.name);
        Upgrade rowByRow = RunOnCopy(fixture, false);
        Upgrade bulk = RunOnCopy(fixture, true);
        ExpectSameContent(bulk.arbitrage, rowByRow.arbitrage, "NewArbitrage.dat");
        ExpectSameContent(bulk.main, rowByRow.main, "velmodb.dat");
        EXPECT_EQ(bulk.out, rowByRow.out);
        EXPECT_EQ(bulk.summary, rowByRow.summary);
        EXPECT_NE(rowByRow.arbitrage.count("ArOrderLegInfo"), 0u);
        if (rowByRow.arbitrage["ArOrder"].size() > 2) {
            // The batches did go out as such.
            EXPECT_TRUE(SentInBulk(bulk.executed, "insert into ArOrderLegInfo values"));
            EXPECT_TRUE(SentInBulk(bulk.executed, "update ArOrder set OrderStatus"));
            EXPECT_TRUE(SentInBulk(bulk.executed, "insert into temp.dbupgrade_order_settings"));
            EXPECT_TRUE(SentInBulk(bulk.executed, "insert into temp.dbupgrade_leg_settings"));
        }
    }
}

// The refused rows are those refused one by one: a summary that counts them
// alike could still hide other rows; the fixture's own count shows it.
TEST(BulkApply, RefusedRowsAreCountedOnceEach) {
    for (const Fixture& fixture : Fixtures()) {
        if (std::string(fixture.name) != "refused rows") continue;
        Upgrade bulk = RunOnCopy(fixture, true);
        // Two legs, one status, and the settings of combination 2's orders
        // (one statement), beside the ladder's own refusals.
        EXPECT_NE(bulk.summary.find("(4 of them inside data conversions,"), std::string::npos)
            << bulk.summary;
    }
}

}  // namespace

namespace {

const char* const kLegTable =
    "create table ArOrderLegInfo(ArID integer,OrderID integer,leg integer,Offset integer,"
    "hedge integer,direct integer,investorid varchar(64),ValidData integer";

// Every row the conversions write, logged by the tables' own triggers: a
// refused batch that kept part of itself shows as rows logged twice.
const char* const kAudit =
    "create table audit(what, id, leg);"
    "create trigger auditLeg after insert on ArOrderLegInfo begin insert into audit "
    "values('leg',new.OrderID,new.leg); end;"
    "create trigger auditStatus after update of OrderStatus on ArOrder begin insert into audit "
    "values('status',new.id,NULL); end;"
    "create trigger auditSettings after update of fomula on ArOrder begin insert into audit "
    "values('settings',new.id,NULL); end;"
    "create trigger auditLegSettings after update of Rate on ArOrderLegInfo begin insert into "
    "audit values('leg settings',new.OrderID,new.leg); end;";

std::string Raise(const std::string& kind) {
    return kind == "ignore" ? "raise(ignore)" : "raise(" + kind + ",'refused')";
}

// Triggers that answer chosen rows of steps 23, 25 and 32 with `kind`.
std::string RefusingTriggers(const std::string& kind, bool legs, bool status, bool settings,
                             bool copy) {
    std::string sql;
    if (legs)
        sql +=
            "create trigger r1 before insert on ArOrderLegInfo when new.OrderID in (5,1100) "
            "and new.leg=1 begin select " +
            Raise(kind) + "; end;";
    if (status)
        sql +=
            "create trigger r2 before update of OrderStatus on ArOrder when new.id in "
            "(700,701) begin select " +
            Raise(kind) + "; end;";
    if (settings)
        sql +=
            "create trigger r3 before update of fomula on ArOrder when new.ArId=2 begin "
            "select " +
            Raise(kind) +
            "; end;"
            "create trigger r4 before update of Rate on ArOrderLegInfo when new.ArID=3 "
            "begin select " +
            Raise(kind) + "; end;";
    if (copy)
        sql +=
            "create table TradeContract ( ID INTEGER  NOT NULL, ParentId INTEGER  NULL, "
            "LegIndex INTEGER  NULL, Rate FLOAT  NULL, Direct INTEGER  NULL, Priority INTEGER "
            " NULL, ordertype integer default 0, pricetype integer default 0, offset integer "
            "default 0, hedge integer default 49, tick integer default 0);"
            "create trigger r5 before insert on TradeContract when new.ID=12 begin select " +
            Raise(kind) + "; end;";
    return sql;
}

struct RefusingFixture {
    std::string name;
    std::string arbitrage;
    int stopsAt;  // 0: the ladder runs to its end
};

std::vector<RefusingFixture> RefusingFixtures() {
    const std::string orders = std::string(kOrders) + ManyOrders(1200);
    // The same order stored twice over: its leg records meet a key.
    const std::string twice =
        "insert into ArOrder select * from ArOrder where id between 999 "
        "and 1001;";
    std::vector<RefusingFixture> fixtures;
    for (const char* kind : {"fail", "abort", "ignore"}) {
        fixtures.push_back(
            {std::string("trigger raise(") + kind + ")",
             orders + kLegTable + ");" + kAudit + RefusingTriggers(kind, true, true, true, true),
             0});
    }
    for (const char* clause : {"fail", "abort", "ignore", "replace", "rollback"}) {
        fixtures.push_back({std::string("legs on conflict ") + clause,
                            orders + twice + kLegTable + ",unique(ArID,OrderID,leg) on conflict " +
                                clause + ");" + kAudit,
                            std::string(clause) == "rollback" ? 23 : 0});
    }
    // Each place where a row can end the step's transaction, on its own.
    const struct {
        const char* name;
        bool legs, status, settings, copy;
        int step;
    } rollbacks[] = {
        {"leg", true, false, false, false, 23},
        {"status", false, true, false, false, 25},
        {"settings", false, false, true, false, 32},
        {"copied leg", false, false, false, true, 32},
    };
    for (const auto& r : rollbacks)
        fixtures.push_back({std::string(r.name) + " trigger raise(rollback)",
                            orders + kLegTable + ");" + kAudit +
                                RefusingTriggers("rollback", r.legs, r.status, r.settings, r.copy),
                            r.step});
    return fixtures;
}

TEST(BulkApply, EqualToRowByRowWhateverTheConflictClausesAndTriggers) {
    for (const RefusingFixture& fixture : RefusingFixtures()) {
        SCOPED_TRACE(fixture.name);
        ScratchDir bulkDir;
        ScratchDir rowDir;
        for (const ScratchDir* dir : {&bulkDir, &rowDir}) {
            ExecSql(dir->File("NewArbitrage.dat"), fixture.arbitrage);
            ExecSql(dir->File("velmodb.dat"), MainTables() + Combinations());
        }
        Upgrade bulk = RunLadder(bulkDir, true);
        Upgrade rowByRow = RunLadder(rowDir, false);
        ExpectSameContent(bulk.arbitrage, rowByRow.arbitrage, "NewArbitrage.dat");
        EXPECT_EQ(bulk.out, rowByRow.out);
        if (fixture.stopsAt == 0) {
            EXPECT_EQ(bulk.summary, rowByRow.summary);
            EXPECT_EQ(bulk.stopCode, 0) << bulk.summary;
            EXPECT_NE(bulk.summary.find("version 23 -> 36"), std::string::npos) << bulk.summary;
            continue;
        }
        // The step is undone as a whole and the ladder ends there; a second
        // run meets the same and leaves the file as the first one did. (A
        // batch does not know which of its rows the table answered so: the
        // refused rows are counted only row by row.)
        EXPECT_EQ(bulk.stopCode, 516) << bulk.summary;
        EXPECT_EQ(bulk.stopStep, fixture.stopsAt);
        EXPECT_EQ(QuerySql(bulkDir.File("NewArbitrage.dat"), "select ver from verInfo;"),
                  std::to_string(fixture.stopsAt));
        EXPECT_NE(bulk.summary.find("the database undid the step"), std::string::npos)
            << bulk.summary;
        for (bool mode : {true, false}) {
            Upgrade again = RunLadder(mode ? bulkDir : rowDir, mode);
            ExpectSameContent(again.arbitrage, bulk.arbitrage, "NewArbitrage.dat, run again");
            EXPECT_EQ(again.stopCode, 516);
        }
    }
}

}  // namespace

// The real main ladder on a small main database whose layout tables have the
// shapes an old terminal release left: steps run in-process, one range at a
// time or the whole ladder from a starting version.
#include <gtest/gtest.h>

#include <string>

#include "data/combination_layouts.h"
#include "maindb/ladder.h"
#include "support/test_support.h"

namespace {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

// The layout and settings tables before step 58 gives LISTS its RowHeight.
const char* const kLayoutTables =
    "create table verinfo(dbversion integer,productver text);"
    "insert into verinfo values(31,'T');"
    "create table LISTS(ID integer,c2,c3,NAME,c5,c6,c7,c8,c9,c10,c11,c12,c13,c14,weight,c16,c17,"
    "c18,c19,c20,c21,c22,c23);"
    "create table LISTCOLUMNS(id integer primary key,LISTID,NAME,c3,c4,FONT,c6,c7,IDX,ISVISIBLE,"
    "c10,c11,c12);"
    "create table PANESCONFIG(ID,NAME,c3,c4,c5,c6);"
    "create table SYSTEMCONFIGS(ID,VALUE,MEMO);"
    "create table CONFIGITEMS(ID,name);"
    "create table TABLEUPDATETIME(id,date,text);"
    "create table FOCUSROWSTYLE(ID,c2,c3);"
    "create table COOKIEDATA(id integer primary key,c2,c3,c4,c5);";

// The insert names no columns, so the thirteen values have to follow the order of LISTCOLUMNS; the
// NULL id lets SQLite number the row. The name goes between the quotes as it is, so a caller must
// double a quote inside it.
std::string Column(int listId, const std::string& name, int idx) {
    return "insert into LISTCOLUMNS values(NULL," + std::to_string(listId) + ",'" + name +
           "',3289650,6579300,'黑体',20,100," + std::to_string(idx) + ",1,0,0,0);";
}

// List 117 as step 92 finds it: columns 0 to 24, "委托价格" at 10.
std::string List117AtStep92() {
    std::string sql;
    for (int i = 0; i < 25; ++i)
        sql += Column(117, i == 10 ? "委托价格" : "C" + std::to_string(i), i);
    return sql;
}

// One scratch database with an open run on it. The steps work through run_, while Query goes by
// the file's path and so reads what they left in the file.
class MainDatabase {
public:
    // dir_ has to be declared before file_, because members are built in declaration order and
    // file_ takes its path from dir_. The setup follows kLayoutTables in one script: it may fill
    // those tables but cannot create them a second time.
    explicit MainDatabase(const std::string& setup) : file_(dir_.File("velmodb.dat")) {
        ExecSql(file_, std::string(kLayoutTables) + setup);
        run_ = MakeRun(OpenDatabase(file_), nullptr);
    }
    // Closes the handle while dir_ still exists, as members are destroyed after this body.
    ~MainDatabase() { run_.main.handle->Close(); }

    // Runs the steps numbered `from` to `to`, in run order; returns what they
    // printed.
    std::string RunSteps(int from, int to) {
        CaptureStdout();
        // The list gives the order and the numbers merely filter it: a step outside the range is
        // passed over even when it stands between two inside. The version stored in verinfo plays
        // no part in the choice.
        for (const Step* step : MainStepsInRunOrder())
            if (step->number >= from && step->number <= to) RunStep(*step, run_, run_.main);
        return GetCapturedStdout();
    }
    // The caller's starting version counts here, whatever verinfo holds: kLayoutTables stores 31,
    // and the test from 141 still starts at 141. The int handed to the callback is dropped.
    std::string RunLadder(int startVersion) {
        CaptureStdout();
        RunMainLadder(startVersion, run_, [](int) {});
        return GetCapturedStdout();
    }
    std::string Query(const std::string& sql) const { return QuerySql(file_, sql); }

private:
    ScratchDir dir_;
    std::string file_;
    LadderRun run_;
};

// Stops before the list number, which the caller appends with a semicolon. A list of n columns is
// gapless when this gives n|n|0|n-1: a repeated IDX makes the second figure smaller than the
// first, and a hole pushes the maximum past n-1.
const char* const kShape =
    "select count(*),count(distinct IDX),min(IDX),max(IDX) from LISTCOLUMNS where LISTID=";

TEST(MainSteps, List114HoldsItsColumnsAfterSteps130And137) {
    // A stale column that the list's rebuild at step 130 must drop.
    MainDatabase db(Column(114, "旧列", 0));
    // Had the stale row survived beside the 15 new ones, it would share IDX 0 with the new first
    // column and the shape would read 16|15|0|14.
    db.RunSteps(31, 130);
    EXPECT_EQ(db.Query(std::string(kShape) + "114;"), "15|15|0|14");
    EXPECT_EQ(db.Query("select count(*) from LISTCOLUMNS where LISTID=114 and NAME='旧列';"), "0");
    db.RunSteps(131, 137);
    EXPECT_EQ(db.Query(std::string(kShape) + "114;"), "16|16|0|15");
    EXPECT_EQ(db.Query("select NAME from LISTCOLUMNS where LISTID=114 and IDX=15;"), "合约名");
}

TEST(MainSteps, List117StaysGaplessThroughSteps92To111) {
    MainDatabase db(List117AtStep92());
    db.RunSteps(92, 111);
    // 25 columns grow to 30. Two of the new ones go in before "委托价格", which moves from 10 to 12,
    // so the columns behind it have to shift too or the distinct count falls below 30.
    EXPECT_EQ(db.Query(std::string(kShape) + "117;"), "30|30|0|29");
    EXPECT_EQ(db.Query("select NAME from LISTCOLUMNS where LISTID=117 and IDX between 10 and 12 "
                       "order by IDX;"),
              "触发类型\n触发条件\n委托价格");
}

// A run after one that moved the tables aside and then stopped: the renames
// fail, and each rebuild still creates its table and refills it.
TEST(MainSteps, RebuildWhoseRenameFailsStillCreatesAndCopies) {
    struct Case {
        int step;
        std::string setup;
        std::string printed;
        std::string check;
        std::string rows;
    } cases[] = {
        {176,
         "create table _INSTRUMENTGROUP_old_20220221(ID,GROUPNAME,KEYCODE);"
         "insert into _INSTRUMENTGROUP_old_20220221 values(1,'自选',0),(2,'b',5);",
         "\n Execute sql fail: [ALTER TABLE INSTRUMENTGROUP RENAME TO "
         "_INSTRUMENTGROUP_old_20220221;]",
         "select * from INSTRUMENTGROUP order by ID;", "1|自选|0\n2|b|5"},
        {149,
         "create table _BatchOrderDefaultData_old_20210531(GeneralOrderEffective,"
         "GeneralOrderRate,CommonOrderEffective,CommonOrderRate,Dropped);"
         "insert into _BatchOrderDefaultData_old_20210531 values(1,0.5,0,0.25,9);"
         "create table _BatchOrderGroupDetail_old_20210531(GroupId,BrokerId,InvestorId,"
         "GeneralOrderEffective,GeneralOrderRate,CommonOrderEffective,CommonOrderRate,SubIndex);"
         "insert into _BatchOrderGroupDetail_old_20210531 values(3,'9999','A1',1,0.5,0,0.25,2);",
         "\n Execute sql fail: [ALTER TABLE BatchOrderDefaultData RENAME TO "
         "_BatchOrderDefaultData_old_20210531;]"
         "\n Execute sql fail: [ALTER TABLE BatchOrderGroupDetail RENAME TO "
         "_BatchOrderGroupDetail_old_20210531;]",
         "select * from BatchOrderDefaultData;", "1|0.5|0|0.25"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        // The setups create the moved-aside tables and not the ones the step wants to rename,
        // which is why the renames fail. In case 149 the old table has a fifth column, Dropped,
        // holding 9; the expected row 1|0.5|0|0.25 shows that the copy leaves it behind.
        MainDatabase db(c.setup);
        // The output is compared whole, so this also says that the create and the copy after a
        // failed rename report nothing.
        EXPECT_EQ(db.RunSteps(c.step, c.step), c.printed);
        EXPECT_EQ(db.Query(c.check), c.rows);
        if (c.step == 149) {
            EXPECT_EQ(db.Query("select * from BatchOrderGroupDetail;"), "3|9999|A1|1|0.5|0|0.25|2");
        }
    }
}

TEST(MainSteps, FailedRowIsReportedWithItsOwnMessageAndTheStepGoesOn) {
    // Step 175 on a database where the combination list was already moved
    // aside and the group table exists without its default group.
    MainDatabase db(
        "create table _CombInstrumentList_old_20220127(ID integer,ShowIndex integer);"
        "insert into _CombInstrumentList_old_20220127 values(7,0),(9,1);"
        "create table ARINSTRUMENTGROUP(ID INTEGER PRIMARY KEY,GROUPNAME NVARCHAR(256),"
        "KEYCODE INTEGER);");
    EXPECT_EQ(db.RunSteps(175, 175),
              "\n Execute sql fail: [ALTER TABLE CombInstrumentList RENAME TO "
              "_CombInstrumentList_old_20220127;]"
              "\n Execute Sql fail: [CREATE TABLE ARINSTRUMENTGROUP(ID INTEGER PRIMARY "
              "KEY,GROUPNAME NVARCHAR(256),KEYCODE INTEGER);]");
    // The old rows have two values and the new ones three: a group 0 is put in front, the id of
    // the default group checked next, so 7,0 becomes 0|7|0.
    EXPECT_EQ(db.Query("select * from CombInstrumentList order by rowid;"), "0|7|0\n0|9|1");
    EXPECT_EQ(db.Query("select * from ARINSTRUMENTGROUP;"), "0|默认|0");
}

TEST(MainLadderRun, From31LeavesList114WithItsAliasColumn) {
    MainDatabase db(Column(114, "旧列", 0));
    std::string printed = db.RunLadder(31);
    // 17 is the length of the closing text, so nothing may follow it, not even a line end. With
    // fewer characters printed the start position wraps round and substr throws, which fails the
    // test as well.
    EXPECT_EQ(printed.substr(printed.size() - 17), "Execute Finished!");
    EXPECT_EQ(db.Query(std::string(kShape) + "114;"), "17|17|0|16");
    EXPECT_EQ(db.Query("select NAME from LISTCOLUMNS where LISTID=114 and IDX=16;"), "账户别名");
    EXPECT_EQ(db.Query("select dbversion from verinfo;"), "187");
}

// The combination tables as version 141 holds them, with two combinations:
// 1 with legs 11 and 12, 2 without legs.
const std::string kCombinationTablesAt141 =
    kCombinationsAt141 +
    "insert into ArbitrageInstrumentInfo values"
    "(1,'SP a&b','价差''1','X','p',1,2,2,1,'0',10,0,0,0,2),"
    "(2,'SP c&d','lonely','X','p',1,2,2,1,'0',10,0,0,0,1),"
    "(11,'a','a','X','p',0,1,1,0.5,'0',10,0,0,0,0),"
    "(12,'b','b','X','p',0,1,1,0.5,'0',10,0,0,0,0);"
    "create table TradeContract(ID integer,ParentId integer,InstrumentID varchar(64));"
    "insert into TradeContract values(11,1,'a'),(12,1,'b');"
    "create table arset(ID integer,name varchar(50),fomula varchar(100),"
    "firstinstrument varchar(50),secondinstrument varchar(50),ratio varchar(20),"
    "ticknum integer,mainleg integer,reorder integer,slip double,useslip integer);"
    "insert into arset values(1,'价差''1','2*A-B','a','b','2:1',4,0,0,6.5,0);"
    "create table EnsureOrderStrategy(BatchIndex integer,AddTick integer);"
    "insert into EnsureOrderStrategy values(1,3),(2,8);"
    "insert into SYSTEMCONFIGS values(58,2,'');"
    "create table CombInstrumentList(ID integer,ShowIndex integer);"
    "insert into CombInstrumentList values(2,0),(1,1);";

TEST(MainLadderRun, From141CarriesCombinationSettingsThroughTheRebuilds) {
    // Combination 1 shares its name, quote included, with the arset row and ends with that row's
    // 2*A-B and ticknum 4; 2 has no such row and ends with A-B and 3. The arset slip of 6.5 does
    // not survive: 1 ends with the total over its legs.
    MainDatabase db(kCombinationTablesAt141);
    std::string printed = db.RunLadder(141);
    EXPECT_EQ(printed.rfind("软件正在操作,请勿关闭!\n", 0), 0u);
    EXPECT_EQ(printed.find("Save db version fail."), std::string::npos);
    EXPECT_EQ(printed.substr(printed.size() - 17), "Execute Finished!");
    EXPECT_EQ(db.Query("select dbversion from verinfo;"), "187");

    // Legs 11 and 12 have no legs of their own and have slip 2 (setting 58)
    // when the totals are taken: 1 gets 2*0.5 + 2*0.5.
    EXPECT_EQ(db.Query("select CombInstrumentIdentify,fomula,ticknum,reorder,slip,useslip,"
                       "SendOrderType,cmbsource from ArbitrageInstrumentInfo "
                       "order by CombInstrumentIdentify;"),
              "1|2*A-B|4|0|2.0|0|2|1\n"
              "2|A-B|3|1|0.0|1|1|1\n"
              "11|A-B|3|1|0.0|1|0|0\n"
              "12|A-B|3|1|0.0|1|0|0");
    // Sorting by rowid shows that the rows keep their old order through the rebuild, 2 before 1,
    // along with their ShowIndex.
    EXPECT_EQ(db.Query("select GroupID,ID,ShowIndex from CombInstrumentList order by rowid;"),
              "0|2|0\n0|1|1");
    EXPECT_EQ(db.Query("select * from ARINSTRUMENTGROUP;"), "0|默认|0");
}

}  // namespace

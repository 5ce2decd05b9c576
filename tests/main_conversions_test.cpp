// The main database's conversions on small real databases: list 117's trigger
// columns (step 92), the arbitrage settings (step 145) and the combination
// groups (step 175).
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "data/combination_layouts.h"
#include "maindb/conversions.h"
#include "support/recording_database.h"
#include "support/test_support.h"

namespace {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

// A main database file built from `setup`, opened through the stand-in
// library behind a tap.
class MainFile {
public:
    // The comma expression runs the setup through a connection by path before the database is
    // opened, so every test starts from a finished schema. Because the setup does not pass through
    // the tap, none of its statements show up in sent().
    explicit MainFile(const std::string& setup)
        : file_(dir_.File("velmodb.dat")),
          db_((ExecSql(file_, setup), OpenDatabase(file_))),
          tap_(db_) {
        // The run is given the address of tap_, not db_, which is how the conversion's own
        // statements get recorded. It also means run_ depends on this object staying where it is,
        // so a MainFile must not be moved or copied into another place.
        run_ = MakeRun(&tap_, nullptr);
    }
    // The body runs before any member is destroyed, so the database is closed while dir_ and the
    // file in it still exist.
    ~MainFile() { db_->Close(); }

    LadderRun& handles() { return run_; }
    // Reads through the file path and not through the tap, so a check made with it adds nothing to
    // sent(). Tests can therefore query results first and count the sent statements afterwards.
    std::string Query(const std::string& sql) const { return QuerySql(file_, sql); }
    // Entries stand in the order they went out, "Q " before a query and "E " before an executed
    // statement. Refused statements are recorded as well, so an entry shows what was attempted and
    // not that it succeeded.
    const std::vector<std::string>& sent() const { return tap_.sent; }
    // Looks for the word anywhere in a statement, with this exact capitalisation.
    bool SentRollback() const {
        for (const std::string& s : tap_.sent)
            if (s.find("Rollback") != std::string::npos) return true;
        return false;
    }
    void Exec(const std::string& sql) { ExecSql(file_, sql); }

private:
    // The order of these members matters: file_ is built from dir_, db_ from file_ and tap_ from
    // db_. Members are initialised in the order of declaration, so reordering them would read one
    // that is not built yet.
    ScratchDir dir_;
    std::string file_;
    Database* db_;
    RecordingProxy tap_;
    LadderRun run_;
};

// ---------------------------------------------------------------------------
// List 117

const char* const kListColumns =
    "create table listcolumns(id integer primary key,listid,name,c3,c4,font,c6,c7,idx,"
    "isvisible,c10,c11,c12);";

using Titles = std::vector<std::pair<std::string, int>>;

// Builds one insert per title, in the order given. The id is NULL, which SQLite replaces with the
// next free row number, so "order by id" later returns the rows in the order of the vector
// whatever their idx.
std::string InsertColumns(int listId, const Titles& titles) {
    std::string sql;
    for (const auto& t : titles) {
        std::string name = "'";
        for (char c : t.first) {
            name += c;
            // A quote inside an SQL string is written twice: O'Neil becomes 'O''Neil' and is
            // stored with a single quote.
            if (c == '\'') name += '\'';
        }
        name += "'";
        sql += "insert into listcolumns values(NULL," + std::to_string(listId) + "," + name +
               ",3289650,6579300,'黑体',20,100," + std::to_string(t.second) + ",1,0,0,0);";
    }
    return sql;
}

// "idx|name" of every list 117 row, in row order.
std::string Render(const Titles& titles) {
    std::string out;
    for (const auto& t : titles) {
        // The separator goes between rows and not after the last one, matching the shape of the
        // query result. An empty list gives the empty string, the same as a query without rows.
        if (!out.empty()) out += '\n';
        out += std::to_string(t.second) + "|" + t.first;
    }
    return out;
}

// Columns 0 to 24, "委托价格" at `anchorAt` unless it is -1, then the two columns
// that step 92 appends.
Titles TwentyFiveColumns(int anchorAt) {
    Titles titles;
    // Passing -1 matches no i, so the list then holds plain C0 to C24 and no anchor.
    for (int i = 0; i < 25; ++i)
        titles.push_back({i == anchorAt ? std::string("委托价格") : "C" + std::to_string(i), i});
    // These two are inserted last, so they keep the highest ids even after a conversion gives them
    // lower positions.
    titles.push_back({"触发类型", 25});
    titles.push_back({"触发条件", 26});
    return titles;
}

// With the anchor at position p, the two trigger columns take p and p + 1, and the anchor and what
// follows it move up by 2. Each case states the rows before and after in id order, so a moved
// column keeps its place in the vector and changes only its number.
TEST(List117TriggerColumns, ResultingPositions) {
    Titles middle;
    // With the anchor at 10, C0 to C9 stay, the anchor goes from 10 to 12 and C24 from 24 to 26.
    // The trigger columns then fill the gap at 10 and 11.
    for (int i = 0; i < 25; ++i)
        middle.push_back(
            {i == 10 ? std::string("委托价格") : "C" + std::to_string(i), i < 10 ? i : i + 2});
    middle.push_back({"触发类型", 10});
    middle.push_back({"触发条件", 11});
    Titles middleButC15 = middle;
    // The trigger in the last case aborts the update of C15, so it stays at 15 instead of 17. C13
    // moves from 13 to 15 as usual, and the two then share a position.
    middleButC15[15].second = 15;

    // In "repeated title" X stands at 2 and 4; position 2 is kept, and the update by title sets
    // both rows to 4. In "repeated anchor" the last anchor row puts the insertion point at 3,
    // while the anchor's kept position is 1, below that point, so neither anchor row moves. The
    // trigger columns land on 3 and 4, and the first shares 3 with an anchor row.
    struct Case {
        const char* what;
        Titles before;
        std::string extraSql;
        Titles after;
    } cases[] = {
        {"anchor in the middle", TwentyFiveColumns(10), "", middle},
        {"no anchor: nothing moves", TwentyFiveColumns(-1), "", TwentyFiveColumns(-1)},
        {"empty list", {}, "", {}},
        // The map keeps the first position of a title; the shift selects by
        // title, so both rows get that position plus 2.
        {"repeated title",
         {{"A", 0},
          {"委托价格", 1},
          {"X", 2},
          {"B", 3},
          {"X", 4},
          {"触发类型", 5},
          {"触发条件", 6}},
         "",
         {{"A", 0},
          {"委托价格", 3},
          {"X", 4},
          {"B", 5},
          {"X", 4},
          {"触发类型", 1},
          {"触发条件", 2}}},
        // The last anchor row in query order decides.
        {"repeated anchor",
         {{"A", 0}, {"委托价格", 1}, {"B", 2}, {"委托价格", 3}, {"触发类型", 4}, {"触发条件", 5}},
         "",
         {{"A", 0}, {"委托价格", 1}, {"B", 2}, {"委托价格", 3}, {"触发类型", 3}, {"触发条件", 4}}},
        {"quote in a title",
         {{"A", 0}, {"委托价格", 1}, {"O'Neil", 2}, {"触发类型", 3}, {"触发条件", 4}},
         "",
         {{"A", 0}, {"委托价格", 3}, {"O'Neil", 4}, {"触发类型", 1}, {"触发条件", 2}}},
        {"failed update in the middle keeps the others", TwentyFiveColumns(10),
         "create trigger stuck before update on listcolumns when new.name='C15' "
         "begin select raise(abort,'x'); end;",
         middleButC15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Another list with the anchor title must stay as it is.
        MainFile db(std::string(kListColumns) + InsertColumns(117, c.before) +
                    InsertColumns(118, {{"委托价格", 3}, {"C4", 4}}) + c.extraSql);
        // Standard output is captured around the conversion to show that it stays silent,
        // including in the case where one update is aborted.
        CaptureStdout();
        InsertList117TriggerColumns(db.handles());
        EXPECT_EQ(GetCapturedStdout(), "");
        EXPECT_EQ(db.Query("select idx,name from listcolumns where listid=117 order by id;"),
                  Render(c.after));
        // List 118 holds the titles 委托价格 and C4, which also occur in list 117 of some cases. An
        // update that filtered by name without listid would change these rows.
        EXPECT_EQ(db.Query("select idx,name from listcolumns where listid=118 order by id;"),
                  "3|委托价格\n4|C4");
        // An aborted update must not undo its neighbours, so the run ends in a commit even in the
        // failing case.
        EXPECT_FALSE(db.SentRollback());
        // The checks below index sent()[1] and sent()[2], so a shorter record has to end the test
        // here instead of reading past the end.
        ASSERT_GE(db.sent().size(), 3u);
        // The list is read and counted again before anything is sent.
        EXPECT_EQ(db.sent()[1],
                  "Q select count(*) from (select name,idx from listcolumns where "
                  "listid=117);");
        EXPECT_EQ(db.sent()[2], "E Begin Transaction;");
        EXPECT_EQ(db.sent().back(), "E Commit Transaction;");
    }
}

TEST(List117TriggerColumns, MiddleAnchorLeavesTheListGapless) {
    MainFile db(std::string(kListColumns) + InsertColumns(117, TwentyFiveColumns(10)));
    InsertList117TriggerColumns(db.handles());
    // 25 columns plus the 2 trigger columns give 27 rows; 27 distinct positions from 0 to 26 leave
    // room for neither a gap nor a duplicate.
    EXPECT_EQ(db.Query("select count(*),count(distinct idx),min(idx),max(idx) from listcolumns "
                       "where listid=117;"),
              "27|27|0|26");
    // C10 is absent because the anchor took its place in the list. C9 is still at 9, the trigger
    // columns are at 10 and 11, the anchor is at 12, and C11 has moved from 11 to 13.
    EXPECT_EQ(db.Query("select name from listcolumns where listid=117 and idx between 9 and 13 "
                       "order by idx;"),
              "C9\n触发类型\n触发条件\n委托价格\nC11");
}

TEST(List117TriggerColumns, WithoutAnchorOnlyTheEmptyBracketIsSent) {
    MainFile db(std::string(kListColumns) + InsertColumns(117, TwentyFiveColumns(-1)));
    InsertList117TriggerColumns(db.handles());
    // The list has 27 rows, yet without an anchor there is no insertion point and no update is
    // sent. The transaction is opened and committed all the same.
    EXPECT_EQ(db.sent(),
              (std::vector<std::string>{
                  "Q select name,idx from listcolumns where listid=117;",
                  "Q select count(*) from (select name,idx from listcolumns where listid=117);",
                  "E Begin Transaction;", "E Commit Transaction;"}));
}

TEST(List117TriggerColumns, ShiftsGoOutInUnsignedByteOrderThenTheTwoPlacements) {
    // GBK lead bytes are above 0x80: compared as signed chars they would sort
    // before ASCII. A title that is a leading part of another comes first.
    MainFile db(std::string(kListColumns) + InsertColumns(117, {{"Pre", 0},
                                                                {"委托价格", 1},
                                                                {"Z", 2},
                                                                {"AB", 3},
                                                                {"A", 4},
                                                                {"触发类型", 5},
                                                                {"触发条件", 6}}));
    InsertList117TriggerColumns(db.handles());
    // The anchor is at 1, so "Pre" at 0 gets no update and the rest get their position plus 2, for
    // example A from 4 to 6. The trigger columns are shifted like ordinary titles, to 7 and 8, and
    // then placed at 1 and 2. The placements must come last, otherwise the shift would overwrite
    // them.
    std::vector<std::string> expected = {
        "Q select name,idx from listcolumns where listid=117;",
        "Q select count(*) from (select name,idx from listcolumns where listid=117);",
        "E Begin Transaction;",
        "E update listcolumns set idx=6 where listid=117 and name='A';",
        "E update listcolumns set idx=5 where listid=117 and name='AB';",
        "E update listcolumns set idx=4 where listid=117 and name='Z';",
        "E update listcolumns set idx=7 where listid=117 and name='触发类型';",
        "E update listcolumns set idx=8 where listid=117 and name='触发条件';",
        "E update listcolumns set idx=3 where listid=117 and name='委托价格';",
        "E update listcolumns set idx=1 where listid=117 and name='触发类型';",
        "E update listcolumns set idx=2 where listid=117 and name='触发条件';",
        "E Commit Transaction;",
    };
    EXPECT_EQ(db.sent(), expected);
}

TEST(List117TriggerColumns, QuoteIsDoubledAndNullTitleSurvives) {
    // The anchor at 0 moves to 2 and O'Neil from 1 to 3. This list has no trigger columns, so the
    // two placements match no row and do not create any.
    MainFile db(std::string(kListColumns) + InsertColumns(117, {{"委托价格", 0}, {"O'Neil", 1}}) +
                "insert into listcolumns(listid,name,idx) values(117,NULL,2);");
    InsertList117TriggerColumns(db.handles());
    bool quoted = false;
    for (const std::string& s : db.sent())
        if (s == "E update listcolumns set idx=3 where listid=117 and name='O''Neil';")
            quoted = true;
    EXPECT_TRUE(quoted);
    // A row without a title counts as the empty title, which matches no row.
    EXPECT_EQ(db.Query("select idx,ifnull(name,'NULL') from listcolumns order by id;"),
              "2|委托价格\n3|O'Neil\n2|NULL");
}

TEST(List117TriggerColumns, RefusedBeginStillMovesTheColumnsAndFailedQueryChangesNothing) {
    {
        MainFile db(std::string(kListColumns) + InsertColumns(117, TwentyFiveColumns(10)));
        // A transaction already open makes the conversion's own begin fail;
        // like every conversion it goes on, and its updates land.
        ASSERT_EQ(db.handles().main.handle->Execute("Begin Transaction;"), 0);
        // SQLite does not nest transactions, so the begin sent in here is refused while the test's
        // own is open.
        InsertList117TriggerColumns(db.handles());
        // The test's begin went through the tap too and is entry 0. The query and the count follow
        // at 1 and 2, which puts the conversion's begin at 3.
        EXPECT_EQ(db.sent().at(3), "E Begin Transaction;");
        // This commit ends the transaction that the test opened, so the updates are written to the
        // file; the anchor is then at 10 + 2 = 12.
        EXPECT_EQ(db.sent().back(), "E Commit Transaction;");
        EXPECT_EQ(db.Query("select idx from listcolumns where name='委托价格';"), "12");
    }
    {
        // Without a listcolumns table the first query fails, and the conversion stops there: no
        // count, no begin and no commit.
        MainFile db("create table other(x);");
        InsertList117TriggerColumns(db.handles());
        EXPECT_EQ(
            db.sent(),
            (std::vector<std::string>{"Q select name,idx from listcolumns where listid=117;"}));
    }
}

// ---------------------------------------------------------------------------
// Step 145: the two column defaults

const std::string kBareCombinations =
    std::string(kCombinationsRebuilt) +
    "insert into ArbitrageInstrumentInfo(CombInstrumentIdentify,InstrumentName,PriceTick,"
    "defaultinsert) values(1,'c',1,0);";

// The AddTick of batch 1 becomes the default of the new column. When no row supplies one, a
// separate statement with default 1 is sent after the commit, outside the transaction.
TEST(TickNumColumn, DefaultFromFirstBatchOrOne) {
    const std::string ensure = "create table EnsureOrderStrategy(BatchIndex,AddTick);";
    const std::string query =
        "Q select BatchIndex, AddTick from EnsureOrderStrategy where BatchIndex = 1;";
    const std::string count =
        "Q select count(*) from (select BatchIndex, AddTick from EnsureOrderStrategy where "
        "BatchIndex = 1);";
    const std::string fallback =
        "E alter table ArbitrageInstrumentInfo add ticknum integer default 1;";
    // With rows 4 and 7, the first statement creates the column with default 4 and the second
    // fails on the duplicate name, so the value stays 4. Without the table the query itself fails,
    // so there is no count or transaction and the fallback follows directly.
    struct Case {
        const char* what;
        std::string setup;
        std::string ticknum;
        std::vector<std::string> sent;
    } cases[] = {
        {"no row of batch 1",
         ensure + "insert into EnsureOrderStrategy values(2,9);",
         "1",
         {query, count, "E Begin Transaction;", "E Commit Transaction;", fallback}},
        {"one row",
         ensure + "insert into EnsureOrderStrategy values(1,4);",
         "4",
         {query, count, "E Begin Transaction;",
          "E alter table ArbitrageInstrumentInfo add ticknum integer default 4;",
          "E Commit Transaction;"}},
        // The second addition is rejected (the column exists) and skipped.
        {"two rows",
         ensure + "insert into EnsureOrderStrategy values(1,4);"
                  "insert into EnsureOrderStrategy values(1,7);",
         "4",
         {query, count, "E Begin Transaction;",
          "E alter table ArbitrageInstrumentInfo add ticknum integer default 4;",
          "E alter table ArbitrageInstrumentInfo add ticknum integer default 7;",
          "E Commit Transaction;"}},
        {"no table", "", "1", {query, fallback}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MainFile db(kBareCombinations + c.setup);
        CaptureStdout();
        AddTickNumColumn(db.handles());
        EXPECT_EQ(GetCapturedStdout(), "");
        EXPECT_EQ(db.sent(), c.sent);
        // kBareCombinations has one row that existed before the column was added. SQLite gives
        // such a row the column's default, so reading it back shows which default was used.
        EXPECT_EQ(db.Query("select ticknum from ArbitrageInstrumentInfo;"), c.ticknum);
    }
}

// The default comes from the VALUE of the row with ID 58. A missing row and a missing table both
// end in 3.0; the second case has a row with another ID to show that the lookup goes by ID.
TEST(SlipColumn, DefaultFromSetting58OrThree) {
    const std::string configs = "create table SYSTEMCONFIGS(ID,VALUE,MEMO);";
    struct Case {
        const char* what;
        std::string setup;
        std::string defaultValue;
    } cases[] = {
        {"setting 58 is 5", configs + "insert into SYSTEMCONFIGS values(58,5,'');", "5"},
        {"no setting 58", configs + "insert into SYSTEMCONFIGS values(50,1,'');", "3.0"},
        {"no table", "", "3.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MainFile db(kBareCombinations + c.setup);
        CaptureStdout();
        AddSlipColumn(db.handles());
        EXPECT_EQ(GetCapturedStdout(), "");
        // Reads the default as it is written in the table definition, so "5" and "3.0" are
        // compared as text. Selecting slip itself would show 5.0, since a double column turns the
        // value into a real number.
        EXPECT_EQ(db.Query("select dflt_value from pragma_table_info('ArbitrageInstrumentInfo') "
                           "where name='slip';"),
                  c.defaultValue);
        EXPECT_FALSE(db.SentRollback());
    }
}

TEST(ColumnDefaults, RejectedFallbackIsReportedWithM1) {
    // Neither the lookup tables nor ArbitrageInstrumentInfo exist, so the lookups and the
    // fallbacks fail. The expected output holds just the two fallback statements: a failed lookup
    // is silent. Each message starts with a line break and has none at its end, so the two join
    // directly.
    MainFile db("create table other(x);");
    CaptureStdout();
    AddTickNumColumn(db.handles());
    AddSlipColumn(db.handles());
    EXPECT_EQ(GetCapturedStdout(),
              "\n Execute sql fail: [alter table ArbitrageInstrumentInfo add ticknum integer "
              "default 1;]"
              "\n Execute sql fail: [alter table ArbitrageInstrumentInfo add slip double default "
              "3.0;]");
}

// ---------------------------------------------------------------------------
// Step 145: settings, slippage, order type

const std::string kSettingsTables =
    kCombinationsWithSettings +
    "create table TradeContract(ID integer,ParentId integer);"
    "create table arset(ID integer,name varchar(50),fomula varchar(100),ticknum integer,"
    "reorder integer,slip double,useslip integer,aboveslipmod integer,ensureaddtick integer,"
    "SendOrderType integer);";

// The settings are copied from arset by name first, then slip is replaced by a total over the legs
// and SendOrderType by defaultinsert. Later steps overwrite values that the copy has just written,
// so their order decides the result.
TEST(ArbitrageSettings, TransferSlippageAndOrderType) {
    // TradeContract links a leg (ID) to its combination (ParentId): 11 and 12 belong to 1, 21 and
    // 22 to 2. The legs are themselves rows of ArbitrageInstrumentInfo, where their tick and slip
    // are read. Leg 99 of combination 4 has no such row. In arset, "dup" occurs twice and "nobody"
    // matches no combination.
    MainFile db(kSettingsTables +
                "insert into ArbitrageInstrumentInfo(CombInstrumentIdentify,InstrumentName,"
                "PriceTick,defaultinsert,slip) values"
                "(1,'甲''乙',1,2,3.0),(2,'frac',0.2,3,3.0),(3,'lonely',1,0,3.0),"
                "(4,'dup',1,1,3.0),(11,'leg11',1,0,3.0),(12,'leg12',1,0,2.0),"
                "(21,'leg21',0.2,0,3.0),(22,'leg22',0.2,0,2.0);"
                "insert into TradeContract values(11,1),(12,1),(21,2),(22,2),(99,4);"
                "insert into arset(name,fomula,ticknum,reorder,slip,useslip,aboveslipmod,"
                "ensureaddtick,SendOrderType) values"
                "('甲''乙','A-''B''',5,0,9.5,0,1,2,7),"
                "('dup','X',6,1,1.0,1,0,0,0),"
                "('dup','Y',8,0,2.0,0,1,1,1),"
                "('nobody','N',9,9,9.0,9,9,9,9),"
                "('lonely','L',2,1,7.5,1,0,0,0);");
    CaptureStdout();
    TransferArbitrageSettings(db.handles());
    EXPECT_EQ(GetCapturedStdout(), "");
    // Slippage: 1 has two legs of tick 1 (3.0 + 2.0); 2 two legs of tick 0.2;
    // 3 no legs; 4 a leg that is no combination; the legs themselves none.
    EXPECT_EQ(db.Query("select CombInstrumentIdentify,fomula,ticknum,reorder,slip,useslip,"
                       "aboveslipmod,ensureaddtick,SendOrderType from ArbitrageInstrumentInfo "
                       "order by CombInstrumentIdentify;"),
              "1|A-'B'|5|0|5.0|0|1|2|2\n"
              "2|A-B|1|1|1.0|1|0|0|3\n"
              "3|L|2|1|0.0|1|0|0|0\n"
              "4|Y|8|0|0.0|0|1|1|1\n"
              "11|A-B|1|1|0.0|1|0|0|0\n"
              "12|A-B|1|1|0.0|1|0|0|0\n"
              "21|A-B|1|1|0.0|1|0|0|0\n"
              "22|A-B|1|1|0.0|1|0|0|0");

    const std::vector<std::string>& sent = db.sent();
    auto has = [&sent](const std::string& s) {
        for (const std::string& x : sent)
            if (x == s) return true;
        return false;
    };
    // The copy still carries arset's own slip of 9.5 and order type 7; the statements checked
    // below replace them with 5.0 and 2. Slip is written with six decimals, and quotes are doubled
    // both in the value and in the name.
    EXPECT_TRUE(
        has("E update ArbitrageInstrumentInfo set fomula='A-''B''',ticknum = 5,"
            "reorder = 0,slip = 9.500000,useslip = 0,aboveslipmod = 1,ensureaddtick = 2,"
            "SendOrderType = 7 where InstrumentName='甲''乙';"));
    EXPECT_TRUE(
        has("E update ArbitrageInstrumentInfo set slip = 5.000000 where "
            "CombInstrumentIdentify=1;"));
    EXPECT_TRUE(
        has("E update ArbitrageInstrumentInfo set slip = 1.000000 where "
            "CombInstrumentIdentify=2;"));
    // A combination without legs still gets its update. Skipping it would leave the copied 7.5 in
    // place.
    EXPECT_TRUE(
        has("E update ArbitrageInstrumentInfo set slip = 0.000000 where "
            "CombInstrumentIdentify=3;"));
    EXPECT_TRUE(
        has("E update ArbitrageInstrumentInfo set SendOrderType = 2 where "
            "CombInstrumentIdentify = 1;"));
    // In the bracket below, the begin after leg 11's price query is refused because a transaction
    // is already open, and the commit after it ends that transaction. Leg 12 then opens and
    // commits its own, so the closing commit finds none open. These refusals neither print
    // anything nor lead to a rollback.
    EXPECT_FALSE(db.SentRollback());

    // The bracket of one combination's legs: one pair around the legs, and a
    // commit per leg after the begin of each price query that succeeded.
    // Each walk is counted again right after its query.
    std::vector<std::string> legs = {
        "Q select ID from TradeContract where ParentId = 1;",
        "Q select count(*) from (select ID from TradeContract where ParentId = 1);",
        "E Begin Transaction;",
        "Q select PriceTick,slip from ArbitrageInstrumentInfo where CombInstrumentIdentify = 11;",
        "Q select count(*) from (select PriceTick,slip from ArbitrageInstrumentInfo where "
        "CombInstrumentIdentify = 11);",
        "E Begin Transaction;",
        "E Commit Transaction;",
        "Q select PriceTick,slip from ArbitrageInstrumentInfo where CombInstrumentIdentify = 12;",
        "Q select count(*) from (select PriceTick,slip from ArbitrageInstrumentInfo where "
        "CombInstrumentIdentify = 12);",
        "E Begin Transaction;",
        "E Commit Transaction;",
        "E Commit Transaction;",
    };
    // Finds the first query for the legs of combination 1. If there is none, at ends up equal to
    // sent.size() and the assertion below fails before the iterators can run past the end.
    std::size_t at = 0;
    while (at < sent.size() && sent[at] != legs[0]) ++at;
    ASSERT_LE(at + legs.size(), sent.size());
    EXPECT_EQ(std::vector<std::string>(sent.begin() + at, sent.begin() + at + legs.size()), legs);

    // Every total is computed before the first one is written.
    std::size_t lastQuery = 0, firstWrite = sent.size();
    // The order matters because totals are written to the same slip column that the legs are read
    // from. Leg 11 has no legs of its own and is set to 0.0; written before combination 1 was
    // summed, it would take 3.0 off that total.
    for (std::size_t i = 0; i < sent.size(); ++i) {
        if (sent[i].rfind("Q select PriceTick", 0) == 0) lastQuery = i;
        // The prefix "set slip" picks out the totals. The copied settings also write slip, but
        // their statements start with "set fomula" and are not counted.
        if (sent[i].rfind("E update ArbitrageInstrumentInfo set slip", 0) == 0 && firstWrite > i)
            firstWrite = i;
    }
    EXPECT_LT(lastQuery, firstWrite);
}

TEST(ArbitrageSettings, RejectedUpdatesAreSkippedAndTheRestKept) {
    // Each trigger rejects one step for one row: f the copied settings of b, s the zero total of
    // a, and t the order type of b. No legs exist, so every total is 0.
    MainFile db(kSettingsTables +
                "insert into ArbitrageInstrumentInfo(CombInstrumentIdentify,InstrumentName,"
                "PriceTick,defaultinsert) values(1,'a',1,4),(2,'b',1,5),(3,'c',1,6);"
                "insert into arset(name,fomula,slip) values('a','ok1',1.5),('b','boom',1.5),"
                "('c','ok3',1.5);"
                "create trigger f before update of fomula on ArbitrageInstrumentInfo "
                "when new.fomula='boom' begin select raise(abort,'x'); end;"
                "create trigger s before update of slip on ArbitrageInstrumentInfo "
                "when old.InstrumentName='a' and new.slip=0 begin select raise(abort,'x'); end;"
                "create trigger t before update of SendOrderType on ArbitrageInstrumentInfo "
                "when new.SendOrderType=5 begin select raise(abort,'x'); end;");
    CaptureStdout();
    TransferArbitrageSettings(db.handles());
    EXPECT_EQ(GetCapturedStdout(), "");
    // a keeps the copied 1.5 because its total was refused, but still gets order type 4. b keeps
    // its old formula and order type 0, though its total of 0.0 is written. c passes through each
    // step and ends with 0.0 and 6.
    EXPECT_EQ(db.Query("select fomula,slip,SendOrderType from ArbitrageInstrumentInfo "
                       "order by CombInstrumentIdentify;"),
              "ok1|1.5|4\nA-B|0.0|0\nok3|0.0|6");
    EXPECT_FALSE(db.SentRollback());
}

// ---------------------------------------------------------------------------
// Step 175

TEST(CombinationListRegrouping, CopiesIntoGroupZero) {
    const std::string tables =
        "create table _CombInstrumentList_old_20220127(ID integer,ShowIndex integer);"
        "create table CombInstrumentList(GroupID INTEGER,ID INTEGER,ShowIndex INTEGER);";
    const std::string query = "Q select ID,ShowIndex from _CombInstrumentList_old_20220127;";
    // sentCount is the query, the count, the begin and the commit, plus one insert per old row: 4
    // + 2 = 6 for two entries. A rejected insert was still sent, so three rows give 7 although two
    // arrive. Without the old table the failed query is the single statement.
    struct Case {
        const char* what;
        std::string setup;
        std::string rows;
        std::size_t sentCount;
    } cases[] = {
        {"two entries", tables + "insert into _CombInstrumentList_old_20220127 values(7,0),(9,1);",
         "0|7|0\n0|9|1", 6},
        {"empty old table", tables, "", 4},
        {"duplicate ids",
         tables + "insert into _CombInstrumentList_old_20220127 values(5,0),(5,1);", "0|5|0\n0|5|1",
         6},
        {"rejected entry skipped",
         tables + "insert into _CombInstrumentList_old_20220127 values(7,0),(8,1),(9,2);"
                  "create trigger r before insert on CombInstrumentList when new.ID=8 "
                  "begin select raise(abort,'x'); end;",
         "0|7|0\n0|9|2", 7},
        {"no old table", "create table CombInstrumentList(GroupID,ID,ShowIndex);", "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MainFile db(c.setup);
        CaptureStdout();
        RegroupCombinationList(db.handles());
        EXPECT_EQ(GetCapturedStdout(), "");
        // Sorting by rowid gives the order of insertion, so this also checks that entries are
        // copied in the order they were read.
        EXPECT_EQ(db.Query("select GroupID,ID,ShowIndex from CombInstrumentList order by rowid;"),
                  c.rows);
        ASSERT_EQ(db.sent().size(), c.sentCount);
        EXPECT_EQ(db.sent().front(), query);
        // When the old table is missing there is no second entry to look at, since the conversion
        // ends after its failed query.
        if (c.sentCount > 1) {
            EXPECT_EQ(db.sent()[1],
                      "Q select count(*) from (select ID,ShowIndex from "
                      "_CombInstrumentList_old_20220127);");
            EXPECT_EQ(db.sent()[2], "E Begin Transaction;");
            EXPECT_EQ(db.sent().back(), "E Commit Transaction;");
        }
        EXPECT_FALSE(db.SentRollback());
    }
}

TEST(CombinationListRegrouping, InsertText) {
    MainFile db(
        "create table _CombInstrumentList_old_20220127(ID,ShowIndex);"
        "insert into _CombInstrumentList_old_20220127 values(-3,12);"
        "create table CombInstrumentList(GroupID,ID,ShowIndex);");
    RegroupCombinationList(db.handles());
    // One old row makes 4 + 1 = 5 statements, and the insert stands at index 3, right after the
    // begin.
    ASSERT_EQ(db.sent().size(), 5u);
    // The insert names no columns, so the values rely on the table's column order: GroupID 0, then
    // ID and ShowIndex. A negative ID is passed on unchanged.
    EXPECT_EQ(db.sent()[3], "E insert into CombInstrumentList values(0,-3,12);");
}

}  // namespace

// The walks of the conversions: read whole, each column as the library gave
// it, and counted again by the engine, so that a walk that a failed read cut
// short stops its database before anything of the conversion is written,
// the step is never stamped, and the next run ends as an uninterrupted one.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "arbdb/ladder.h"
#include "ladder/result_codes.h"
#include "ladder/stored_rows.h"
#include "maindb/ladder.h"
#include "support/database_content.h"
#include "support/parallel_tool_runs.h"
#include "support/recording_database.h"
#include "support/test_support.h"

extern "C" int VelmoWalkResult(RecordSet* rows);

namespace {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

const char* const kMain = "velmodb.dat";
const char* const kArb = "NewArbitrage.dat";
const int kExitDatabaseFailed = 4;

// Values of every kind the engine stores, a real that the integer accessor
// truncates, numbers kept as text, and NULLs.
const char* const kMixedRows =
    "create table t(i, r, s, n, b);"
    "insert into t values(7, 2.9, 'ab''c', NULL, x'00ff');"
    "insert into t values(-3, -0.5, '12x', NULL, 'x');"
    "insert into t values(9223372036854775807, 1e300, '', 4.5, NULL);"
    "insert into t values(NULL, NULL, NULL, NULL, 0);";

TEST(StoredRows, GiveWhatTheLibraryGaveForEveryColumn) {
    ScratchDir dir;
    ExecSql(dir.File("t.dat"), kMixedRows);
    Database* db = OpenDatabase(dir.File("t.dat"));
    const char* const query = "select i, r, s, n, b from t order by rowid;";
    RecordSet* library = nullptr;
    RecordSet* read = nullptr;
    ASSERT_EQ(db->Query(query, &library), 0);
    ASSERT_EQ(db->Query(query, &read), 0);
    StoredRows stored;
    // One column fewer than the query gives: the last one then reads as a
    // position the library does not have.
    EXPECT_EQ(stored.ReadAll(read, 4, 0), 4u);
    read->Release();
    int row = 0;
    for (; !library->IsEof(); library->MoveNext(), stored.MoveNext(), ++row) {
        ASSERT_FALSE(stored.IsEof()) << row;
        for (int column = -1; column <= 5; ++column) {
            SCOPED_TRACE("row " + std::to_string(row) + ", column " + std::to_string(column));
            bool kept = column >= 0 && column < 4;
            EXPECT_EQ(stored.GetInt(column), kept ? library->GetInt(column) : 0);
            EXPECT_EQ(stored.GetDouble(column), kept ? library->GetDouble(column) : 0.0);
            const char* text = library->GetString(column);
            const char* storedText = stored.GetString(column);
            if (!kept) {
                EXPECT_STREQ(storedText, "");
            } else if (!text) {
                EXPECT_EQ(storedText, nullptr);
            } else {
                EXPECT_STREQ(storedText, text);
            }
        }
    }
    EXPECT_EQ(row, 4);
    EXPECT_TRUE(stored.IsEof());
    EXPECT_EQ(stored.GetInt(0), 0);
    EXPECT_STREQ(stored.GetString(2), "");
    library->Release();
    db->Close();
}

// Passes every call on to a real database object and notes, for each query
// text, how many columns were read of its rows; with `countResult` set it
// refuses the count queries of the walks with that result, as a file whose
// pages cannot be read any more would.
class WalkTap final : public Database {
public:
    explicit WalkTap(Database* inner) : inner_(inner) {}
    int Open(const char* path, int flags, int mode) override {
        return inner_->Open(path, flags, mode);
    }
    int Reserved0() override { return -1; }
    int Reserved1() override { return -1; }
    int Execute(const char* sql) override { return inner_->Execute(sql); }
    int Query(const char* sql, RecordSet** out) override {
        queried.push_back(sql);
        if (countResult != 0 && std::string(sql).rfind("select count(*) from (", 0) == 0) {
            *out = nullptr;
            return countResult;
        }
        int result = inner_->Query(sql, out);
        if (*out) *out = new Rows(*out, columnsRead[sql]);
        return result;
    }
    int Reserved2() override { return -1; }
    int Reserved3() override { return -1; }
    int Reserved4() override { return -1; }
    int Reserved5() override { return -1; }
    void Close() override {}

    int countResult = 0;
    std::vector<std::string> queried;
    std::map<std::string, int> columnsRead;

private:
    class Rows final : public RecordSet {
    public:
        Rows(RecordSet* inner, int& read) : inner_(inner), read_(read) {}
        int Reserved0() override { return -1; }
        int Reserved1() override { return -1; }
        bool IsEof() override { return inner_->IsEof(); }
        int GetInt(int column) override { return Note(column), inner_->GetInt(column); }
        const char* GetString(int column) override {
            return Note(column), inner_->GetString(column);
        }
        double GetDouble(int column) override { return Note(column), inner_->GetDouble(column); }
        int Reserved2() override { return -1; }
        void MoveNext() override { inner_->MoveNext(); }
        void Release() override {
            inner_->Release();
            delete this;
        }

    private:
        void Note(int column) {
            if (!inner_->IsEof() && column + 1 > read_) read_ = column + 1;
        }
        RecordSet* inner_;
        int& read_;
    };

    Database* inner_;
};

TEST(ReadWalk, AWalkEndedEarlyOrLeftUncountedStopsItsDatabase) {
    ScratchDir dir;
    // abs() of the smallest integer is an error of the engine at that row:
    // the walk ends there as if it had no more rows.
    ExecSql(dir.File("t.dat"),
            "create table t(x);insert into t values(1),(2),(-9223372036854775808),(4);");
    Database* db = OpenDatabase(dir.File("t.dat"));
    const std::string cut = "select x, abs(x) from t order by rowid;";
    const std::string whole = "select x from t order by rowid;";

    RecordSet* rows = nullptr;
    ASSERT_EQ(db->Query(cut.c_str(), &rows), 0);
    int met = 0;
    for (; !rows->IsEof(); rows->MoveNext()) ++met;
    EXPECT_EQ(met, 2);
    // The stand-in keeps what ended the walk; the tool cannot see it.
    EXPECT_EQ(VelmoWalkResult(rows), SQLITE_ERROR);
    rows->Release();
    ASSERT_EQ(db->Query(whole.c_str(), &rows), 0);
    while (!rows->IsEof()) rows->MoveNext();
    EXPECT_EQ(VelmoWalkResult(rows), 0);
    rows->Release();

    WalkTap refuser(db);
    struct Case {
        const char* what;
        std::string query;
        int countResult;
        Walk walk;
        int stopCode;
    } cases[] = {
        {"whole walk", whole, 0, Walk::Read, 0},
        {"walk ended early", cut, 0, Walk::Stopped, 266},
        {"count refused", whole, 1, Walk::Stopped, 266},
        {"count refused by a failure of its own", whole, 7, Walk::Stopped, 7},
        {"query refused", "select nothing from t;", 0, Walk::Refused, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        refuser.countResult = c.countResult;
        RecordingProxy tap(&refuser);
        LadderRun run = MakeRun(&tap, nullptr);
        StoredRows stored;
        EXPECT_EQ(ReadWalk(run.main, &tap, c.query, 2, stored), c.walk);
        EXPECT_EQ(run.main.Stopped(), c.stopCode != 0);
        EXPECT_EQ(run.main.stop.code, c.stopCode);
        EXPECT_EQ(stored.size(), c.walk == Walk::Read ? 4u : 0u);
        EXPECT_EQ(run.main.refusedInConversions, c.walk == Walk::Refused ? 1 : 0);
        if (c.walk != Walk::Refused) {
            EXPECT_EQ(tap.sent.at(1), "Q " + WalkCountQuery(c.query));
        }
    }
    EXPECT_EQ(FailureCause(266), "the disk could not be read");
    EXPECT_EQ(FailureCause(778), "the disk could not be written");
    EXPECT_EQ(FailureCause(1034), "the disk could not be written");
    EXPECT_EQ(FailureCause(10), "a read or write of the disk failed");
    EXPECT_FALSE(IsDatabaseFailure(4));
    EXPECT_TRUE(IsDatabaseFailure(516));
    db->Close();
}

// The number of columns a query gives on a file, from the engine.
int ResultColumns(const std::string& file, const std::string& query) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_stmt* statement = nullptr;
    int columns = -1;
    if (sqlite3_prepare_v2(db, query.c_str(), -1, &statement, nullptr) == SQLITE_OK)
        columns = sqlite3_column_count(statement);
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return columns;
}

// Every walk of a whole upgrade keeps each column its query gives, no more
// and no fewer: a conversion reads no column that was not stored.
TEST(ReadWalk, EveryWalkOfAnUpgradeKeepsTheColumnsItsQueryGives) {
    ScratchDir dir;
    CopyPair(SharedSamplePair(""), dir.path());
    Database* main = OpenDatabase(dir.File(kMain));
    Database* arbitrage = OpenDatabase(dir.File(kArb));
    WalkTap mainTap(main);
    WalkTap arbitrageTap(arbitrage);
    LadderRun run = MakeRun(&mainTap, &arbitrageTap);
    CaptureStdout();
    MainLadderOutcome mainOutcome = RunMainLadder(30, run, [](int) {});
    ArbitrageLadderOutcome outcome = RunArbitrageLadder(run, mainOutcome.current);
    GetCapturedStdout();
    EXPECT_TRUE(mainOutcome.current);
    EXPECT_TRUE(outcome.stamped);
    main->Close();
    arbitrage->Close();

    int walks = 0;
    for (const WalkTap* tap : {&mainTap, &arbitrageTap}) {
        const std::string file = dir.File(tap == &mainTap ? kMain : kArb);
        for (std::size_t i = 0; i + 1 < tap->queried.size(); ++i) {
            const std::string& query = tap->queried[i];
            if (tap->queried[i + 1] != WalkCountQuery(query)) continue;
            auto read = tap->columnsRead.find(query);
            if (read == tap->columnsRead.end() || read->second == 0) continue;  // no row met
            ++walks;
            EXPECT_EQ(read->second, ResultColumns(file, query)) << query;
        }
    }
    // The conversions of main steps 92, 145, 175 and arbitrage 23, 25, 32.
    EXPECT_GE(walks, 14);
}

// The small sample pair and what one uninterrupted upgrade makes of it.
struct Start {
    ScratchDir dir;
    Content main;
    Content arbitrage;
};

// Runs every job, then checks that each ended as `exitCode` says.
std::vector<ToolRun> RunAll(const std::vector<ToolJob>& jobs, int exitCode) {
    std::vector<ToolRun> runs = RunToolsTogether(jobs);
    for (std::size_t i = 0; i < runs.size(); ++i)
        EXPECT_EQ(runs[i].exitCode, exitCode) << jobs[i].dir << "\n" << runs[i].err;
    return runs;
}

std::string StoredVersion(const std::string& dir, const char* file) {
    return QuerySql(dir + "/" + file, std::string(file) == kMain
                                          ? "select dbversion from verinfo;"
                                          : "select ver from verInfo where idx=0;");
}

TEST(ReadWalk, AWalkCutShortInAnyConversionIsNeverStampedAndTheNextRunFinishes) {
    // Two starting points: the small sample pair, and the same pair with the
    // arbitrage file left at step 28 and grid-strategy orders added, which
    // only that step converts.
    Start sample;
    Start grid;
    CopyPair(SharedSamplePair("--small"), sample.dir.path());
    CopyPair(SharedSamplePair("--small"), grid.dir.path());
    ToolRun killed = RunTool(grid.dir.path(), {},
                             {"VELMODB_FAULTS=kill~ALTER TABLE GridStrategyOrder RENAME TO"});
    ASSERT_NE(killed.exitCode, 0);
    ExecSql(grid.dir.File(kArb),
            "insert into GridStrategyOrder(StrategyOrderId,CircleNum,Instrument,ArSetName,"
            "TriggerType) values(1,2,'cu2401','a',0),(2,3,'cu2401','b',1),(3,4,'al2401','c',0),"
            "(4,5,'zn2401','d',1);");
    ASSERT_EQ(StoredVersion(grid.dir.path(), kArb), "28");

    struct Case {
        const char* what;
        Start* start;
        std::string fault;
        const char* file;
        const char* step;
    } cases[] = {
        {"list 117", &sample, "cut#3~select name,idx from listcolumns where listid=117", kMain,
         "92"},
        {"strategy settings", &sample, "cut#1~SendOrderType from arset", kMain, "145"},
        {"a combination's legs", &sample, "cut#1~select ID from TradeContract where ParentId",
         kMain, "145"},
        {"combination list", &sample, "cut#1~from _CombInstrumentList_old_20220127", kMain, "175"},
        {"leg records", &sample, "cut#3~AutoOffset from ArOrder", kArb, "23"},
        // Cut at its last row: the count agrees, but the engine rolled the
        // step's transaction back.
        {"order status at the last row", &sample,
         "cut#8~select ArId,id,OrderStatusMsg from ArOrder", kArb, "25"},
        {"grid-strategy orders", &grid, "cut#0~group by Instrument", kArb, "28"},
        {"quote legs of velmodb.dat", &sample, "cut#2~select * from QuoteContract", kArb, "32"},
        {"trade leg settings", &sample, "cut#1~LegIndex from TradeContract", kArb, "32"},
    };
    std::vector<std::unique_ptr<ScratchDir>> dirs;
    std::vector<ToolJob> faulted;
    std::vector<ToolJob> plain = {{sample.dir.path(), {}, {}}, {grid.dir.path(), {}, {}}};
    for (const Case& c : cases) {
        dirs.push_back(std::make_unique<ScratchDir>());
        CopyPair(c.start->dir.path(), dirs.back()->path());
        faulted.push_back({dirs.back()->path(), {}, {"VELMODB_FAULTS=" + c.fault}});
        plain.push_back({dirs.back()->path(), {}, {}});
    }
    std::vector<ToolRun> runs = RunAll(faulted, kExitDatabaseFailed);
    for (std::size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_NE(runs[i].err.find(std::string(cases[i].file) +
                                   " failed underneath the upgrade at step " + cases[i].step +
                                   ": the disk could not be read"),
                  std::string::npos)
            << runs[i].err;
        EXPECT_EQ(StoredVersion(dirs[i]->path(), cases[i].file), cases[i].step);
    }
    // The references are made by the same round of plain runs.
    RunAll(plain, 0);
    for (Start* start : {&sample, &grid}) {
        start->main = ContentOf(start->dir.File(kMain));
        start->arbitrage = ContentOf(start->dir.File(kArb));
    }
    for (std::size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        ExpectSameContent(ContentOf(dirs[i]->File(kMain)), cases[i].start->main, kMain);
        ExpectSameContent(ContentOf(dirs[i]->File(kArb)), cases[i].start->arbitrage, kArb);
    }
}

}  // namespace

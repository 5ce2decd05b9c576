// Databases that cannot be upgraded now (in use by another program,
// read-only) are refused before anything is written; a database that fails
// underneath the upgrade (its disk full) stops at the step that failed; and
// in each case one plain run afterwards ends with the same content as an
// upgrade that was never disturbed. Real files, the stand-in library, the
// small sample pair.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include "ladder/write_check.h"
#include "support/database_content.h"
#include "support/parallel_tool_runs.h"
#include "support/test_support.h"

namespace {

const char* const kMain = "velmodb.dat";
const char* const kArb = "NewArbitrage.dat";
const char* const kShortBusyWait = "VELMODB_BUSY_TIMEOUT_MS=200";
const int kExitRefused = 3;
const int kExitDatabaseFailed = 4;

// The small sample pair and its content after one uninterrupted upgrade;
// made once per test process.
struct Sample {
    ScratchDir original;
    ScratchDir upgraded;
    Content mainContent;
    Content arbitrageContent;

    Sample() {
        MakeSamplePair(original.path(), "--small");
        CopyPair(original.path(), upgraded.path());
        ToolRun run = RunTool(upgraded.path(), {});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        mainContent = ContentOf(upgraded.File(kMain));
        arbitrageContent = ContentOf(upgraded.File(kArb));
    }
};

const Sample& TheSample() {
    static Sample sample;
    return sample;
}

std::vector<std::unique_ptr<ScratchDir>> SampleCopies(size_t count) {
    std::vector<std::unique_ptr<ScratchDir>> dirs;
    for (size_t i = 0; i < count; ++i) {
        dirs.push_back(std::make_unique<ScratchDir>());
        CopyPair(TheSample().original.path(), dirs.back()->path());
    }
    return dirs;
}

struct PairBytes {
    std::string main;
    std::string arbitrage;
};

PairBytes BytesOf(const std::string& dir) {
    return {ReadFile(dir + "/" + kMain), ReadFile(dir + "/" + kArb)};
}

void ExpectUntouched(const std::string& dir, const std::string& label) {
    PairBytes now = BytesOf(dir);
    PairBytes before = BytesOf(TheSample().original.path());
    EXPECT_TRUE(now.main == before.main) << label << ": velmodb.dat changed";
    EXPECT_TRUE(now.arbitrage == before.arbitrage) << label << ": NewArbitrage.dat changed";
}

void ExpectLikeAnUninterruptedUpgrade(const std::string& dir, const std::string& label) {
    ExpectSameContent(ContentOf(dir + "/" + kMain), TheSample().mainContent, label + ", " + kMain);
    ExpectSameContent(ContentOf(dir + "/" + kArb), TheSample().arbitrageContent,
                      label + ", " + kArb);
}

int LineCount(const std::string& text) {
    int lines = 0;
    for (char c : text) lines += c == '\n';
    return lines;
}

void ExpectIntact(const std::string& dir, const std::string& label) {
    for (const char* name : {kMain, kArb})
        EXPECT_EQ(QuerySql(dir + "/" + name, "pragma integrity_check;"), "ok")
            << label << ", " << name;
}

std::string MainVersion(const std::string& dir) {
    return QuerySql(dir + "/" + kMain, "select dbversion from verinfo;");
}

std::string ArbitrageVersion(const std::string& dir) {
    return QuerySql(dir + "/" + kArb, "select ver from verInfo where idx=0;");
}

// A second connection, as the terminal would hold one, in this process:
// the tool runs as another process and meets its lock.
class OtherConnection {
public:
    OtherConnection(const std::string& file, const char* sql) {
        EXPECT_EQ(sqlite3_open(file.c_str(), &db_), SQLITE_OK) << file;
        EXPECT_EQ(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr), SQLITE_OK)
            << sql << ": " << sqlite3_errmsg(db_);
    }
    ~OtherConnection() { sqlite3_close(db_); }
    OtherConnection(const OtherConnection&) = delete;
    OtherConnection& operator=(const OtherConnection&) = delete;
    void Release() { sqlite3_exec(db_, "ROLLBACK;", nullptr, nullptr, nullptr); }

private:
    sqlite3* db_ = nullptr;
};

}  // namespace

TEST(DatabaseInUse, RefusedUntouchedAndThenUpgradedByAPlainRun) {
    struct Lock {
        const char* kind;
        const char* sql;
    };
    const Lock locks[] = {
        {"read transaction", "BEGIN; SELECT count(*) FROM sqlite_master;"},
        {"write transaction", "BEGIN IMMEDIATE;"},
        {"exclusive lock", "BEGIN EXCLUSIVE;"},
    };
    std::vector<std::string> labels;
    std::vector<std::string> lockedFiles;
    for (const Lock& lock : locks)
        for (const char* file : {kMain, kArb}) {
            labels.push_back(std::string(lock.kind) + " on " + file);
            lockedFiles.push_back(file);
        }
    std::vector<std::unique_ptr<ScratchDir>> dirs = SampleCopies(labels.size());

    // Bytes are read only after the locks are gone: closing any descriptor
    // of a file drops this process's locks on it.
    std::vector<std::unique_ptr<OtherConnection>> holders;
    std::vector<ToolJob> jobs;
    for (size_t i = 0; i < labels.size(); ++i) {
        holders.push_back(
            std::make_unique<OtherConnection>(dirs[i]->File(lockedFiles[i]), locks[i / 2].sql));
        jobs.push_back({dirs[i]->path(), {}, {kShortBusyWait}});
    }
    std::vector<ToolRun> refused = RunToolsTogether(jobs);
    for (std::unique_ptr<OtherConnection>& holder : holders) holder->Release();
    holders.clear();

    for (size_t i = 0; i < labels.size(); ++i) {
        const ToolRun& run = refused[i];
        EXPECT_EQ(run.exitCode, kExitRefused) << labels[i] << "\n" << run.err;
        EXPECT_EQ(run.out, "") << labels[i];
        EXPECT_EQ(LineCount(run.err), 1) << labels[i] << "\n" << run.err;
        EXPECT_NE(run.err.find(lockedFiles[i] + std::string(": ")), std::string::npos)
            << labels[i] << "\n"
            << run.err;
        EXPECT_NE(run.err.find("close the terminal and run again"), std::string::npos)
            << labels[i] << "\n"
            << run.err;
        ExpectUntouched(dirs[i]->path(), labels[i]);
    }

    std::vector<ToolRun> finished = RunToolsTogether(jobs);
    for (size_t i = 0; i < labels.size(); ++i) {
        EXPECT_EQ(finished[i].exitCode, 0) << labels[i] << "\n" << finished[i].err;
        ExpectLikeAnUninterruptedUpgrade(dirs[i]->path(), labels[i] + ", then a plain run");
    }
}

// Once checked, the tool's object keeps the file to itself until it closes
// it, so a terminal started halfway through can neither read a half-upgraded
// file nor write to it.
TEST(DatabaseInUse, CheckedObjectKeepsEveryOtherConnectionOutUntilClosed) {
    std::unique_ptr<ScratchDir> dir = std::move(SampleCopies(1)[0]);
    for (const char* name : {kMain, kArb}) {
        std::string file = dir->File(name);
        Database* tool = OpenDatabase(file);
        ASSERT_EQ(CheckBeforeWriting(tool).state, WriteCheck::Ready) << name;

        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
        EXPECT_EQ(
            sqlite3_exec(other, "SELECT count(*) FROM sqlite_master;", nullptr, nullptr, nullptr),
            SQLITE_BUSY)
            << name << ": read while the tool holds the file";
        EXPECT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr), SQLITE_BUSY)
            << name << ": write lock while the tool holds the file";

        tool->Close();
        EXPECT_EQ(sqlite3_exec(other,
                               "BEGIN IMMEDIATE; SELECT count(*) FROM sqlite_master; "
                               "ROLLBACK;",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK)
            << name << ": after the tool closed the file: " << sqlite3_errmsg(other);
        sqlite3_close(other);
    }
    ExpectUntouched(dir->path(), "checked and closed");
}

TEST(ReadOnlyDatabase, FileOrFolderThatCannotBeWrittenIsRefusedUntouched) {
    std::string why = WhyNoUnprivilegedRun();
    if (!why.empty()) GTEST_SKIP() << why;
    struct Case {
        const char* label;
        mode_t mainMode;
        mode_t arbitrageMode;
        mode_t folderMode;
    };
    const Case cases[] = {
        {"read-only velmodb.dat", 0444, 0666, 0777},
        {"read-only NewArbitrage.dat", 0666, 0444, 0777},
        {"read-only folder", 0666, 0666, 0555},
    };
    for (const Case& c : cases) {
        std::unique_ptr<ScratchDir> dir = std::move(SampleCopies(1)[0]);
        ScratchDir output;
        chmod(dir->File(kMain).c_str(), c.mainMode);
        chmod(dir->File(kArb).c_str(), c.arbitrageMode);
        chmod(dir->path().c_str(), c.folderMode);
        ToolRun run = RunToolUnprivileged(dir->path(), output.path());
        chmod(dir->path().c_str(), 0700);
        EXPECT_EQ(run.exitCode, kExitRefused) << c.label << "\n" << run.err;
        EXPECT_EQ(run.out, "") << c.label;
        // A folder that cannot be written holds no log either, which is said
        // once more.
        EXPECT_EQ(LineCount(run.err), c.folderMode == 0555 ? 2 : 1) << c.label << "\n" << run.err;
        EXPECT_NE(run.err.find("read-only"), std::string::npos) << c.label << "\n" << run.err;
        ExpectUntouched(dir->path(), c.label);
    }
}

// The disk fills up at a chosen statement: the stand-in answers as the engine
// does (result 13, the open transaction rolled back).
TEST(DiskFull, StopsAtTheStepThatFailedAndTheNextRunFinishes) {
    struct Case {
        const char* label;
        const char* statement;
        const char* failedFile;
        int step;
        const char* mainVersionAfter;
        const char* keptTable;  // its rows must all be there after the failure
        const char* keptIn;
    };
    const Case cases[] = {
        {"main step row", "INSERT INTO INSTRUMENTMARGIN SELECT", kMain, 143, "143",
         "INSTRUMENTMARGIN", kMain},
        {"main conversion", "insert into CombInstrumentList values(0,3,2)", kMain, 175, "175",
         "CombInstrumentList", kMain},
        {"arbitrage conversion", "insert into ArOrderLegInfo values(1,1,0", kArb, 23, "187",
         "ArOrder", kArb},
        {"main row on the arbitrage file", "ALTER TABLE ArOrder ADD Hedge VARCHAR", kArb, 32, "32",
         "ArOrder", kArb},
    };
    const size_t count = sizeof cases / sizeof cases[0];
    std::vector<std::unique_ptr<ScratchDir>> dirs = SampleCopies(count);
    std::vector<ToolJob> faulted;
    std::vector<ToolJob> plain;
    for (size_t i = 0; i < count; ++i) {
        faulted.push_back(
            {dirs[i]->path(), {}, {std::string("VELMODB_FAULTS=full~") + cases[i].statement}});
        plain.push_back({dirs[i]->path(), {}, {}});
    }
    std::vector<ToolRun> runs = RunToolsTogether(faulted);

    const std::string original = TheSample().original.path();
    for (size_t i = 0; i < count; ++i) {
        const Case& c = cases[i];
        const ToolRun& run = runs[i];
        const std::string dir = dirs[i]->path();
        EXPECT_EQ(run.exitCode, kExitDatabaseFailed) << c.label << "\n" << run.err;
        EXPECT_TRUE(OnlyToolLines(run.err)) << c.label << "\n" << run.err;
        std::string stopLine = std::string("dbupgrade: ") + c.failedFile +
                               " failed underneath the upgrade at step " + std::to_string(c.step);
        EXPECT_NE(run.err.find(stopLine), std::string::npos) << c.label << "\n" << run.err;
        EXPECT_EQ(MainVersion(dir), c.mainVersionAfter) << c.label;
        if (std::string(c.failedFile) == kArb && c.step != 32) {
            EXPECT_EQ(ArbitrageVersion(dir), std::to_string(c.step)) << c.label;
        }
        std::string countRows = std::string("select count(*) from ") + c.keptTable + ";";
        EXPECT_EQ(QuerySql(dir + "/" + c.keptIn, countRows),
                  QuerySql(original + "/" + c.keptIn, countRows))
            << c.label;
        ExpectIntact(dir, c.label);
    }
    // Both ladders stopped at main step 32: the arbitrage file as it was.
    EXPECT_TRUE(ReadFile(dirs[3]->File(kArb)) == ReadFile(TheSample().original.File(kArb)));

    std::vector<ToolRun> reruns = RunToolsTogether(plain);
    for (size_t i = 0; i < count; ++i) {
        EXPECT_EQ(reruns[i].exitCode, 0) << cases[i].label << "\n" << reruns[i].err;
        ExpectLikeAnUninterruptedUpgrade(dirs[i]->path(),
                                         std::string(cases[i].label) + ", then a plain run");
    }
    EXPECT_EQ(QuerySql(dirs[3]->File(kArb),
                       "select count(*) from pragma_table_info('ArOrder') "
                       "where name in ('Hedge','Hedge1');"),
              "2");
}

// Arbitrage step 32 copies the combinations out of a main database of
// version 187; without it the arbitrage ladder waits before that step.
// A file that is there but does not open (as a file the terminal holds
// without sharing it) must not let the other be upgraded alone: main steps
// 32 and 33 write into the arbitrage file, and would be stamped past without
// their work. Nothing is changed; once the file opens again, one plain run
// ends as an uninterrupted upgrade does.
TEST(FileThatDoesNotOpen, IsRefusedWithNothingChangedAndTheNextRunFinishes) {
    for (const char* name : {kMain, kArb}) {
        std::unique_ptr<ScratchDir> dir = std::move(SampleCopies(1)[0]);
        ToolRun refused = RunTool(dir->path(), {}, {std::string("VELMODB_FAULTS=open=") + name});
        EXPECT_EQ(refused.exitCode, kExitRefused) << name << "\n" << refused.err;
        EXPECT_EQ(refused.out, "") << name;
        EXPECT_NE(refused.err.find(std::string("dbupgrade: ") + name + ": "), std::string::npos)
            << refused.err;
        ExpectUntouched(dir->path(), name);

        ToolRun finishing = RunTool(dir->path(), {});
        EXPECT_EQ(finishing.exitCode, 0) << finishing.err;
        ExpectLikeAnUninterruptedUpgrade(dir->path(), name);
    }
}

// Databases that cannot be upgraded now (in use by another program,
// read-only) are refused before anything is written; a database that fails
// underneath the upgrade (its disk full) stops at the step that failed; and
// in each case one plain run afterwards ends with the same content as an
// upgrade that was never disturbed. Real files, the stand-in library, the
// small sample pair.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "files/durable_file.h"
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
    std::vector<ToolJob> checkJobs = jobs;
    for (ToolJob& job : checkJobs) job.args = {"--check"};
    std::vector<ToolRun> checked = RunToolsTogether(checkJobs);
    for (std::unique_ptr<OtherConnection>& holder : holders) holder->Release();
    holders.clear();

    for (size_t i = 0; i < labels.size(); ++i) {
        const ToolRun& run = refused[i];
        EXPECT_EQ(run.exitCode, kExitRefused) << labels[i] << "\n" << run.err;
        EXPECT_EQ(run.out, "") << labels[i];
        // The refusal, then the verdict.
        EXPECT_EQ(LineCount(run.err), 2) << labels[i] << "\n" << run.err;
        EXPECT_NE(run.err.find(lockedFiles[i] + std::string(": ")), std::string::npos)
            << labels[i] << "\n"
            << run.err;
        EXPECT_NE(run.err.find("close the terminal and run again"), std::string::npos)
            << labels[i] << "\n"
            << run.err;
        // The look says the same, with the same code.
        EXPECT_EQ(checked[i].exitCode, kExitRefused) << labels[i] << "\n" << checked[i].out;
        EXPECT_NE(checked[i].out.find("the file is in use by another program: close the terminal "
                                      "and run again"),
                  std::string::npos)
            << labels[i] << "\n"
            << checked[i].out;
        ExpectUntouched(dirs[i]->path(), labels[i]);
    }

    std::vector<ToolRun> finished = RunToolsTogether(jobs);
    for (size_t i = 0; i < labels.size(); ++i) {
        EXPECT_EQ(finished[i].exitCode, 0) << labels[i] << "\n" << finished[i].err;
        ExpectLikeAnUninterruptedUpgrade(dirs[i]->path(), labels[i] + ", then a plain run");
    }
}

// Whether another process could take the write lock on `file` now: a fresh
// program (a forked copy of this one would carry the engine's own idea of
// the locks with it).
bool AnotherProcessCanWrite(const std::string& file) {
    std::string command = "sqlite3 '" + file + "' 'BEGIN IMMEDIATE; ROLLBACK;' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// The restore point reads the files while the tool holds them: on Linux
// closing any descriptor of a file drops the process's locks on it, so the
// reading must not let the terminal in for the rest of the run.
TEST(DatabaseInUse, ReadingAHeldFileKeepsOtherProcessesOut) {
    std::unique_ptr<ScratchDir> dir = std::move(SampleCopies(1)[0]);
    std::string file = dir->File(kMain);
    Database* tool = OpenDatabase(file);
    ASSERT_EQ(CheckBeforeWriting(tool).state, WriteCheck::Ready);
    EXPECT_FALSE(AnotherProcessCanWrite(file)) << "before the read";
    FileDigest digest;
    std::string error;
    ASSERT_TRUE(DigestFile(file, digest, error)) << error;
    EXPECT_FALSE(AnotherProcessCanWrite(file)) << "after the read";
    tool->Close();
    EXPECT_TRUE(AnotherProcessCanWrite(file)) << "after the tool closed it";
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
        {"velmodb.dat of nobody", 0000, 0666, 0777},
        {"NewArbitrage.dat of nobody", 0666, 0000, 0777},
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
        EXPECT_EQ(LineCount(run.err), c.folderMode == 0555 ? 3 : 2) << c.label << "\n" << run.err;
        const char* cause = c.mainMode == 0 || c.arbitrageMode == 0 ? "no permission" : "read-only";
        EXPECT_NE(run.err.find(cause), std::string::npos) << c.label << "\n" << run.err;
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

// A file that is there but cannot be used is refused by a run and by a look
// alike, with the same cause, before either file is written and before any
// file is made; mended, one plain run ends as an uninterrupted upgrade.
TEST(FileThatCannotBeUsed, RunAndCheckRefuseItAlikeWithNothingChanged) {
    struct Case {
        const char* label;
        const char* file;
        void (*spoil)(const std::string& path);
        const char* cause;
    };
    auto text = [](const std::string& path) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << std::string(3000, 't') << "\n";
    };
    // The schema's own page: the engine cannot read the file's tables.
    auto header = [](const std::string& path) { Scribble(path, 100, 3900); };
    const Case cases[] = {
        {"text velmodb.dat", kMain, text, "the file is not a database"},
        {"text NewArbitrage.dat", kArb, text, "the file is not a database"},
        {"velmodb.dat without its schema", kMain, header, "the file is"},
        {"NewArbitrage.dat without its schema", kArb, header, "the file is"},
    };
    const size_t count = std::size(cases);
    std::vector<std::unique_ptr<ScratchDir>> dirs = SampleCopies(count);
    std::vector<ToolJob> runs;
    std::vector<ToolJob> checks;
    for (size_t i = 0; i < count; ++i) {
        cases[i].spoil(dirs[i]->File(cases[i].file));
        runs.push_back({dirs[i]->path(), {}, {}});
        checks.push_back({dirs[i]->path(), {"--check"}, {}});
    }
    std::vector<std::string> before;
    for (size_t i = 0; i < count; ++i) {
        PairBytes bytes = BytesOf(dirs[i]->path());
        before.push_back(bytes.main + "|" + bytes.arbitrage);
    }
    std::vector<ToolRun> ran = RunToolsTogether(runs);
    std::vector<ToolRun> checked = RunToolsTogether(checks);
    for (size_t i = 0; i < count; ++i) {
        const Case& c = cases[i];
        const std::string line = std::string("dbupgrade: ") + c.file + ": " + c.cause;
        EXPECT_EQ(ran[i].exitCode, kExitRefused) << c.label << "\n" << ran[i].err;
        EXPECT_EQ(ran[i].out, "") << c.label;
        EXPECT_EQ(ran[i].err.rfind(line, 0), 0u) << c.label << "\n" << ran[i].err;
        EXPECT_EQ(checked[i].exitCode, kExitRefused) << c.label << "\n" << checked[i].out;
        EXPECT_NE(checked[i].out.find(std::string(c.file) + ": " + c.cause), std::string::npos)
            << c.label << "\n"
            << checked[i].out;
        // The run's cause and remedy, word for word.
        std::string advice = ran[i].err.substr(line.size() - std::strlen(c.cause));
        advice = advice.substr(0, advice.find("; nothing was changed"));
        EXPECT_NE(checked[i].out.find(advice), std::string::npos) << c.label << "\n" << advice;
        PairBytes bytes = BytesOf(dirs[i]->path());
        EXPECT_EQ(bytes.main + "|" + bytes.arbitrage, before[i]) << c.label;
        EXPECT_FALSE(std::filesystem::exists(dirs[i]->File(".") + "/" + c.file + "-journal"));

        // A copy put back: one plain run finishes the upgrade.
        CopyPair(TheSample().original.path(), dirs[i]->path());
    }
    std::vector<ToolRun> finished = RunToolsTogether(runs);
    for (size_t i = 0; i < count; ++i) {
        EXPECT_EQ(finished[i].exitCode, 0) << cases[i].label << "\n" << finished[i].err;
        ExpectLikeAnUninterruptedUpgrade(dirs[i]->path(), cases[i].label);
    }
}

// Started outside the terminal's folder, the tool makes nothing there: no
// database and no log, for a run and for a look.
TEST(WrongFolder, NothingIsMadeAndTheFolderIsNamed) {
    ScratchDir empty;
    ScratchDir onlyArbitrage;
    CopyPair(TheSample().original.path(), onlyArbitrage.path());
    std::remove(onlyArbitrage.File(kMain).c_str());
    const std::string arbitrage = ReadFile(onlyArbitrage.File(kArb));
    for (const ScratchDir* dir : {&empty, &onlyArbitrage}) {
        for (std::vector<std::string> args : {std::vector<std::string>{}, {"--check"}, {"150"}}) {
            ToolRun run = RunTool(dir->path(), args);
            std::string label = dir == &empty ? "empty folder" : "only NewArbitrage.dat";
            label += args.empty() ? "" : " " + args[0];
            EXPECT_EQ(run.exitCode, kExitRefused) << label;
            EXPECT_EQ(run.out, "") << label;
            std::string verdict = args.empty() || args[0] != "--check"
                                      ? "dbupgrade: NOT done: nothing was changed\n"
                                      : "";
            EXPECT_EQ(run.err,
                      "dbupgrade: velmodb.dat is not in this folder: start the tool in the "
                      "terminal's folder (the one that holds velmodb.dat)\n" +
                          verdict)
                << label;
        }
    }
    EXPECT_TRUE(std::filesystem::is_empty(empty.path()));
    EXPECT_FALSE(std::filesystem::exists(onlyArbitrage.File(kMain)));
    EXPECT_FALSE(std::filesystem::exists(onlyArbitrage.File("dbupgrade.log")));
    EXPECT_EQ(ReadFile(onlyArbitrage.File(kArb)), arbitrage);
}

// A step lands with its version or not at all. Wherever the version record
// cannot be moved (a trigger that refuses or ignores the stamp, no version
// table, a stamp refused halfway), the step is undone and the main ladder
// stops; however often the run is repeated, nothing is doubled.
TEST(VersionRecord, AStepThatCannotBeStampedIsUndoneOnEveryRun) {
    struct Case {
        const char* label;
        const char* sql;    // run on velmodb.dat first
        const char* fault;  // VELMODB_FAULTS, or ""
    };
    const Case cases[] = {
        {"trigger that refuses the stamp",
         "create trigger keep_version before update on verinfo begin select raise(abort, "
         "'kept'); end;",
         ""},
        {"trigger that ignores the stamp",
         "create trigger keep_version before update on verinfo begin select raise(ignore); end;",
         ""},
        {"no version table", "drop table verinfo;", ""},
        {"first stamp refused", "delete from verinfo;",
         "exec~insert into verinfo(dbversion,productver) values("},
        {"stamp refused halfway", "", "exec~update verinfo set dbversion=150;"},
    };
    const size_t count = std::size(cases);
    std::vector<std::unique_ptr<ScratchDir>> dirs = SampleCopies(count);
    std::vector<ToolJob> jobs;
    for (size_t i = 0; i < count; ++i) {
        if (*cases[i].sql) ExecSql(dirs[i]->File(kMain), cases[i].sql);
        std::vector<std::string> env;
        if (*cases[i].fault) env.push_back(std::string("VELMODB_FAULTS=") + cases[i].fault);
        jobs.push_back({dirs[i]->path(), {}, env});
    }
    std::vector<Content> afterFirst;
    for (int round = 0; round < 3; ++round) {
        std::vector<ToolRun> runs = RunToolsTogether(jobs);
        for (size_t i = 0; i < count; ++i) {
            const std::string label =
                std::string(cases[i].label) + ", run " + std::to_string(round + 1);
            EXPECT_EQ(runs[i].exitCode, kExitDatabaseFailed) << label << "\n" << runs[i].err;
            EXPECT_NE(runs[i].out.find("Save db version fail.Execute Finished!"), std::string::npos)
                << label;
            EXPECT_NE(runs[i].err.find(": the version record of the file cannot be saved"),
                      std::string::npos)
                << label << "\n"
                << runs[i].err;
            Content now = ContentOf(dirs[i]->File(kMain));
            if (round == 0)
                afterFirst.push_back(now);
            else
                ExpectSameContent(now, afterFirst[i], label);
        }
    }
}

// Exit 0 only when both files end the run current: a starting version above
// this release runs no main step, the arbitrage file waits for the main one,
// and the upgrade is not done. (Run up to step 32 then, the arbitrage ladder
// would carry the stored orders over before the main steps gave them their
// hedge columns, and lose their leg records for good.)
TEST(ExitCode, NotDoneWhileAFileIsLeftBelowItsTarget) {
    std::unique_ptr<ScratchDir> dir = std::move(SampleCopies(1)[0]);
    ToolRun above = RunTool(dir->path(), {"188"});
    EXPECT_EQ(above.exitCode, kExitDatabaseFailed) << above.err;
    EXPECT_NE(above.err.find("velmodb.dat: version 188 -> 30, 0 steps run, 0 statements refused; "
                             "the starting version 188 is above this release's, so no step ran; "
                             "version 187 not saved; the next run resumes at step 30"),
              std::string::npos)
        << above.err;
    // Its steps need what the main steps leave in it, so it waits untouched.
    EXPECT_NE(above.err.find("NewArbitrage.dat: not upgraded: it waits until velmodb.dat has been "
                             "upgraded"),
              std::string::npos)
        << above.err;
    ExpectUntouched(dir->path(), "a start above the release");

    ToolRun plain = RunTool(dir->path(), {});
    EXPECT_EQ(plain.exitCode, 0) << plain.err;
    ExpectLikeAnUninterruptedUpgrade(dir->path(), "after a start above the release");
}

// Ctrl-C (SIGINT) or SIGTERM stops the run at the next statement boundary:
// the step in progress is undone and the file keeps that step's version, the
// screen and the log say where, the log ends with its exit line, exit 4; a
// second signal during the stop changes nothing. The signal comes once the
// run has sent a chosen stamp, and the run is held within a few statements
// of it until the signal is there. One plain run then ends as an
// uninterrupted upgrade.
TEST(Interrupt, StopsCleanlyAndThePlainRunAfterItFinishes) {
    struct Case {
        const char* label;
        const char* after;  // the statement after which the signal comes
        int signal;
        int times;
        const char* file;  // the file whose ladder is stopped
        int fromStep;      // the step the stamp leads to: the stop comes no earlier
        int belowStep;     // the file's target: the stop comes before it
    };
    const Case cases[] = {
        {"early in the main ladder", "update verinfo set dbversion=35;", SIGINT, 1, kMain, 35, 187},
        {"in the middle, twice", "update verinfo set dbversion=100;", SIGINT, 2, kMain, 100, 187},
        {"in the arbitrage ladder", "update verInfo set ver=10 where idx=0;", SIGTERM, 1, kArb, 10,
         36},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::unique_ptr<ScratchDir> dir = std::move(SampleCopies(1)[0]);
        ToolRun run = RunToolInterruptedAt(dir->path(), c.after, c.signal, c.times);
        EXPECT_EQ(run.exitCode, kExitDatabaseFailed) << run.err;
        EXPECT_TRUE(OnlyToolLines(run.err)) << run.err;
        const std::string said = "dbupgrade: interrupted at step ";
        size_t at = run.err.find(said);
        ASSERT_NE(at, std::string::npos) << run.err;
        int step = std::atoi(run.err.c_str() + at + said.size());
        EXPECT_GE(step, c.fromStep) << run.err;
        EXPECT_LT(step, c.belowStep) << run.err;
        const std::string where =
            said + std::to_string(step) + " of " + c.file + ": run again to resume\n";
        EXPECT_NE(run.err.find(where), std::string::npos) << run.err;
        std::string log = ReadFile(dir->File("dbupgrade.log"));
        EXPECT_NE(log.find(where.substr(0, where.size() - 1)), std::string::npos) << log;
        EXPECT_EQ(log.substr(log.size() - 7), "exit 4\n");
        EXPECT_FALSE(HasJournal(dir->path()));
        ExpectIntact(dir->path(), c.label);
        if (std::string(c.file) == kMain) {
            EXPECT_EQ(MainVersion(dir->path()), std::to_string(step));
            EXPECT_NE(run.err.find("\nNewArbitrage.dat: not upgraded: "), std::string::npos)
                << run.err;
        } else {
            // The main ladder had ended: velmodb.dat is as an uninterrupted
            // upgrade leaves it, and the arbitrage file holds every step
            // below the one that was undone.
            EXPECT_EQ(ArbitrageVersion(dir->path()), std::to_string(step));
            ExpectSameContent(ContentOf(dir->File(kMain)), TheSample().mainContent,
                              std::string(c.label) + ", " + kMain);
        }

        ToolRun plain = RunTool(dir->path(), {});
        EXPECT_EQ(plain.exitCode, 0) << plain.err;
        EXPECT_FALSE(HasJournal(dir->path()));
        ExpectLikeAnUninterruptedUpgrade(dir->path(), c.label);
    }
}

namespace {

// A table of the main database that answers a row by ending the step's
// transaction (a conflict clause or a trigger of ROLLBACK): the step is
// undone whole and the ladder stops there on every run, with nothing of it
// landing outside a transaction.
TEST(StepUndoneByTheDatabase, StopsCleanlyOnEveryRun) {
    struct Case {
        const char* label;
        const char* sql;
        const char* step;
    } cases[] = {
        // Step 92 moves list 117's columns along by their positions.
        {"on conflict rollback",
         "create table L2(ID INTEGER PRIMARY KEY, LISTID INTEGER, NAME NVARCHAR(64), TEXTCOLOR "
         "INTEGER, BKCOLOR INTEGER, FONTNAME NVARCHAR(32), FONTSIZE INTEGER, WIDTH INTEGER, IDX "
         "INTEGER, ISVISIBLE INTEGER, ALIGN INTEGER, FONTWEIGHT INTEGER, RESERVED INTEGER, "
         "unique(LISTID,IDX) on conflict rollback);"
         "insert into L2 select * from LISTCOLUMNS;drop table LISTCOLUMNS;"
         "alter table L2 rename to LISTCOLUMNS;",
         "34"},
        {"trigger raise(rollback)",
         "create trigger r before insert on LISTCOLUMNS when new.LISTID=117 begin "
         "select raise(rollback,'refused'); end;",
         "32"},
    };
    const size_t count = sizeof cases / sizeof cases[0];
    std::vector<std::unique_ptr<ScratchDir>> dirs = SampleCopies(count);
    std::vector<ToolJob> jobs;
    for (size_t i = 0; i < count; ++i) {
        ExecSql(dirs[i]->File(kMain), cases[i].sql);
        jobs.push_back({dirs[i]->path(), {}, {}});
    }
    std::vector<Content> afterFirst(count);
    for (int round = 0; round < 2; ++round) {
        std::vector<ToolRun> runs = RunToolsTogether(jobs);
        for (size_t i = 0; i < count; ++i) {
            SCOPED_TRACE(std::string(cases[i].label) + ", run " + std::to_string(round + 1));
            EXPECT_EQ(runs[i].exitCode, kExitDatabaseFailed) << runs[i].err;
            EXPECT_NE(runs[i].err.find(std::string("velmodb.dat failed underneath the upgrade at "
                                                   "step ") +
                                       cases[i].step + ": the database undid the step"),
                      std::string::npos)
                << runs[i].err;
            EXPECT_EQ(MainVersion(dirs[i]->path()), cases[i].step);
            Content main = ContentOf(dirs[i]->File(kMain));
            if (round == 0)
                afterFirst[i] = main;
            else
                ExpectSameContent(main, afterFirst[i], "velmodb.dat after the second run");
            ExpectIntact(dirs[i]->path(), cases[i].label);
        }
    }
}

}  // namespace

// A disk that fails one read, write or sync at a chosen point of the run:
// the fault is met (the failing disk says so), the run never says done
// unless both files equal an uninterrupted upgrade with no journal left
// beside either, names a cause of the disk otherwise, resumes no lower than
// where the file stood, and one plain run afterwards ends as an
// uninterrupted upgrade does.
TEST(FailingDisk, OneFailedReadWriteOrSyncNeverEndsInADifferentDone) {
#if !defined(DISK_FAULTS_LIBRARY)
    GTEST_SKIP() << "no disk fault library in this build";
#else
    struct Case {
        const char* fault;
        const char* fired;  // the start of the failing disk's report
        const char* cause;  // a part of the verdict when the run stopped
    };
    // The small pair reads about 290 times, writes about 2,900 times and
    // syncs about 780 times through the engine. Read 40 fails the rollback of
    // the check before writing (the engine gives no error and rolls the
    // journal back when it next reads the file), sync 770 is the sync of the
    // arbitrage file's journal as the library closes it after the last
    // stamp: the journal stays behind, and the run says so instead of done.
    const Case cases[] = {
        {"DISK_FAULT_READ=40", "read 40 ", "damaged or unreadable"},
        {"DISK_FAULT_READ=200", "read 200 ", "disk"},
        {"DISK_FAULT_WRITE=60", "write 60 ", "disk"},
        {"DISK_FAULT_WRITE=1500", "write 1500 ", "disk"},
        {"DISK_FAULT_WRITE=2800", "write 2800 ", "disk"},
        {"DISK_FAULT_SYNC=3", "sync 3 ", "disk"},
        {"DISK_FAULT_SYNC=400", "sync 400 ", "disk"},
        {"DISK_FAULT_SYNC=770", "sync 770 ",
         "the disk failed as NewArbitrage.dat was closed: its journal NewArbitrage.dat-journal is "
         "left beside it"},
    };
    const size_t count = std::size(cases);
    std::vector<std::unique_ptr<ScratchDir>> dirs = SampleCopies(count);
    std::vector<ToolJob> jobs;
    for (size_t i = 0; i < count; ++i)
        jobs.push_back({dirs[i]->path(),
                        {},
                        {std::string("LD_PRELOAD=") + DISK_FAULTS_LIBRARY, cases[i].fault,
                         "DISK_FAULT_REPORT=" + dirs[i]->File(".disk-faults")}});
    std::vector<ToolRun> failed = RunToolsTogether(jobs);
    for (size_t i = 0; i < count; ++i) {
        const Case& c = cases[i];
        const ToolRun& run = failed[i];
        SCOPED_TRACE(c.fault);
        EXPECT_EQ(ReadFile(dirs[i]->File(".disk-faults")).rfind(c.fired, 0), 0u)
            << "the fault was not met";
        EXPECT_TRUE(OnlyToolLines(run.err)) << run.err;
        if (run.exitCode == 0) {
            EXPECT_FALSE(HasJournal(dirs[i]->path())) << "a journal beside a done file";
            ExpectLikeAnUninterruptedUpgrade(dirs[i]->path(), std::string(c.fault) + ", said done");
            continue;
        }
        EXPECT_TRUE(run.exitCode == kExitRefused || run.exitCode == kExitDatabaseFailed) << run.err;
        std::string verdict = run.err.substr(run.err.rfind("dbupgrade: NOT done: "));
        EXPECT_NE(verdict.find(c.cause), std::string::npos) << verdict;
        // Never below the version velmodb.dat held when the run began (30).
        size_t at = run.err.find("velmodb.dat: version 30 -> ");
        if (at != std::string::npos) {
            EXPECT_GE(std::atoi(run.err.c_str() + at + 27), 30) << run.err;
        }
        EXPECT_EQ(run.err.find("step -1"), std::string::npos) << run.err;
        ExpectIntact(dirs[i]->path(), c.fault);
    }
    for (ToolJob& job : jobs) job.env.clear();
    std::vector<ToolRun> finished = RunToolsTogether(jobs);
    for (size_t i = 0; i < count; ++i) {
        EXPECT_EQ(finished[i].exitCode, 0) << cases[i].fault << "\n" << finished[i].err;
        EXPECT_FALSE(HasJournal(dirs[i]->path())) << cases[i].fault << ", then a plain run";
        ExpectLikeAnUninterruptedUpgrade(dirs[i]->path(),
                                         std::string(cases[i].fault) + ", then a plain run");
    }
#endif
}

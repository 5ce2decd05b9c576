// What support staff rely on around an upgrade: --check tells what a run
// would do without changing anything, dbupgrade.log keeps what each run
// printed, and the exit code tells a script what happened.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "arbdb/ladder.h"
#include "driver/space_check.h"
#include "files/file_system.h"
#include "maindb/ladder.h"
#include "support/database_content.h"
#include "support/lock_holder.h"
#include "support/parallel_tool_runs.h"
#include "support/small_file_system.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

const char* const kMain = "velmodb.dat";
const char* const kArb = "NewArbitrage.dat";
const char* const kLog = "dbupgrade.log";
const char* const kShortBusyWait = "VELMODB_BUSY_TIMEOUT_MS=200";

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The small sample pair, made once, and its upgrade.
const std::string& SampleDir() { return SharedSamplePair("--small"); }

// The first caller pays for the upgrade and later ones share the folder, so tests copy from it and
// must not change it. made is set even when the run failed, so a failed upgrade is reported once,
// in the test that came first. EXPECT is used because ASSERT cannot leave a function that returns
// a value.
const std::string& UpgradedDir() {
    static ScratchDir dir;
    static bool made = false;
    if (!made) {
        CopyPair(SampleDir(), dir.path());
        ToolRun run = RunTool(dir.path(), {});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        fs::remove(dir.File(kLog));
    }
    made = true;
    return dir.path();
}

// Every entry of a folder with its bytes ("<folder>" for a folder, the target
// for a link).
std::map<std::string, std::string> Snapshot(const std::string& dir) {
    // The map lets two snapshots be compared with ==: an added, missing or changed entry makes
    // them differ. Folders are not entered, and times and permissions are not recorded.
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
        std::string name = entry.path().filename().string();
        if (name == ".tool-stdout" || name == ".tool-stderr") continue;
        // Links are asked about first, because is_directory follows them and throws on the link to
        // itself that one Check case makes.
        if (entry.is_symlink())
            files[name] = "<link to " + fs::read_symlink(entry.path()).string() + ">";
        else
            files[name] = entry.is_directory() ? "<folder>" : ReadFile(entry.path().string());
    }
    return files;
}

TEST(Check, TellsWhatARunWouldDoAndChangesNothing) {
    // A file that stands in the way outranks pending work in the exit code: 0 with both files
    // current, 6 with steps to run or a file to create, but 3 or 5 with a problem even when the
    // other file still has steps, as in the case where main is a folder.
    struct Case {
        const char* label;
        std::function<void(const std::string& dir)> prepare;
        int exitCode;
        const char* mainLine;  // the parts that matter
        const char* arbitrageLine;
    };
    auto sample = [](const std::string& dir) { CopyPair(SampleDir(), dir); };
    auto upgraded = [](const std::string& dir) { CopyPair(UpgradedDir(), dir); };
    // The step count need not be last minus first plus one: the main numbers 31 to 186 span 156,
    // yet 155 steps run. The arbitrage range 0 to 35 does give 36. A stored version names what
    // comes after the last finished step: 187 follows step 186, and an arbitrage version of 33
    // leaves 33, 34 and 35.
    const Case cases[] = {
        {"old pair", sample, 6, "version 30; 155 steps would run: 31 to 186; ready",
         "no version record; 36 steps would run: 0 to 35; ready"},
        {"current pair", upgraded, 0, "version 187; current; ready", "version 36; current; ready"},
        {"arbitrage missing",
         [&](const std::string& dir) {
             sample(dir);
             fs::remove(dir + "/" + kArb);
         },
         6, "version 30; 155 steps would run: 31 to 186; ready", "missing: a run would create it"},
        {"newer main, arbitrage in the middle",
         [&](const std::string& dir) {
             upgraded(dir);
             ExecSql(dir + "/" + kMain, "update verinfo set dbversion=190;");
             ExecSql(dir + "/" + kArb, "update verInfo set ver=33;");
         },
         6, "version 190; newer than this release: left as it is; ready",
         "version 33; 3 steps would run: 33 to 35; ready"},
        {"main a folder",
         [&](const std::string& dir) {
             sample(dir);
             // The file has to go first, since a folder cannot be made under a name in use. With
             // no main database to open, the arbitrage ladder would stop before step 32, and 0 to
             // 31 makes 32 steps.
             fs::remove(dir + "/" + kMain);
             fs::create_directory(dir + "/" + kMain);
         },
         5, "would not open: it is a folder",
         "32 steps would run: 0 to 31; steps 32 to 35 wait until velmodb.dat is current; ready"},
        {"main not a database",
         [&](const std::string& dir) {
             upgraded(dir);
             // Truncating leaves 4096 bytes without the header SQLite looks for, so the path can
             // be opened but its content is refused.
             std::ofstream(dir + "/" + kMain, std::ios::trunc) << std::string(4096, 'x');
         },
         3, "the file is not a database", "version 36; current; ready"},
        {"arbitrage a link to itself",
         [&](const std::string& dir) {
             upgraded(dir);
             fs::remove(dir + "/" + kArb);
             fs::create_symlink(kArb, dir + "/" + kArb);
         },
         5, "version 187; current; ready", "would not open: "},
        {"arbitrage damaged",
         [&](const std::string& dir) {
             sample(dir);
             Scribble(dir + "/" + kArb, 4096 + 10, 3000);
         },
         3, "ready", "the file is damaged"},
    };
    // Held by pointer, so the folders stay where they are while the vector grows, and they live
    // until the last snapshot is compared.
    std::vector<std::unique_ptr<ScratchDir>> dirs;
    std::vector<ToolJob> jobs;
    std::vector<std::map<std::string, std::string>> before;
    for (const Case& c : cases) {
        dirs.push_back(std::make_unique<ScratchDir>());
        c.prepare(dirs.back()->path());
        before.push_back(Snapshot(dirs.back()->path()));
        jobs.push_back({dirs.back()->path(), {"--check"}, {kShortBusyWait}});
    }
    // The other spelling, once.
    dirs.push_back(std::make_unique<ScratchDir>());
    sample(dirs.back()->path());
    jobs.push_back({dirs.back()->path(), {"/check"}, {kShortBusyWait}});
    std::vector<ToolRun> runs = RunToolsTogether(jobs);
    for (size_t i = 0; i < jobs.size(); ++i) {
        // The last job, index 8, is the /check run. It has no entry of its own in cases or before
        // and is held against entry 0, whose folder was prepared from the same sample.
        const Case& c = cases[i < std::size(cases) ? i : 0];
        SCOPED_TRACE(std::string(c.label) + " " + jobs[i].args.front());
        const ToolRun& run = runs[i];
        EXPECT_EQ(run.exitCode, c.exitCode) << run.out << run.err;
        size_t split = run.out.find('\n');
        ASSERT_NE(split, std::string::npos) << run.out;
        std::string mainLine = run.out.substr(0, split);
        // This is the rest of the output, not one line: the prefix check fixes where the arbitrage
        // line begins, while the search after it covers the later lines too.
        std::string arbitrageLine = run.out.substr(split + 1);
        EXPECT_EQ(mainLine.rfind(std::string(kMain) + ": ", 0), 0u) << run.out;
        EXPECT_TRUE(Contains(mainLine, c.mainLine)) << run.out;
        EXPECT_EQ(arbitrageLine.rfind(std::string(kArb) + ": ", 0), 0u) << run.out;
        EXPECT_TRUE(Contains(arbitrageLine, c.arbitrageLine)) << run.out;
        EXPECT_TRUE(Contains(run.out, "\nrestore point: none\nlibrary: ")) << run.out;
        EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 4) << run.out;
        // The parameter is unsigned because a plain char may be signed: a byte such as 0xD6 would
        // then be negative and pass as below 0x80.
        EXPECT_TRUE(std::all_of(run.out.begin(), run.out.end(),
                                [](unsigned char ch) { return ch < 0x80; }));
        EXPECT_EQ(run.err, "");
        // A bare comparison, so that a failure does not print whole databases. A dbupgrade.log
        // written by --check would show up here as an extra entry.
        EXPECT_TRUE(Snapshot(jobs[i].dir) == before[i < std::size(cases) ? i : 0]);
    }
}

// A file another program reads or holds, and one this user cannot write: a
// run would be refused, and the look leaves them as they were.
TEST(Check, InUseAndReadOnlyFilesWouldBeRefused) {
    // The open read leaves a shared lock: the tool can still read the version, but a run could not
    // commit. The exclusive lock keeps readers out as well, so the second line has no version and
    // no step count.
    struct Held {
        const char* take;
        const char* line;
    } held[] = {
        {"BEGIN; SELECT count(*) FROM sqlite_master;",
         ": no version record; 36 steps would run: 0 to 35; the file is in use"},
        {"BEGIN EXCLUSIVE;", ": the file is in use by another program"},
    };
    for (const Held& h : held) {
        ScratchDir dir;
        CopyPair(SampleDir(), dir.path());
        auto before = Snapshot(dir.path());
        {
            LockHolder lock(dir.File(kArb), h.take);
            ToolRun run = RunTool(dir.path(), {"--check"}, {kShortBusyWait});
            EXPECT_EQ(run.exitCode, 3) << run.out;
            EXPECT_TRUE(Contains(run.out, std::string(kArb) + h.line)) << run.out;
        }
        EXPECT_TRUE(Snapshot(dir.path()) == before) << h.take;
    }

    // Root passes over permission bits, so the read-only case needs a run as another user. Where
    // that is impossible the test is reported as skipped, after the lock cases above have been
    // checked.
    std::string why = WhyNoUnprivilegedRun();
    if (!why.empty()) GTEST_SKIP() << why;
    ScratchDir readOnly, output;
    CopyPair(SampleDir(), readOnly.path());
    chmod(readOnly.File(kMain).c_str(), 0444);
    chmod(readOnly.File(kArb).c_str(), 0666);
    // The folder and the other file are open to all users, so mode 0444 on velmodb.dat is what
    // stands in the way of a run.
    chmod(readOnly.path().c_str(), 0777);
    auto before = Snapshot(readOnly.path());
    ToolRun run = RunToolUnprivileged(readOnly.path(), output.path(), {}, {"--check"});
    chmod(readOnly.path().c_str(), 0700);
    EXPECT_EQ(run.exitCode, 3) << run.out << run.err;
    EXPECT_TRUE(Contains(run.out, std::string(kMain) + ": version 30; 155 steps would run: 31 "
                                                       "to 186; the file is read-only"))
        << run.out;
    EXPECT_TRUE(Snapshot(readOnly.path()) == before);
}

std::string LogOf(const std::string& dir) { return ReadFile(dir + "/" + kLog); }

// Each run appends a block: its first line names the time, the version and
// the arguments; then what it printed, standard output as UTF-8, in order;
// then its exit code.
TEST(RunLog, EveryRunAppendsWhatItPrintedAndItsExitCode) {
    ScratchDir dir;
    CopyPair(SampleDir(), dir.path());
    ToolRun first = RunTool(dir.path(), {}, {"VELMODB_FAULTS=exec~insert into CombInstrumentList"});
    // 150 is below the 187 that the first run reached, so steps run again on tables that already
    // have their changes.
    ToolRun second = RunTool(dir.path(), {"150"});
    std::string log = LogOf(dir.path());

    std::vector<std::string> lines;
    std::istringstream stream(log);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    ASSERT_GT(lines.size(), 6u) << log;
    // 2026-12-18T23:39:02+08:00 dbupgrade 1.0.0 ...
    EXPECT_EQ(lines[0].size() > 26 && lines[0][4] == '-' && lines[0][10] == 'T' &&
                  (lines[0][19] == '+' || lines[0][19] == '-') && lines[0][22] == ':',
              true)
        << lines[0];
    EXPECT_TRUE(Contains(lines[0], " dbupgrade ")) << lines[0];
    EXPECT_TRUE(Contains(lines[0], "arguments: (none)")) << lines[0];
    EXPECT_TRUE(Contains(log, "arguments: 150\n")) << log;
    EXPECT_EQ(log.substr(log.size() - 7), "exit 0\n");
    // A refused statement does not change the exit code: both runs, the one with the fault
    // included, end with 0.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "exit 0"), 2);

    // Standard output as UTF-8, the refused statements of a step included.
    // (u8: this file's plain literals are GBK.)
    EXPECT_TRUE(
        Contains(log, u8"dbversion: 30, product version: 5.1.3 期货套利版软件正在操作,请勿关闭!\n"))
        << log.substr(0, 300);
    EXPECT_TRUE(Contains(log,
                         " Execute Sql fail: [ALTER TABLE ArOrder ADD Hedge VARCHAR(10) "
                         "Default '1';]"));
    // The summary on standard error, on lines of its own.
    EXPECT_TRUE(Contains(log, "\nvelmodb.dat: version 30 -> 187, 155 steps run")) << log;
    EXPECT_TRUE(Contains(log, "the first \"insert into CombInstrumentList values(")) << log;
    // A run with an argument below the stored version repeats steps that
    // are refused; the second block reports them too.
    EXPECT_TRUE(Contains(log.substr(log.find("arguments: 150")), "Execute Finished!")) << log;
    EXPECT_FALSE(Contains(first.err, kLog)) << first.err;
}

TEST(RunLog, RotatedPastOneMebibyte) {
    ScratchDir dir;
    CopyPair(UpgradedDir(), dir.path());
    std::string old(1024 * 1024 + 1, 'o');
    std::ofstream(dir.File(kLog), std::ios::binary) << old;
    std::ofstream(dir.File(std::string(kLog) + ".1"), std::ios::binary) << "older";
    ToolRun run = RunTool(dir.path(), {});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadFile(dir.File(std::string(kLog) + ".1")), old);
    std::string log = LogOf(dir.path());
    EXPECT_TRUE(Contains(log, " dbupgrade ")) << log.substr(0, 200);
    EXPECT_EQ(log.substr(log.size() - 7), "exit 0\n");
    // The pair is current, so the new block is short; a size near a mebibyte would mean that the
    // old text was carried along.
    EXPECT_LT(log.size(), 4096u);

    // Under the limit it is only appended to.
    ToolRun again = RunTool(dir.path(), {});
    EXPECT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(LogOf(dir.path()).compare(0, log.size(), log), 0);
    EXPECT_EQ(ReadFile(dir.File(std::string(kLog) + ".1")), old);
}

// A log that cannot be written is said once on standard error; the run, its
// standard output and its exit code are those of a run with a log.
TEST(RunLog, ALogThatCannotBeWrittenChangesNothingElse) {
    ScratchDir withLog, without;
    CopyPair(SampleDir(), withLog.path());
    CopyPair(SampleDir(), without.path());
    // A folder under the log's name cannot be opened for writing even by root, whom permission
    // bits would not stop.
    fs::create_directory(without.File(kLog));
    std::vector<ToolRun> runs =
        RunToolsTogether({{withLog.path(), {}, {}}, {without.path(), {}, {}}});
    EXPECT_EQ(runs[1].exitCode, runs[0].exitCode);
    EXPECT_TRUE(runs[1].out == runs[0].out);
    EXPECT_EQ(runs[1].err.rfind("dbupgrade: cannot open dbupgrade.log (", 0), 0u) << runs[1].err;
    // Cuts off the first line, the complaint, and wants the rest equal to the other run's text, so
    // a second complaint would fail here.
    EXPECT_EQ(runs[1].err.substr(runs[1].err.find('\n') + 1), runs[0].err);
    ExpectSameContent(ContentOf(without.File(kMain)), ContentOf(withLog.File(kMain)), kMain);
    EXPECT_TRUE(fs::is_directory(without.File(kLog)));
}

// Gives the space a file takes on the disk, in st_blocks units of 512 bytes, rather than its
// length: 5000 bytes on 4096-byte blocks take 16 units, 8192 bytes. A path that stat fails on
// counts as 0.
long long BlockBytes(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? static_cast<long long>(info.st_blocks) * 512 : 0;
}

// A file system only a little larger than the pair: the check before writing
// finds too little space, says so with both figures and changes nothing, and
// --check says the same. With the room the estimate asks for, the upgrade
// goes through.
TEST(FreeSpace, TooLittleIsRefusedBeforeWritingAndTheEstimateSuffices) {
    UpgradeWork work;
    work.mainBytes = UsedBytesOf((SampleDir() + "/" + kMain).c_str());
    work.arbitrageBytes = UsedBytesOf((SampleDir() + "/" + kArb).c_str());
    // 30 and 0 are where the sample starts: its stored main version, and the first step for an
    // arbitrage file without a version record. MeasureCopies has to be given the same two.
    work.mainSteps = StepsFrom(MainStepsInRunOrder(), 30);
    work.arbitrageSteps = StepsFrom(ArbitrageStepsInRunOrder(), 0);
    Database* main = OpenDatabase(SampleDir() + "/" + kMain);
    Database* arbitrage = OpenDatabase(SampleDir() + "/" + kArb);
    MeasureCopies(work, main, 30, arbitrage, 0);
    main->Close();
    arbitrage->Close();
    // The restore point copies both files whole.
    const long long need = SpaceNeeded(work) + FactsOf((SampleDir() + "/" + kMain).c_str()).size +
                           FactsOf((SampleDir() + "/" + kArb).c_str()).size;
    const long long pair =
        BlockBytes(SampleDir() + "/" + kMain) + BlockBytes(SampleDir() + "/" + kArb);
    // The tool's output files and its log beside the pair.
    const long long others = 64 * 1024;

    // Once the pair is copied in, about half of the need is left: with a need of 40 MB the run
    // finds 20.
    SmallFileSystem tight(pair + others + need / 2);
    if (!tight.WhyNot().empty()) GTEST_SKIP() << tight.WhyNot();
    const std::string& dir = tight.Dir().path();
    CopyPair(SampleDir(), dir);
    std::string mainBefore = ReadFile(dir + "/" + kMain);
    std::string arbitrageBefore = ReadFile(dir + "/" + kArb);
    ToolRun check = RunTool(dir, {"--check"});
    EXPECT_EQ(check.exitCode, 3) << check.out;
    EXPECT_TRUE(Contains(check.out, "; not enough free space: the upgrade needs about "))
        << check.out;
    ToolRun run = RunTool(dir, {});
    EXPECT_EQ(run.exitCode, 3) << run.err;
    // --check puts its finding on standard output, a refused run on standard error. The empty
    // output shows that the ladder had not begun to print.
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(Contains(run.err, "velmodb.dat: not enough free space: the upgrade needs about "))
        << run.err;
    EXPECT_TRUE(Contains(run.err, " MB are free; free some space and run again")) << run.err;
    EXPECT_TRUE(ReadFile(dir + "/" + kMain) == mainBefore);
    EXPECT_TRUE(ReadFile(dir + "/" + kArb) == arbitrageBefore);

    // The same sum with the whole need. Were the estimate below what the upgrade takes at its
    // peak, this run would fail, so a step that starts to copy more has to be counted in the
    // estimate too.
    SmallFileSystem roomy(pair + others + need);
    ASSERT_TRUE(roomy.WhyNot().empty()) << roomy.WhyNot();
    CopyPair(SampleDir(), roomy.Dir().path());
    ToolRun upgrade = RunTool(roomy.Dir().path(), {});
    EXPECT_EQ(upgrade.exitCode, 0) << upgrade.err;
    EXPECT_EQ(QuerySql(roomy.Dir().File(kMain), "select dbversion from verinfo;"), "187");
    EXPECT_EQ(QuerySql(roomy.Dir().File(kArb), "select ver from verInfo;"), "36");
}

}  // namespace

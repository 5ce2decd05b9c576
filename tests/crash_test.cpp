// An interrupted upgrade resumes where it stopped and ends exactly as an
// uninterrupted one.
//
// The sample pair (version 30, arbitrage database at 0) is upgraded once
// without interruption, with VELMODB_TRACE on: the trace gives every Execute
// of the run in order and the content of both files afterwards is the
// reference. Then, on fresh copies of the pair:
//   - the tool is killed (VELMODB_FAULTS kill#N: SIGKILL at the Nth Execute,
//     before the statement reaches the file) at many points spread over the
//     run, inside every conversion, inside multi-row steps, at the stamps
//     and commits and between the two ladders; the stored versions left
//     behind must be those of the last step that committed, and one plain
//     run afterwards must end with the reference content: the schema
//     (sqlite_master type, name, tbl_name, sql) and every row of every table
//     as sorted sets of quote()d values, both files sound;
//   - a kill inside chosen steps leaves the version of that step;
//   - a disk that fills up inside a step, and a refused commit, leave the
//     step undone and unstamped, and the next run ends equal.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "arbdb/steps.h"
#include "maindb/ladder.h"
#include "support/database_content.h"
#include "support/parallel_tool_runs.h"
#include "support/parallel_work.h"
#include "support/test_part.h"
#include "support/test_support.h"
#include "support/trace.h"

namespace {

const char* const kMainFile = "velmodb.dat";
const char* const kArbitrageFile = "NewArbitrage.dat";
const int kKilled = 128 + 9;
const int kDatabaseFailed = 4;
// Runs started at once; each run of the tool ends with a two-second pause.
// Under the sanitizers each run takes far more memory, so fewer at once.
#if defined(__SANITIZE_ADDRESS__)
const std::size_t kBatch = 32;
#else
const std::size_t kBatch = 160;
#endif

// The stored versions are read quietly, so that the checks of many folders
// can run on other threads.
std::string MainVersionOf(const std::string& path) {
    bool ok = false;
    std::vector<std::string> rows = RowsOf(path, "select dbversion from verinfo;", ok);
    if (!ok) return "(no verinfo)";
    std::string joined;
    for (const std::string& row : rows) joined += (joined.empty() ? "" : ",") + row;
    return joined;
}

// "(no verInfo)" when the table is missing, "" when row 0 is.
std::string ArbitrageVersionOf(const std::string& path) {
    bool ok = false;
    std::vector<std::string> rows = RowsOf(path, "select ver from verInfo where idx=0;", ok);
    if (!ok) return "(no verInfo)";
    return rows.empty() ? "" : rows.front();
}

bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) !=
            std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

// One Execute of the uninterrupted run, with what a kill just before it
// leaves stored: the versions of the last stamps that committed.
struct Executed {
    bool main = false;  // sent to velmodb.dat
    std::string text;
    std::string mainVersion;       // stored before this Execute
    std::string arbitrageVersion;  // likewise
    bool mainInTransaction = false;
    bool arbitrageInTransaction = false;
};

// Replays the trace of a run: transactions opened and closed by
// Begin/Commit/Rollback, the stamps pending until their commit.
std::vector<Executed> ReadTrace(const std::string& trace, const std::string& mainStart,
                                const std::string& arbitrageStart) {
    struct Side {
        std::string stored, pending;
        bool open = false;
    } main{mainStart, "", false}, arbitrage{arbitrageStart, "", false};
    const std::string mainStamp = "update verinfo set dbversion=";
    const std::string arbitrageStamp = "update verInfo set ver=";

    std::vector<Executed> executed;
    for (const TracedStatement& statement : ReadTracedExecutes(trace)) {
        Executed e;
        e.main = statement.file == kMainFile;
        e.text = statement.text;
        e.mainVersion = main.stored;
        e.arbitrageVersion = arbitrage.stored;
        e.mainInTransaction = main.open;
        e.arbitrageInTransaction = arbitrage.open;
        executed.push_back(e);
        if (statement.result != 0) continue;  // refused: no effect

        Side& side = e.main ? main : arbitrage;
        const std::string& stamp = e.main ? mainStamp : arbitrageStamp;
        if (StartsWithNoCase(e.text, "begin")) {
            side.open = true;
            side.pending.clear();
        } else if (StartsWithNoCase(e.text, "commit")) {
            side.open = false;
            if (!side.pending.empty()) side.stored = side.pending;
            side.pending.clear();
        } else if (StartsWithNoCase(e.text, "rollback")) {
            side.open = false;
            side.pending.clear();
        } else if (e.text.rfind(stamp, 0) == 0) {
            std::string version = e.text.substr(stamp.size());
            version = version.substr(0, version.find_first_not_of("0123456789"));
            (side.open ? side.pending : side.stored) = version;
        } else if (!e.main && e.text.rfind("create table verInfo(", 0) == 0) {
            arbitrage.stored = "";
        } else if (!e.main && e.text == "insert into verInfo values(0,0);") {
            arbitrage.stored = "0";
        }
    }
    return executed;
}

// The step whose transaction holds Execute n (1-based), on either ladder:
// the stored version at its begin (steps V and above still to run).
bool InMainStep(const std::vector<Executed>& run, long n, int step) {
    const Executed& e = run[n - 1];
    return e.mainInTransaction && e.mainVersion == std::to_string(step);
}
bool InArbitrageStep(const std::vector<Executed>& run, long n, int step) {
    const Executed& e = run[n - 1];
    return e.arbitrageInTransaction && e.arbitrageVersion == std::to_string(step);
}

// The one Execute whose text contains `text`; fails the test unless there is
// exactly one.
long OnlyExecuteWith(const std::vector<Executed>& run, const std::string& text) {
    long found = 0;
    for (std::size_t i = 0; i < run.size(); ++i) {
        if (run[i].text.find(text) == std::string::npos) continue;
        EXPECT_EQ(found, 0) << "more than one Execute contains " << text;
        if (!found) found = static_cast<long>(i + 1);
    }
    EXPECT_NE(found, 0) << "no Execute contains " << text;
    return found;
}

// A killed process loses nothing that it handed to the kernel, so the files
// may live in memory: the many runs are then bound by the processor, not by
// the disk's syncs.
class MemoryScratchDir {
public:
    MemoryScratchDir() {
        std::string base = std::filesystem::is_directory("/dev/shm")
                               ? std::string("/dev/shm")
                               : std::filesystem::temp_directory_path().string();
        std::string pattern = base + "/dbupgrade-crash-XXXXXX";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        const char* made = mkdtemp(buffer.data());
        if (!made) ADD_FAILURE() << "mkdtemp failed in " << base;
        path_ = made ? made : "";
    }
    ~MemoryScratchDir() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    MemoryScratchDir(const MemoryScratchDir&) = delete;
    MemoryScratchDir& operator=(const MemoryScratchDir&) = delete;
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

std::vector<ToolRun> RunInBatches(const std::vector<ToolJob>& jobs) {
    return RunToolsInBatches(jobs, kBatch);
}

// What the checks of a finished pair found; `problem` says what could not be
// read.
struct Finished {
    bool journal = false;
    std::string mainIntegrity, arbitrageIntegrity, mainDifferences, arbitrageDifferences,
        mainVersion, arbitrageVersion, problem;
};

// What a killed run's files hold, read on a copy.
struct Killed {
    std::string mainIntegrity, arbitrageIntegrity, mainVersion, arbitrageVersion, problem;
};

// The sample pair and its uninterrupted upgrade, made once for every test.
class Interrupted : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        work_ = new MemoryScratchDir;
        sample_ = work_->File("sample");
        std::filesystem::create_directory(sample_);
        MakeSamplePair(sample_, "");
        std::string mainStart = MainVersionOf(sample_ + "/" + kMainFile);
        std::string arbitrageStart = ArbitrageVersionOf(sample_ + "/" + kArbitrageFile);

        std::string reference = work_->File("reference");
        CopyPair(sample_, reference);
        std::string trace = work_->File("trace");
        whole_ = new ToolRun(RunTool(reference, {}, {"VELMODB_TRACE=" + trace}));
        run_ = new std::vector<Executed>(ReadTrace(trace, mainStart, arbitrageStart));
        mainReference_ = new Content(ContentOf(reference + "/" + kMainFile));
        arbitrageReference_ = new Content(ContentOf(reference + "/" + kArbitrageFile));
    }
    static void TearDownTestSuite() {
        delete mainReference_;
        delete arbitrageReference_;
        delete run_;
        delete whole_;
        delete work_;
    }

    void SetUp() override {
        ASSERT_EQ(MainVersionOf(sample_ + "/" + kMainFile), "30");
        ASSERT_EQ(whole_->exitCode, 0) << whole_->err;
        ASSERT_GT(run_->size(), 1000u);
        ASSERT_EQ(run_->back().mainVersion, "187");
    }

    static const std::vector<Executed>& Run() { return *run_; }
    static std::string Fresh(const std::string& name) {
        std::string dir = work_->File(name);
        CopyPair(sample_, dir);
        return dir;
    }
    static std::string Describe(long n) {
        const Executed& e = (*run_)[n - 1];
        return "Execute " + std::to_string(n) + " of " + std::to_string(run_->size()) + " (" +
               (e.main ? kMainFile : kArbitrageFile) + ", stored " + e.mainVersion + "/" +
               e.arbitrageVersion + "): " + e.text.substr(0, 140);
    }

    // Safe on any thread: it asserts nothing.
    static Finished Check(const std::string& dir) {
        Finished f;
        try {
            f.journal = HasJournal(dir);
            f.mainIntegrity = IntegrityOf(dir + "/" + kMainFile);
            f.arbitrageIntegrity = IntegrityOf(dir + "/" + kArbitrageFile);
            f.mainDifferences =
                Differences(*mainReference_, ContentOf(dir + "/" + kMainFile, f.problem));
            f.arbitrageDifferences =
                Differences(*arbitrageReference_, ContentOf(dir + "/" + kArbitrageFile, f.problem));
            f.mainVersion = MainVersionOf(dir + "/" + kMainFile);
            f.arbitrageVersion = ArbitrageVersionOf(dir + "/" + kArbitrageFile);
        } catch (const std::exception& e) {
            f.problem += e.what();
        }
        return f;
    }
    // Runs the tool once more, plainly, in the folder of each faulted run:
    // it finishes, and both files equal the uninterrupted upgrade's.
    static void RunAgainAndExpectEqual(const std::vector<ToolJob>& faulted) {
        std::vector<ToolJob> again;
        for (const ToolJob& job : faulted) again.push_back({job.dir, {}, {}});
        std::vector<ToolRun> finished = RunToolsTogether(again);
        for (std::size_t i = 0; i < faulted.size(); ++i) {
            SCOPED_TRACE("run again after " + faulted[i].env.front());
            EXPECT_EQ(finished[i].exitCode, 0) << finished[i].err;
            ExpectEqualToReference(faulted[i].dir);
        }
    }

    // Both files sound, no journal left, and the versions stored.
    static void ExpectSoundAt(const std::string& dir, const std::string& mainVersion,
                              const std::string& arbitrageVersion) {
        EXPECT_FALSE(HasJournal(dir));
        EXPECT_EQ(IntegrityOf(dir + "/" + kMainFile), "ok\n");
        EXPECT_EQ(IntegrityOf(dir + "/" + kArbitrageFile), "ok\n");
        EXPECT_EQ(MainVersionOf(dir + "/" + kMainFile), mainVersion);
        EXPECT_EQ(ArbitrageVersionOf(dir + "/" + kArbitrageFile), arbitrageVersion);
    }

    // Both files sound and equal to the uninterrupted upgrade's.
    static void ExpectEqualToReference(const Finished& f) {
        EXPECT_EQ(f.problem, "");
        EXPECT_FALSE(f.journal);
        EXPECT_EQ(f.mainIntegrity, "ok\n");
        EXPECT_EQ(f.arbitrageIntegrity, "ok\n");
        EXPECT_EQ(f.mainDifferences, "") << kMainFile;
        EXPECT_EQ(f.arbitrageDifferences, "") << kArbitrageFile;
        EXPECT_EQ(f.mainVersion, "187");
        EXPECT_EQ(f.arbitrageVersion, "36");
    }
    static void ExpectEqualToReference(const std::string& dir) {
        ExpectEqualToReference(Check(dir));
    }

    // The stored versions and soundness of a killed run's files, read on a
    // copy so that the next run meets the journal the kill left behind.
    // Safe on any thread: it asserts nothing.
    static Killed InspectKilled(const std::string& dir, const std::string& inspect) {
        Killed k;
        try {
            CopyPair(dir, inspect);
            k.mainIntegrity = IntegrityOf(inspect + "/" + kMainFile);
            k.arbitrageIntegrity = IntegrityOf(inspect + "/" + kArbitrageFile);
            k.mainVersion = MainVersionOf(inspect + "/" + kMainFile);
            k.arbitrageVersion = ArbitrageVersionOf(inspect + "/" + kArbitrageFile);
        } catch (const std::exception& e) {
            k.problem = e.what();
        }
        return k;
    }
    static void ExpectKilledState(const Killed& k, const std::string& mainVersion,
                                  const std::string& arbitrageVersion) {
        EXPECT_EQ(k.problem, "");
        EXPECT_EQ(k.mainIntegrity, "ok\n");
        EXPECT_EQ(k.arbitrageIntegrity, "ok\n");
        EXPECT_EQ(k.mainVersion, mainVersion);
        EXPECT_EQ(k.arbitrageVersion, arbitrageVersion);
    }
    static void ExpectKilledState(const std::string& dir, const std::string& inspect,
                                  const std::string& mainVersion,
                                  const std::string& arbitrageVersion) {
        ExpectKilledState(InspectKilled(dir, inspect), mainVersion, arbitrageVersion);
    }

    static MemoryScratchDir* work_;
    static std::string sample_;
    static ToolRun* whole_;
    static std::vector<Executed>* run_;
    static Content* mainReference_;
    static Content* arbitrageReference_;
};

MemoryScratchDir* Interrupted::work_ = nullptr;
std::string Interrupted::sample_;
ToolRun* Interrupted::whole_ = nullptr;
std::vector<Executed>* Interrupted::run_ = nullptr;
Content* Interrupted::mainReference_ = nullptr;
Content* Interrupted::arbitrageReference_ = nullptr;

// Execute numbers [first, last] of the transaction of a step.
struct Span {
    long first = 0, last = 0;
};

Span StepSpan(const std::vector<Executed>& run, bool mainLadder, int step) {
    Span span;
    for (long n = 1; n <= static_cast<long>(run.size()); ++n) {
        bool inside = mainLadder ? InMainStep(run, n, step) : InArbitrageStep(run, n, step);
        if (!inside) continue;
        if (!span.first) span.first = n;
        span.last = n;
    }
    // The Begin itself is sent while the stored version is already V, but
    // before the transaction is open.
    if (span.first > 1) --span.first;
    return span;
}

std::vector<long> KillPoints(const std::vector<Executed>& run) {
    const long total = static_cast<long>(run.size());
    std::set<long> points;
    auto add = [&](long n) {
        if (n >= 1 && n <= total) points.insert(n);
    };

    // Spread evenly over the whole run.
    const long kSpread = 48;
    for (long i = 0; i < kSpread; ++i) add(1 + i * (total - 1) / (kSpread - 1));

    // Inside every conversion: its begin, its first rows, a quarter, the
    // middle, three quarters, its last rows, the release, the stamp, the
    // commit, and the next step's begin.
    std::vector<Span> conversions;
    for (int step : {92, 145, 175}) conversions.push_back(StepSpan(run, true, step));
    for (int step : {23, 25, 28, 32}) conversions.push_back(StepSpan(run, false, step));
    for (const Span& span : conversions) {
        EXPECT_GT(span.last, span.first + 3);
        long length = span.last - span.first;
        for (long n = span.first; n <= span.first + 4; ++n) add(n);
        for (long part = 1; part < 4; ++part) add(span.first + part * length / 4);
        for (long n = span.last - 3; n <= span.last + 2; ++n) add(n);
    }

    // Inside every multi-row step (a transaction with at least five
    // statements of its own), near its middle and at its last row.
    long begin = 0;
    for (long n = 1; n <= total; ++n) {
        const Executed& e = run[n - 1];
        bool open = e.main ? e.mainInTransaction : e.arbitrageInTransaction;
        if (!open && e.text == "Begin Transaction;") begin = n;
        if (open && e.text == "Commit Transaction;" && begin) {
            if (n - begin >= 9) {
                add((begin + n) / 2);
                add(n - 3);
            }
            begin = 0;
        }
    }

    // Between the ladders: the main ladder's last step, its stamps, and the
    // arbitrage ladder's checks, version record and first unit.
    long finalStamp = 0;
    for (long n = 1; n <= total; ++n)
        if (run[n - 1].main && !run[n - 1].mainInTransaction &&
            run[n - 1].text == "update verinfo set dbversion=187;")
            finalStamp = n;
    EXPECT_NE(finalStamp, 0);
    for (long n = finalStamp - 6; n <= finalStamp + 18; ++n) add(n);

    // The first statements of the run and the arbitrage ladder's last ones.
    for (long n = 1; n <= 12; ++n) add(n);
    for (long n = total - 8; n <= total; ++n) add(n);

    // Just after a table was moved aside, before its new form exists.
    for (long n = 1; n < total; ++n)
        if (run[n - 1].text.find("RENAME TO") != std::string::npos) add(n + 1);
    return std::vector<long>(points.begin(), points.end());
}

// Every stamp that commits, in order: a run from 30 moves the main version
// to every step it reaches (step 120 runs with 119 in one unit) and the
// arbitrage version to every step above the 0-to-3 unit.
TEST_F(Interrupted, TheUninterruptedRunStampsEveryStep) {
    std::vector<int> mainStamps, arbitrageStamps;
    std::string main = "30", arbitrage;
    for (const Executed& e : Run()) {
        if (e.mainVersion != main) mainStamps.push_back(std::stoi(main = e.mainVersion));
        if (e.arbitrageVersion != arbitrage && !e.arbitrageVersion.empty() &&
            e.arbitrageVersion[0] != '(')
            arbitrageStamps.push_back(std::stoi(arbitrage = e.arbitrageVersion));
    }
    std::vector<int> expectedMain;
    for (const Step* step : MainStepsInRunOrder())
        if (step->number >= 30 && step->number != 120) expectedMain.push_back(step->number);
    std::sort(expectedMain.begin(), expectedMain.end());
    // The first step runs while the stored version is still 30.
    ASSERT_FALSE(expectedMain.empty());
    expectedMain.erase(expectedMain.begin());
    expectedMain.push_back(187);
    EXPECT_EQ(mainStamps, expectedMain);

    std::vector<int> expectedArbitrage{0};
    StepRange steps = ArbitrageSteps();
    for (std::size_t i = 0; i < steps.count; ++i)
        if (steps.steps[i].number > 3) expectedArbitrage.push_back(steps.steps[i].number);
    expectedArbitrage.push_back(36);
    EXPECT_EQ(arbitrageStamps, expectedArbitrage);
    EXPECT_EQ(Run().back().text, "update verInfo set ver=36 where idx=0;");
}

TEST_F(Interrupted, EveryKillPointIsFinishedByOnePlainRunAsIfUninterrupted) {
    std::vector<long> every = KillPoints(Run());
    ASSERT_GE(every.size(), 100u);
    std::printf("%zu kill points over %zu Executes\n", every.size(), Run().size());
    std::vector<long> points = PartOf(every, "kill points checked");
    RecordProperty("kill_points", static_cast<int>(points.size()));
    std::vector<ToolJob> kills;
    for (long n : points) {
        std::string dir = Fresh("kill-" + std::to_string(n));
        kills.push_back({dir, {}, {"VELMODB_FAULTS=kill#" + std::to_string(n)}});
    }

    std::vector<ToolRun> killed = RunInBatches(kills);
    // The folders are distinct, so they are read side by side.
    std::vector<Killed> left(points.size());
    ForEachAtOnce(points.size(), [&](std::size_t i) {
        left[i] = InspectKilled(kills[i].dir, kills[i].dir + "-inspect");
    });
    for (std::size_t i = 0; i < points.size(); ++i) {
        SCOPED_TRACE("killed at " + Describe(points[i]));
        ASSERT_EQ(killed[i].exitCode, kKilled) << killed[i].err;
        const Executed& e = Run()[points[i] - 1];
        ExpectKilledState(left[i], e.mainVersion, e.arbitrageVersion);
    }

    std::vector<ToolJob> reruns;
    for (const ToolJob& job : kills) reruns.push_back({job.dir, {}, {}});
    std::vector<ToolRun> finished = RunInBatches(reruns);
    std::vector<Finished> checked(kills.size());
    ForEachAtOnce(kills.size(), [&](std::size_t i) { checked[i] = Check(kills[i].dir); });
    for (std::size_t i = 0; i < points.size(); ++i) {
        SCOPED_TRACE("run again after the kill at " + Describe(points[i]));
        EXPECT_EQ(finished[i].exitCode, 0) << finished[i].err;
        EXPECT_NE(finished[i].out.find("Execute Finished!"), std::string::npos);
        EXPECT_TRUE(OnlyToolLines(finished[i].err)) << finished[i].err;
        ExpectEqualToReference(checked[i]);
    }
}

// A kill inside a step leaves the version of that step: the list-117
// conversion of step 92, the unit of steps 120 and 119, arbitrage step 28.
TEST_F(Interrupted, AKillInsideAStepLeavesThatStepsVersion) {
    struct Case {
        const char* text;
        bool mainLadder;
        int step;
        std::string mainVersion, arbitrageVersion;
    };
    const std::vector<Case> cases = {
        {"update listcolumns set idx=26 where listid=117", true, 92, "92", "(no verInfo)"},
        {"CREATE TABLE InsertViewBtn", true, 119, "119", "(no verInfo)"},
        {"delete from GridStrategyOrderDetail;", false, 28, "187", "28"},
    };
    std::vector<ToolJob> kills;
    for (const Case& c : cases) {
        long n = OnlyExecuteWith(Run(), c.text);
        ASSERT_NE(n, 0);
        ASSERT_TRUE(c.mainLadder ? InMainStep(Run(), n, c.step) : InArbitrageStep(Run(), n, c.step))
            << Describe(n);
        std::string dir = Fresh("step-" + std::to_string(c.step));
        kills.push_back({dir, {}, {std::string("VELMODB_FAULTS=kill~") + c.text}});
    }
    std::vector<ToolRun> killed = RunToolsTogether(kills);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].text);
        ASSERT_EQ(killed[i].exitCode, kKilled) << killed[i].err;
        ExpectKilledState(kills[i].dir, kills[i].dir + "-inspect", cases[i].mainVersion,
                          cases[i].arbitrageVersion);
    }
    RunAgainAndExpectEqual(kills);
}

// The engine refuses a statement inside a step as on a full disk (result 13,
// transaction rolled back): the run stops that database at the step, says so
// on stderr naming the file, stamps nothing later, leaves the arbitrage file
// untouched while the main ladder has not ended, and the next run with space
// ends equal to the uninterrupted upgrade.
TEST_F(Interrupted, ADiskFullInsideAStepUndoesItAndTheNextRunFinishes) {
    struct Case {
        const char* text;
        bool mainLadder;
        int step;
        std::string mainVersion, arbitrageVersion;
    };
    const std::vector<Case> cases = {
        // Step 145's conversion of the combinations.
        {"update ArbitrageInstrumentInfo set SendOrderType = 0 where CombInstrumentIdentify = "
         "100015;",
         true, 145, "145", "(no verInfo)"},
        // Step 32's copy of the combinations into the arbitrage database.
        {"insert into ArbitrageInstrumentInfo values(1000,", false, 32, "187", "32"},
    };
    std::vector<ToolJob> full;
    for (const Case& c : cases) {
        long n = OnlyExecuteWith(Run(), c.text);
        ASSERT_NE(n, 0);
        ASSERT_TRUE(c.mainLadder ? InMainStep(Run(), n, c.step) : InArbitrageStep(Run(), n, c.step))
            << Describe(n);
        std::string dir = Fresh("full-" + std::to_string(c.step));
        full.push_back({dir, {}, {std::string("VELMODB_FAULTS=full~") + c.text}});
    }
    std::vector<ToolRun> stopped = RunToolsTogether(full);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(std::string("full~") + cases[i].text);
        const std::string& dir = full[i].dir;
        const char* file = cases[i].mainLadder ? kMainFile : kArbitrageFile;
        EXPECT_EQ(stopped[i].exitCode, kDatabaseFailed) << stopped[i].err;
        EXPECT_TRUE(OnlyToolLines(stopped[i].err)) << stopped[i].err;
        bool named = false;
        std::istringstream lines(stopped[i].err);
        for (std::string line; std::getline(lines, line);)
            if (line.rfind(std::string(file) + ": ", 0) == 0 &&
                line.find("step " + std::to_string(cases[i].step)) != std::string::npos)
                named = true;
        EXPECT_TRUE(named) << stopped[i].err;
        ExpectSoundAt(dir, cases[i].mainVersion, cases[i].arbitrageVersion);
    }
    // The main ladder stopped at 145: nothing of step 145 landed.
    EXPECT_EQ(QuerySql(full[0].dir + "/" + kMainFile,
                       "select count(*) from pragma_table_info('ArbitrageInstrumentInfo') "
                       "where name='fomula';"),
              "0");
    // The arbitrage ladder stopped at 32: none of its tables exist.
    EXPECT_EQ(QuerySql(full[1].dir + "/" + kArbitrageFile,
                       "select count(*) from sqlite_master where name in "
                       "('ArbitrageInstrumentInfo','TradeContract','QuoteContract');"),
              "0");

    RunAgainAndExpectEqual(full);
}

// A commit that the engine refuses is reported, rolled back (no transaction
// and no journal stays behind), holds every later stamp of that database, and
// the next run repeats the step and ends equal.
TEST_F(Interrupted, ARefusedCommitIsRolledBackAndTheNextRunFinishes) {
    struct Case {
        std::string name;
        std::string faults;
        std::string mainVersion, arbitrageVersion;
    };
    // The commit of step 145 alone, of arbitrage step 23 alone, and every
    // commit of the run.
    auto commitOf = [](bool mainLadder, int step) {
        Span span = StepSpan(Run(), mainLadder, step);
        EXPECT_EQ(Run()[span.last - 1].text, "Commit Transaction;") << Describe(span.last);
        return "exec#" + std::to_string(span.last);
    };
    const std::vector<Case> cases = {
        {"main-145", commitOf(true, 145), "145", "(no verInfo)"},
        {"arbitrage-23", commitOf(false, 23), "187", "23"},
        {"every-commit", "exec~Commit Transaction;", "30", "(no verInfo)"},
    };
    std::vector<ToolJob> refused;
    for (const Case& c : cases) {
        std::string dir = Fresh("commit-" + c.name);
        refused.push_back({dir, {}, {"VELMODB_FAULTS=" + c.faults}});
    }
    std::vector<ToolRun> first = RunToolsTogether(refused);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].faults);
        const std::string& dir = refused[i].dir;
        // The step did not land: its ladder stops there, and the run says so.
        EXPECT_EQ(first[i].exitCode, kDatabaseFailed) << first[i].err;
        EXPECT_NE(first[i].out.find("\n Execute sql fail: [Commit Transaction;]"),
                  std::string::npos)
            << first[i].out;
        ExpectSoundAt(dir, cases[i].mainVersion, cases[i].arbitrageVersion);
    }
    RunAgainAndExpectEqual(refused);
}

}  // namespace

namespace {

// A full disk at a statement the tool sends on its own (savepoint, release,
// stamp, commit, the temporary tables of step 32 and their drop, the index
// step 23 sets aside while it fills its table, the check's probe), at
// the first and at a middle occurrence of each kind, found in the trace of
// the uninterrupted run: the run stops that ladder cleanly with exit 4 (3
// while nothing has been written), names the cause, sends nothing to the
// arbitrage file once the main ladder has stopped, and one plain run ends
// equal to the uninterrupted upgrade.
TEST_F(Interrupted, AFullDiskAtAQuietStatementStopsCleanlyAndTheNextRunFinishes) {
    struct Kind {
        const char* name;
        const char* start;  // of the statement's text
    };
    const Kind kinds[] = {
        {"probe", "create table dbupgrade_"},
        {"savepoint", "SAVEPOINT dbupgrade_step;"},
        {"release", "RELEASE dbupgrade_step;"},
        {"main stamp", "update verinfo set dbversion="},
        {"arbitrage stamp", "update verInfo set ver="},
        {"commit", "Commit Transaction;"},
        {"index set aside", "drop index ArOrderLegInfoIndex;"},
        {"temporary table", "create temp table dbupgrade_"},
        {"temporary index", "create index temp.dbupgrade_"},
        {"its emptying", "delete from temp.dbupgrade_"},
        {"its drop", "drop table if exists temp.dbupgrade_"},
    };
    long firstBegin = 0;
    for (long n = 1; n <= static_cast<long>(Run().size()) && !firstBegin; ++n)
        if (Run()[n - 1].text == "Begin Transaction;") firstBegin = n;

    struct Point {
        std::string label;
        long n;
    };
    std::vector<Point> points;
    for (const Kind& kind : kinds) {
        std::vector<long> found;
        for (long n = 1; n <= static_cast<long>(Run().size()); ++n)
            if (Run()[n - 1].text.rfind(kind.start, 0) == 0) found.push_back(n);
        ASSERT_FALSE(found.empty()) << kind.name;
        points.push_back({std::string(kind.name) + " first", found.front()});
        if (found.size() > 2)
            points.push_back({std::string(kind.name) + " middle", found[found.size() / 2]});
        if (found.size() > 1) points.push_back({std::string(kind.name) + " last", found.back()});
    }
    std::vector<ToolJob> jobs;
    for (const Point& p : points) {
        std::string dir = Fresh("quiet-" + std::to_string(p.n));
        jobs.push_back(
            {dir,
             {},
             {"VELMODB_FAULTS=full#" + std::to_string(p.n), "VELMODB_TRACE=" + dir + "/trace"}});
    }
    std::vector<ToolRun> runs = RunToolsTogether(jobs);
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Point& p = points[i];
        SCOPED_TRACE(p.label + ": " + Describe(p.n));
        const ToolRun& run = runs[i];
        EXPECT_EQ(run.exitCode, p.n < firstBegin ? 3 : kDatabaseFailed) << run.err;
        EXPECT_NE(run.err.find("the disk is full"), std::string::npos) << run.err;
        EXPECT_TRUE(OnlyToolLines(run.err)) << run.err;
        // Once the main ladder stopped, the arbitrage file hears nothing more.
        const Executed& faulted = Run()[p.n - 1];
        bool mainStopped = faulted.main && faulted.mainVersion != "187";
        if (mainStopped) {
            std::vector<TracedStatement> sent = ReadTracedExecutes(jobs[i].dir + "/trace");
            for (std::size_t n = p.n; n < sent.size(); ++n)
                EXPECT_NE(sent[n].file, kArbitrageFile) << sent[n].text;
        }
        std::filesystem::remove(jobs[i].dir + "/trace");
    }
    RunAgainAndExpectEqual(jobs);
}

// Step 32 cannot read the combinations of a current main database: it is
// undone as a whole, the arbitrage file stays at 32 with nothing copied, the
// run says so, and the next run copies everything.
TEST_F(Interrupted, ARefusedCombinationQueryLeavesStep32ToTheNextRun) {
    const char* const queries[] = {
        "query~select * from ArbitrageInstrumentInfo;",
        "query~select Rate,pricetype,ordertype,tick,ParentId,LegIndex from TradeContract;",
    };
    std::vector<ToolJob> jobs;
    for (const char* query : queries)
        jobs.push_back({Fresh("source-" + std::to_string(jobs.size())),
                        {},
                        {std::string("VELMODB_FAULTS=") + query}});
    std::vector<ToolRun> runs = RunToolsTogether(jobs);
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        SCOPED_TRACE(queries[i]);
        EXPECT_EQ(runs[i].exitCode, kDatabaseFailed) << runs[i].err;
        EXPECT_NE(runs[i].err.find("steps 32 to 35 wait"), std::string::npos) << runs[i].err;
        EXPECT_NE(runs[i].err.find("waits at step 32"), std::string::npos) << runs[i].err;
        ExpectSoundAt(jobs[i].dir, "187", "32");
        EXPECT_EQ(QuerySql(jobs[i].dir + "/" + kArbitrageFile,
                           "select count(*) from sqlite_master where name in "
                           "('ArbitrageInstrumentInfo','TradeContract','QuoteContract');"),
                  "0");
    }
    RunAgainAndExpectEqual(jobs);
}

}  // namespace

namespace {

// A savepoint or a release that the engine refuses for what it asks leaves
// the step unguarded, so its stamp is not written; the commit still lands
// the step, and the next step's stamp covers it: the run ends as an
// uninterrupted one, with nothing repeated.
TEST_F(Interrupted, ARefusedSavepointOrReleaseLeavesTheStepToTheNextStamp) {
    std::vector<ToolJob> jobs;
    for (const char* text : {"SAVEPOINT dbupgrade_step;", "RELEASE dbupgrade_step;"}) {
        std::vector<long> found;
        for (long n = 1; n <= static_cast<long>(Run().size()); ++n)
            if (Run()[n - 1].text == text) found.push_back(n);
        ASSERT_GT(found.size(), 2u) << text;
        for (long n : {found.front(), found[found.size() / 2]})
            jobs.push_back({Fresh("unguarded-" + std::to_string(n)),
                            {},
                            {"VELMODB_FAULTS=exec#" + std::to_string(n)}});
    }
    std::vector<ToolRun> runs = RunToolsTogether(jobs);
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        SCOPED_TRACE(jobs[i].env.front());
        EXPECT_EQ(runs[i].exitCode, 0) << runs[i].err;
        ExpectEqualToReference(jobs[i].dir);
    }
}

}  // namespace

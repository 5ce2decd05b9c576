// An upgrade cut short by a power cut resumes and ends exactly as an
// uninterrupted one. A killed process (crash_test.cpp) keeps every
// write it handed to the system; a power cut also loses what was not synced
// yet, and may keep any part of it.
//
// The sample pair is upgraded once with VELMODB_POWER_LOG: the stand-in
// records every write, sync and delete of the two files and their journals,
// every sync of their folder, and the Execute each of them falls in. A plain
// upgrade of another copy is the reference. The record is played onto a
// model of the disk (support/power_cut.h), and at chosen moments of the run
// the folder is rebuilt as the disk would hold it had the power gone then:
// each file with its synced writes only, and each file with a random choice
// of the 512-byte sectors written since its last sync and of the files
// created or deleted since the folder's last sync. One plain run of the tool
// in each rebuilt folder must end with both files sound and equal to the
// reference: the schema and every row of every table.
//
// A stand-in that gives up a sync (PRAGMA synchronous=OFF) or keeps its
// journal in memory fails here: the database file is then written with no
// journal on the disk to undo a half-written commit.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/database_content.h"
#include "support/parallel_tool_runs.h"
#include "support/power_cut.h"
#include "support/test_part.h"
#include "support/test_support.h"
#include "support/trace.h"

namespace {

const char* const kMainFile = "velmodb.dat";
const char* const kArbitrageFile = "NewArbitrage.dat";
// Runs started at once. Under the sanitizers each run takes far more memory,
// so fewer at once.
#if defined(__SANITIZE_ADDRESS__)
const std::size_t kBatch = 32;
#else
const std::size_t kBatch = 160;
#endif

void WriteFolder(const std::string& dir, const FolderFiles& files) {
    std::filesystem::create_directories(dir);
    for (const auto& file : files) {
        std::ofstream out(dir + "/" + file.first, std::ios::binary | std::ios::trunc);
        out.write(file.second.data(), static_cast<std::streamsize>(file.second.size()));
        if (!out) ADD_FAILURE() << "cannot write " << dir << "/" << file.first;
    }
}

std::size_t HashOf(const FolderFiles& files) {
    std::string key;
    for (const auto& file : files)
        key += file.first + '\0' + std::to_string(file.second.size()) + '\0' + file.second;
    return std::hash<std::string>()(key);
}

const char* NameOf(PowerCut cut) {
    switch (cut) {
        case PowerCut::kNothingLost: return "nothing lost";
        case PowerCut::kSyncedOnly: return "synced writes only";
        case PowerCut::kSectorsAtRandom: return "sectors at random";
    }
    return "?";
}

// Entries [first, end) of the record.
struct Range {
    std::size_t first = 0, end = 0;
};

class PowerLoss : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        work_ = new ScratchDir(MemoryParent());
        std::string sample = work_->File("sample");
        MakeSamplePair(sample, "");
        before_ = new FolderFiles;
        for (const char* name : {kMainFile, kArbitrageFile})
            (*before_)[name] = ReadFile(sample + "/" + name);

        std::string reference = work_->File("reference");
        recorded_ = work_->File("recorded");
        CopyPair(sample, reference);
        CopyPair(sample, recorded_);
        std::string log = work_->File("power.log");
        std::string trace = work_->File("trace");
        std::vector<ToolRun> runs = RunToolsTogether(
            {{reference, {}, {}},
             {recorded_, {}, {"VELMODB_POWER_LOG=" + log, "VELMODB_TRACE=" + trace}}});
        setUpFailures_ = new std::string;
        for (const ToolRun& run : runs)
            if (run.exitCode != 0 || !OnlyToolLines(run.err))
                *setUpFailures_ +=
                    "a first run ended " + std::to_string(run.exitCode) + ": " + run.err + "\n";

        for (const char* name : {kMainFile, kArbitrageFile})
            if (IntegrityOf(reference + "/" + name) != "ok\n")
                *setUpFailures_ += std::string("the reference ") + name + " is not sound\n";
        mainReferenceBytes_ = new std::string(ReadFile(reference + "/" + kMainFile));
        arbitrageReferenceBytes_ = new std::string(ReadFile(reference + "/" + kArbitrageFile));
        mainReference_ = new Content(ContentOf(reference + "/" + kMainFile));
        arbitrageReference_ = new Content(ContentOf(reference + "/" + kArbitrageFile));
        // The recorder changes nothing the upgrade does.
        *setUpFailures_ +=
            Differences(*mainReference_, ContentOf(recorded_ + "/" + kMainFile)) +
            Differences(*arbitrageReference_, ContentOf(recorded_ + "/" + kArbitrageFile));

        entries_ = new std::vector<PowerLogEntry>;
        std::string error;
        if (!ReadPowerLog(log, *entries_, error)) *setUpFailures_ += error + "\n";
        executes_ = new std::vector<TracedStatement>(ReadTracedExecutes(trace));
    }
    static void TearDownTestSuite() {
        delete executes_;
        delete entries_;
        delete arbitrageReference_;
        delete mainReference_;
        delete arbitrageReferenceBytes_;
        delete mainReferenceBytes_;
        delete setUpFailures_;
        delete before_;
        delete work_;
    }

    void SetUp() override {
        ASSERT_EQ(*setUpFailures_, "");
        ASSERT_GT(executes_->size(), 1000u);
        ASSERT_GT(entries_->size(), executes_->size());
        ASSERT_EQ(entries_->back().execute, static_cast<long>(executes_->size()));
    }

    static const std::vector<PowerLogEntry>& Entries() { return *entries_; }

    // The entry that marks the start of Execute n.
    static std::size_t StartOf(long n) {
        for (std::size_t i = 0; i < entries_->size(); ++i)
            if ((*entries_)[i].kind == 'X' && (*entries_)[i].execute >= n) return i;
        return entries_->size();
    }

    // The one Execute with exactly this statement; fails the test unless
    // there is exactly one.
    static long OnlyExecute(const std::string& text) {
        long found = 0;
        for (std::size_t i = 0; i < executes_->size(); ++i) {
            if ((*executes_)[i].text != text) continue;
            EXPECT_EQ(found, 0) << "more than one Execute is " << text;
            if (!found) found = static_cast<long>(i + 1);
        }
        EXPECT_NE(found, 0) << "no Execute is " << text;
        return found;
    }

    // The entries of the transaction that stamps `stamp`, from its Begin to
    // the Execute after its Commit: a step and the commit that lands it.
    static Range StepWithStamp(const std::string& stamp) {
        long n = OnlyExecute(stamp);
        if (!n) return {};
        const std::string& file = (*executes_)[n - 1].file;
        long begin = n, commit = n;
        while (begin > 1 && !((*executes_)[begin - 1].file == file &&
                              (*executes_)[begin - 1].text == "Begin Transaction;"))
            --begin;
        while (commit < static_cast<long>(executes_->size()) &&
               !((*executes_)[commit - 1].file == file &&
                 (*executes_)[commit - 1].text == "Commit Transaction;"))
            ++commit;
        EXPECT_EQ((*executes_)[begin - 1].text, "Begin Transaction;") << stamp;
        EXPECT_EQ((*executes_)[commit - 1].text, "Commit Transaction;") << stamp;
        return {StartOf(begin), StartOf(commit + 1)};
    }

    // Cuts right before and right after every sync in the range (and after
    // the folder sync that follows a journal's first one), around every
    // delete, and in the middle of every run of writes to a database file
    // between two syncs: there the commit is half on the disk.
    static void AddCutsIn(Range range, std::set<std::size_t>& cuts) {
        const std::vector<PowerLogEntry>& entries = Entries();
        std::size_t writesFrom = 0, writes = 0;
        for (std::size_t i = range.first; i < range.end && i < entries.size(); ++i) {
            const PowerLogEntry& e = entries[i];
            bool databaseWrite = e.kind == 'W' && e.file.find("-journal") == std::string::npos;
            if (databaseWrite && !writes++) writesFrom = i;
            if (e.kind == 'X' || databaseWrite) continue;
            if (writes > 1) cuts.insert(writesFrom + writes / 2);
            writes = 0;
            if (e.kind == 'S' || e.kind == 'D' || e.kind == 'R') {
                cuts.insert(i);
                cuts.insert(i + 1);
            }
        }
    }

    static std::string Describe(std::size_t cut, PowerCut model) {
        const std::vector<PowerLogEntry>& entries = Entries();
        std::string text = "power cut before entry " + std::to_string(cut) + " of " +
                           std::to_string(entries.size()) + " (" + NameOf(model) + ")";
        if (cut < entries.size()) {
            const PowerLogEntry& e = entries[cut];
            text += ", next: " + std::string(1, e.kind) + " " + e.file;
            long n = e.execute;
            if (n >= 1 && n <= static_cast<long>(executes_->size()))
                text += ", in Execute " + std::to_string(n) + " on " + (*executes_)[n - 1].file +
                        ": " + (*executes_)[n - 1].text.substr(0, 120);
        }
        return text;
    }

    // Rebuilds the folder at every cut under both models (each distinct
    // folder once), runs the tool once in each, and checks what it leaves.
    // A batch of folders at a time, each removed once checked, so that the
    // memory file system holds one batch.
    static void ExpectEveryCutToFinishAsIfUninterrupted(const std::set<std::size_t>& cuts,
                                                        const std::string& name) {
        struct Rebuilt {
            std::size_t cut;
            PowerCut model;
        };
        std::vector<Rebuilt> rebuilt;
        std::vector<ToolJob> jobs;
        std::size_t folders = 0, failed = 0;
        std::string shown;  // the first few that fail, whole
        auto runAndCheck = [&]() {
            std::vector<ToolRun> runs = RunToolsTogether(jobs);
            for (std::size_t i = 0; i < jobs.size(); ++i) {
                std::string problems = ProblemsAfterRun(jobs[i].dir, runs[i]);
                if (!problems.empty() && ++failed <= 3)
                    shown += Describe(rebuilt[i].cut, rebuilt[i].model) + ":\n" + problems + "\n";
                std::error_code ignored;
                std::filesystem::remove_all(jobs[i].dir, ignored);
            }
            folders += jobs.size();
            jobs.clear();
            rebuilt.clear();
        };

        std::vector<std::size_t> chosen =
            PartOf(std::vector<std::size_t>(cuts.begin(), cuts.end()), name + ": cuts checked");
        std::set<std::size_t> seen;
        PowerCutDisk disk(*before_);
        std::size_t played = 0;
        for (std::size_t cut : chosen) {
            ASSERT_LE(cut, Entries().size());
            for (; played < cut; ++played)
                ASSERT_EQ(disk.Apply(Entries()[played]), "") << "entry " << played;
            for (PowerCut model : {PowerCut::kSyncedOnly, PowerCut::kSectorsAtRandom}) {
                FolderFiles files = disk.After(model, static_cast<std::uint32_t>(cut));
                if (!seen.insert(HashOf(files)).second) continue;
                std::string dir = work_->File(name + "-" + std::to_string(cut) + "-" +
                                              std::to_string(static_cast<int>(model)));
                WriteFolder(dir, files);
                rebuilt.push_back({cut, model});
                jobs.push_back({dir, {}, {}});
            }
            if (jobs.size() >= kBatch) runAndCheck();
        }
        if (!jobs.empty()) runAndCheck();
        RecordProperty("rebuilt_folders", static_cast<int>(folders));
        std::printf("%zu cuts, %zu distinct folders rebuilt, over %zu entries\n", chosen.size(),
                    folders, Entries().size());
        EXPECT_EQ(failed, 0u) << "of " << folders << " rebuilt folders\n" << shown;
    }

    // What is wrong with a folder after the plain run: "" when it finished,
    // both files are sound, no journal is left and both equal the reference.
    static std::string ProblemsAfterRun(const std::string& dir, const ToolRun& run) {
        std::string problems;
        if (run.exitCode != 0)
            problems += "  the run ended " + std::to_string(run.exitCode) + ": " + run.err + "\n";
        else if (!OnlyToolLines(run.err))
            problems += "  the run said: " + run.err + "\n";
        if (HasJournal(dir)) problems += "  a journal is left\n";
        // Most runs leave the reference's very bytes (the engine is
        // deterministic, and a rolled-back step is redone the same way);
        // those need no reading.
        if (problems.empty() && ReadFile(dir + "/" + kMainFile) == *mainReferenceBytes_ &&
            ReadFile(dir + "/" + kArbitrageFile) == *arbitrageReferenceBytes_)
            return "";
        bool sound = true;
        for (const char* name : {kMainFile, kArbitrageFile}) {
            std::string integrity = IntegrityOf(dir + "/" + name);
            if (integrity == "ok\n") continue;
            problems += "  " + std::string(name) + ": " + integrity.substr(0, 300);
            sound = false;
        }
        if (!sound) return problems;  // a damaged file has no content to compare
        std::string differences = Differences(*mainReference_, ContentOf(dir + "/" + kMainFile));
        if (!differences.empty()) problems += "  " + std::string(kMainFile) + ": " + differences;
        differences = Differences(*arbitrageReference_, ContentOf(dir + "/" + kArbitrageFile));
        if (!differences.empty())
            problems += "  " + std::string(kArbitrageFile) + ": " + differences;
        return problems;
    }

    static ScratchDir* work_;
    static std::string recorded_;
    static FolderFiles* before_;
    static std::string* setUpFailures_;
    static Content* mainReference_;
    static Content* arbitrageReference_;
    static std::string* mainReferenceBytes_;
    static std::string* arbitrageReferenceBytes_;
    static std::vector<PowerLogEntry>* entries_;
    static std::vector<TracedStatement>* executes_;
};

ScratchDir* PowerLoss::work_ = nullptr;
std::string PowerLoss::recorded_;
FolderFiles* PowerLoss::before_ = nullptr;
std::string* PowerLoss::setUpFailures_ = nullptr;
Content* PowerLoss::mainReference_ = nullptr;
Content* PowerLoss::arbitrageReference_ = nullptr;
std::string* PowerLoss::mainReferenceBytes_ = nullptr;
std::string* PowerLoss::arbitrageReferenceBytes_ = nullptr;
std::vector<PowerLogEntry>* PowerLoss::entries_ = nullptr;
std::vector<TracedStatement>* PowerLoss::executes_ = nullptr;

// The record is whole: played with nothing lost it gives the recorded run's
// files byte for byte (those of the plain run too), and the journals it made
// are gone again. Every file
// is synced, and each journal's folder once it exists (else a cut could lose
// a journal that a half-written database file needs).
TEST_F(PowerLoss, TheRecordHoldsEveryWriteOfTheRun) {
    PowerCutDisk disk(*before_);
    std::map<std::string, int> syncs, folderSyncs;
    for (std::size_t i = 0; i < Entries().size(); ++i) {
        const PowerLogEntry& e = Entries()[i];
        ASSERT_EQ(disk.Apply(e), "") << "entry " << i;
        if (e.kind == 'S') ++syncs[e.file];
        if (e.kind == 'R') ++folderSyncs[e.file];
    }
    FolderFiles now = disk.After(PowerCut::kNothingLost, 0);
    EXPECT_EQ(now.size(), 2u);
    for (const char* name : {kMainFile, kArbitrageFile}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(now[name] == ReadFile(recorded_ + "/" + name))
            << "rebuilt " << now[name].size() << " bytes, the run left "
            << ReadFile(recorded_ + "/" + name).size();
        // The recorder changes nothing: the plain run left the same bytes.
        EXPECT_TRUE(
            ReadFile(recorded_ + "/" + name) ==
            (name == std::string(kMainFile) ? *mainReferenceBytes_ : *arbitrageReferenceBytes_));
        std::string journal = std::string(name) + "-journal";
        EXPECT_GT(syncs[name], 30);
        EXPECT_GT(syncs[journal], 30);
        EXPECT_GE(folderSyncs[journal], 1);
    }
}

// Around syncs spread evenly over the whole run, and at moments spread
// evenly over the record, wherever the syncs are.
TEST_F(PowerLoss, CutsSpreadOverTheWholeRunFinishAsIfUninterrupted) {
    const std::size_t total = Entries().size();
    std::vector<std::size_t> syncs;
    for (std::size_t i = 0; i < total; ++i)
        if (Entries()[i].kind == 'S') syncs.push_back(i);
    std::set<std::size_t> cuts;
    const std::size_t spread = 20;
    for (std::size_t k = 0; k < spread; ++k) {
        cuts.insert(1 + k * (total - 1) / (spread - 1));
        if (syncs.empty()) continue;
        std::size_t i = syncs[k * (syncs.size() - 1) / (spread - 1)];
        cuts.insert(i);
        cuts.insert(i + 1);
    }
    ExpectEveryCutToFinishAsIfUninterrupted(cuts, "spread");
}

// Inside the conversions: main steps 92, 145 and 175, arbitrage steps 23,
// 25, 28 and 32, each as the transaction that stamps the version after it.
TEST_F(PowerLoss, CutsInsideTheConversionsFinishAsIfUninterrupted) {
    std::vector<std::string> stamps = {
        "update verinfo set dbversion=93;",       "update verinfo set dbversion=146;",
        "update verinfo set dbversion=176;",      "update verInfo set ver=24 where idx=0;",
        "update verInfo set ver=26 where idx=0;", "update verInfo set ver=29 where idx=0;",
        "update verInfo set ver=33 where idx=0;"};
    std::set<std::size_t> cuts;
    for (const std::string& stamp : stamps) {
        Range step = StepWithStamp(stamp);
        ASSERT_LT(step.first, step.end) << stamp;
        AddCutsIn(step, cuts);
    }
    ExpectEveryCutToFinishAsIfUninterrupted(cuts, "conversions");
}

// In the unit that runs step 120 with 119, between the two ladders (the main
// ladder's last stamps, the arbitrage database's checks, its version record
// and first unit), at the start of the run (the checks, the journals' first
// syncs) and at its end (the journals deleted).
TEST_F(PowerLoss, CutsInThe120And119UnitBetweenTheLaddersAndAtBothEndsFinish) {
    std::set<std::size_t> cuts;
    AddCutsIn(StepWithStamp("update verinfo set dbversion=121;"), cuts);

    long finalStamp = 0;
    for (std::size_t i = 0; i < executes_->size(); ++i)
        if ((*executes_)[i].text == "update verinfo set dbversion=187;")
            finalStamp = static_cast<long>(i + 1);
    ASSERT_GT(finalStamp, 10);
    AddCutsIn({StartOf(finalStamp - 2), StartOf(finalStamp + 16)}, cuts);

    AddCutsIn({0, StartOf(24)}, cuts);
    std::size_t last = Entries().size();
    AddCutsIn({last > 12 ? last - 12 : 0, last}, cuts);
    cuts.insert(last);
    ExpectEveryCutToFinishAsIfUninterrupted(cuts, "unit-ladders-ends");
}

}  // namespace

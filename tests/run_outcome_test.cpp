// What a run leaves and says when something goes wrong around the steps
// themselves: the hand-over of the arbitrage file between the two ladders
// (once the main ladder may have changed a file, no trouble with the
// arbitrage file may report that nothing was changed), the version record,
// and where the summary says the next run resumes.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "driver/upgrade.h"
#include "support/database_content.h"
#include "support/test_support.h"

namespace {

using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

const char* const kMain = "velmodb.dat";
const char* const kArbitrage = "NewArbitrage.dat";

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The default sample pair, made once.
const std::string& SampleDir() { return SharedSamplePair(""); }

// Its uninterrupted upgrade, made once.
struct Reference {
    ScratchDir upgraded;
    Content main, arbitrage;
    Reference() {
        CopyPair(SampleDir(), upgraded.path());
        ToolRun run = RunTool(upgraded.path(), {});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        main = ContentOf(upgraded.File(kMain));
        arbitrage = ContentOf(upgraded.File(kArbitrage));
    }
};

const Reference& TheReference() {
    static Reference reference;
    return reference;
}

void ExpectLikeTheReference(const std::string& dir, const std::string& label) {
    ExpectSameContent(ContentOf(dir + "/" + kMain), TheReference().main, label + ": " + kMain);
    ExpectSameContent(ContentOf(dir + "/" + kArbitrage), TheReference().arbitrage,
                      label + ": " + kArbitrage);
}

int factoryCalls = 0;
// Hands out the first two objects and then none, as a library that runs out
// of them would.
Database* TwoObjectsOnly() { return ++factoryCalls <= 2 ? CreateVelmoDB() : nullptr; }

TEST(RunOutcome, NoThirdObjectAfterTheMainLadderIsAFailureTheNextRunRepairs) {
    ScratchDir dir;
    CopyPair(SampleDir(), dir.path());
    std::string here = std::filesystem::current_path().string();
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    CaptureStdout();
    CaptureStderr();
    int exitCode = RunUpgrade(&TwoObjectsOnly, false, 0, nullptr);
    std::string err = GetCapturedStderr();
    GetCapturedStdout();
    ASSERT_EQ(chdir(here.c_str()), 0);

    EXPECT_EQ(exitCode, kExitDatabaseFailed) << err;
    EXPECT_TRUE(Contains(err, "the database library handed out no object")) << err;
    EXPECT_TRUE(Contains(err, "the next run resumes it")) << err;
    EXPECT_EQ(QuerySql(dir.File(kMain), "select dbversion from verinfo;"), "187");

    ToolRun again = RunTool(dir.path(), {});
    EXPECT_EQ(again.exitCode, 0) << again.err;
    ExpectLikeTheReference(dir.path(), "after a missing third object");
}

// Another program reaches for the arbitrage file while the main ladder
// pauses: a reader, or a writer that takes it for itself. The object the
// main ladder wrote through holds the lock until the fresh one is at hand,
// which takes it at once, so the other program mostly waits; whichever gets
// the file first, the run never says that nothing was changed, and once the
// other program lets go a plain run ends as an uninterrupted upgrade. (A
// refusal of the fresh object's check is forced in the crash test, by a full
// disk at its probe.)
TEST(RunOutcome, AProgramThatTakesTheArbitrageFileDuringThePause) {
    struct Case {
        const char* label;
        const char* take;  // what the other program runs
        int exitIfItWins;
    } cases[] = {
        {"reader", "BEGIN; SELECT count(*) FROM sqlite_master;", kExitDatabaseFailed},
        {"exclusive writer", "BEGIN EXCLUSIVE;", kExitDidNotOpen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ScratchDir dir;
        CopyPair(SampleDir(), dir.path());
        pid_t other = fork();
        if (other == 0) {
            // Waits for the main ladder's closing line, then asks for the
            // file, waiting as long as it takes, and holds it for a while.
            std::string out = dir.File(".tool-stdout");
            for (int i = 0; i < 600 && !Contains(ReadFile(out), "Execute Finished!"); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            sqlite3* db = nullptr;
            if (sqlite3_open(dir.File(kArbitrage).c_str(), &db) != SQLITE_OK) _exit(2);
            sqlite3_busy_timeout(db, 20000);
            if (sqlite3_exec(db, c.take, nullptr, nullptr, nullptr) != SQLITE_OK) _exit(3);
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
            sqlite3_close(db);
            _exit(0);
        }
        ToolRun run = RunTool(dir.path(), {}, {"VELMODB_BUSY_TIMEOUT_MS=300"});
        int status = 0;
        waitpid(other, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

        EXPECT_TRUE(run.exitCode == 0 || run.exitCode == c.exitIfItWins) << run.err;
        EXPECT_EQ(QuerySql(dir.File(kMain), "select dbversion from verinfo;"), "187");
        if (run.exitCode != 0) {
            EXPECT_TRUE(Contains(run.err, "in use by another program")) << run.err;
            EXPECT_FALSE(Contains(run.err, "nothing was changed")) << run.err;
        }
        ToolRun again = RunTool(dir.path(), {});
        EXPECT_EQ(again.exitCode, 0) << again.err;
        ExpectLikeTheReference(dir.path(), c.label);
    }
}

// A version table without its row: the first stamp of the run puts the row
// in, so the next plain run starts where this one ended instead of repeating
// every step from 11.
TEST(RunOutcome, AVersionTableWithoutItsRowGetsItFromTheFirstStamp) {
    ScratchDir dir;
    CopyPair(SampleDir(), dir.path());
    ExecSql(dir.File(kMain), "delete from verinfo;");
    ToolRun run = RunTool(dir.path(), {"30"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(QuerySql(dir.File(kMain), "select * from verinfo;"), "187|");
    ToolRun again = RunTool(dir.path(), {});
    EXPECT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(again.out.rfind("dbversion: 187, product version: ", 0), 0u);

    // Everything but the product version, which the sample's row held.
    Content main = ContentOf(dir.File(kMain));
    Content expected = TheReference().main;
    main.erase("verinfo");
    expected.erase("verinfo");
    ExpectSameContent(main, expected, kMain);
    ExpectSameContent(ContentOf(dir.File(kArbitrage)), TheReference().arbitrage, kArbitrage);
}

// A run given a starting version that stamped nothing resumes where the
// file says, not at the argument.
TEST(RunOutcome, TheSummaryNamesTheStoredVersionAsTheResumePoint) {
    ScratchDir dir;
    CopyPair(SampleDir(), dir.path());
    ToolRun run =
        RunTool(dir.path(), {"150"}, {"VELMODB_FAULTS=full~update verinfo set dbversion=151;"});
    EXPECT_EQ(run.exitCode, kExitDatabaseFailed) << run.err;
    EXPECT_TRUE(Contains(run.err, "velmodb.dat: version 150 -> 30,")) << run.err;
    EXPECT_TRUE(Contains(run.err, "the next run resumes at step 30")) << run.err;
    EXPECT_TRUE(Contains(run.err, "stopped at step 150: the disk is full")) << run.err;
    EXPECT_EQ(QuerySql(dir.File(kMain), "select dbversion from verinfo;"), "30");
}

}  // namespace

// What a run leaves and says when something goes wrong around the steps
// themselves: the hand-over of the arbitrage file between the two ladders
// (once the main ladder may have changed a file, no trouble with the
// arbitrage file may report that nothing was changed), the version record,
// and where the summary says the next run resumes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "driver/upgrade.h"
#include "support/database_content.h"
#include "support/lock_holder.h"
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

// The run in this process, in `dir`, with objects from `factory`; its
// standard error in `err`.
int RunHere(const std::string& dir, CreateVelmoDBFn factory, std::string& err) {
    std::string here = std::filesystem::current_path().string();
    if (chdir(dir.c_str()) != 0) return -1;
    CaptureStdout();
    CaptureStderr();
    int exitCode = RunUpgrade(factory, false, 0, nullptr);
    err = GetCapturedStderr();
    GetCapturedStdout();
    if (chdir(here.c_str()) != 0) ADD_FAILURE() << "cannot return to " << here;
    return exitCode;
}

int factoryCalls = 0;
// Hands out the first two objects and then none, as a library that runs out
// of them would.
Database* TwoObjectsOnly() { return ++factoryCalls <= 2 ? CreateVelmoDB() : nullptr; }

TEST(RunOutcome, NoThirdObjectAfterTheMainLadderIsAFailureTheNextRunRepairs) {
    ScratchDir dir;
    CopyPair(SampleDir(), dir.path());
    std::string err;
    int exitCode = RunHere(dir.path(), &TwoObjectsOnly, err);

    EXPECT_EQ(exitCode, kExitDatabaseFailed) << err;
    EXPECT_TRUE(Contains(err, "the database library handed out no object")) << err;
    EXPECT_TRUE(Contains(err, "the next run resumes it")) << err;
    EXPECT_EQ(QuerySql(dir.File(kMain), "select dbversion from verinfo;"), "187");

    ToolRun again = RunTool(dir.path(), {});
    EXPECT_EQ(again.exitCode, 0) << again.err;
    ExpectLikeTheReference(dir.path(), "after a missing third object");
}

// Long enough for anything the other program does to have happened; only a
// bound, so that a run whose hand-over went otherwise fails instead of
// hanging.
const int kOtherProgramBoundMs = 60000;

// The hand-over between the two ladders as the objects of a run in this
// process see it. The third object the run asks for is the fresh one of the
// arbitrage ladder: it opens the file after the object the main ladder wrote
// through has let go of it, and takes the lock with the check before
// writing.
struct HandOver {
    OtherProgram* other = nullptr;
    bool otherFirst = false;  // the other program takes the file before the fresh object opens it
    int objects = 0;
    bool otherHeldAtOpen = false;       // it held the file as the fresh object opened it
    bool askedOnceHeld = false;         // it asked once the fresh object held the file
    bool otherHeldBeforeClose = false;  // it had the file before the fresh object let go
};
HandOver handOver;

class HandOverWatch final : public Database {
public:
    HandOverWatch(Database* inner, bool fresh) : inner_(inner), fresh_(fresh) {}
    int Open(const char* path, int flags, int mode) override {
        if (fresh_ && handOver.otherFirst && !handOver.otherHeldAtOpen) {
            handOver.other->Ask();
            handOver.otherHeldAtOpen = handOver.other->Holds(kOtherProgramBoundMs);
        }
        return inner_->Open(path, flags, mode);
    }
    int Reserved0() override { return inner_->Reserved0(); }
    int Reserved1() override { return inner_->Reserved1(); }
    int Execute(const char* sql) override {
        int result = inner_->Execute(sql);
        // The check before writing takes the write lock with this statement
        // and keeps it until the object is closed.
        if (fresh_ && !handOver.otherFirst && !handOver.askedOnceHeld && result == 0 &&
            std::strcmp(sql, "BEGIN EXCLUSIVE TRANSACTION;") == 0) {
            handOver.other->Ask();
            handOver.askedOnceHeld = true;
        }
        return result;
    }
    int Query(const char* sql, RecordSet** out) override { return inner_->Query(sql, out); }
    int Reserved2() override { return inner_->Reserved2(); }
    int Reserved3() override { return inner_->Reserved3(); }
    int Reserved4() override { return inner_->Reserved4(); }
    int Reserved5() override { return inner_->Reserved5(); }
    void Close() override {
        if (fresh_ && handOver.askedOnceHeld && handOver.other->Holds(0))
            handOver.otherHeldBeforeClose = true;
        inner_->Close();
    }

private:
    Database* inner_;
    bool fresh_;
};

std::vector<std::unique_ptr<HandOverWatch>> watches;

Database* WatchedObjects() {
    Database* inner = CreateVelmoDB();
    if (!inner) return nullptr;
    watches.push_back(std::make_unique<HandOverWatch>(inner, ++handOver.objects == 3));
    return watches.back().get();
}

// Another program reaches for the arbitrage file at the hand-over between
// the ladders, a reader or a writer that takes it for itself. When it holds
// the file as the fresh object opens it, the arbitrage ladder cannot run: the
// run says the file is in use and that the next run resumes, never that
// nothing was changed. When it asks once the fresh object holds the file, it
// waits until the run has let go, and the run finishes. Either way, once the
// other program lets go, a plain run ends as an uninterrupted upgrade.
TEST(RunOutcome, AProgramThatTakesTheArbitrageFileAtTheHandOver) {
    const char* const reader = "BEGIN; SELECT count(*) FROM sqlite_master;";
    const char* const writer = "BEGIN EXCLUSIVE;";
    struct Case {
        const char* label;
        const char* take;  // what the other program runs
        bool otherFirst;
        int exitCode;
    } cases[] = {
        {"a reader holding it as the fresh object opens it", reader, true, kExitDatabaseFailed},
        {"a writer holding it as the fresh object opens it", writer, true, kExitDatabaseFailed},
        {"a reader asking once the fresh object holds it", reader, false, kExitOk},
        {"a writer asking once the fresh object holds it", writer, false, kExitOk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ScratchDir dir;
        CopyPair(SampleDir(), dir.path());
        OtherProgram other(dir.File(kArbitrage), c.take);
        ASSERT_TRUE(other.started());
        handOver = HandOver();
        handOver.other = &other;
        handOver.otherFirst = c.otherFirst;
        std::string err;
        int exitCode = RunHere(dir.path(), &WatchedObjects, err);

        EXPECT_EQ(handOver.objects, 3);
        EXPECT_EQ(exitCode, c.exitCode) << err;
        EXPECT_EQ(QuerySql(dir.File(kMain), "select dbversion from verinfo;"), "187");
        EXPECT_FALSE(Contains(err, "nothing was changed")) << err;
        if (c.otherFirst) {
            EXPECT_TRUE(handOver.otherHeldAtOpen);
            EXPECT_TRUE(Contains(err,
                                 "dbupgrade: NewArbitrage.dat: the file is in use by another "
                                 "program: close the terminal and run again; the next run "
                                 "resumes it\n"))
                << err;
        } else {
            EXPECT_TRUE(handOver.askedOnceHeld);
            EXPECT_FALSE(handOver.otherHeldBeforeClose);
            EXPECT_TRUE(other.Holds(kOtherProgramBoundMs)) << "it never got the file";
        }
        EXPECT_EQ(other.Finish(), 0);
        if (!c.otherFirst)
            ExpectLikeTheReference(dir.path(), std::string(c.label) + ", the run itself");

        ToolRun again = RunTool(dir.path(), {});
        EXPECT_EQ(again.exitCode, 0) << again.err;
        ExpectLikeTheReference(dir.path(), c.label);
    }
    handOver = HandOver();
    watches.clear();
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

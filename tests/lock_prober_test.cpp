// A terminal started while the tool works must find both files taken from
// the moment the tool first holds them until it ends: another program tries
// for the write lock of each every 20 ms through a whole upgrade of a busy
// desk's pair and a whole --restore, and is never let in.
#include "support/lock_prober.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/database_content.h"
#include "support/test_support.h"

namespace {

const char* const kMain = "velmodb.dat";
const char* const kArb = "NewArbitrage.dat";

void ExpectHeldThroughout(const ProbedRun& probed, const std::string& label) {
    for (const ProbeTally& tally : probed.tallies) {
        // A prober that never met the tool's lock proves nothing.
        EXPECT_GT(tally.refused, 0)
            << label << ", " << tally.file << ": " << tally.tries << " tries, never refused";
        std::string when;
        for (std::size_t i = 0; i < tally.grantTimes.size() && i < 20; ++i)
            when += " " + std::to_string(tally.grantTimes[i]);
        EXPECT_EQ(tally.grantedWhileHeld, 0)
            << label << ", " << tally.file << ": another program got the write lock "
            << tally.grantedWhileHeld << " times in " << tally.tries
            << " tries, at (ms after the tool first held it):" << when;
    }
}

TEST(LockProber, NoOtherProgramGetsTheWriteLockDuringAnUpgradeOrARestore) {
    ScratchDir dir;
    MakeSamplePair(dir.path(), "--bench 4");
    std::string mainBefore = ReadFile(dir.File(kMain));
    std::string arbitrageBefore = ReadFile(dir.File(kArb));

    ProbedRun upgrade = RunToolUnderLockProber(dir.path(), {}, {kMain, kArb}, "dbupgrade: done");
    ASSERT_EQ(upgrade.run.exitCode, 0) << upgrade.run.err;
    ExpectHeldThroughout(upgrade, "upgrade");
    EXPECT_EQ(IntegrityOf(dir.File(kMain)), "ok\n");
    EXPECT_EQ(IntegrityOf(dir.File(kArb)), "ok\n");

    ProbedRun restore = RunToolUnderLockProber(dir.path(), {"--restore"}, {kMain, kArb});
    ASSERT_EQ(restore.run.exitCode, 0) << restore.run.err;
    ExpectHeldThroughout(restore, "--restore");
    EXPECT_TRUE(ReadFile(dir.File(kMain)) == mainBefore) << "velmodb.dat not restored";
    EXPECT_TRUE(ReadFile(dir.File(kArb)) == arbitrageBefore) << "NewArbitrage.dat not restored";
    EXPECT_FALSE(HasJournal(dir.path()));
}

}  // namespace

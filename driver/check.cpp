#include "driver/check.h"

#include <cstdio>
#include <string>

#include "arbdb/ladder.h"
#include "db/library.h"
#include "driver/exit_code.h"
#include "driver/file_system.h"
#include "driver/run_plan.h"
#include "driver/space_check.h"
#include "driver/summary.h"
#include "ladder/write_check.h"
#include "maindb/ladder.h"

namespace {

// What a look at one file found, with its stored version when it opened.
template <typename ReadVersion>
FileLook Look(CreateVelmoDBFn factory, const char* fileName, int defaultVersion,
              ReadVersion readVersion) {
    Database* database = FactsOf(fileName).isRegular ? factory() : nullptr;
    FileLook look = LookAtFile(database, fileName, false);
    look.version = defaultVersion;
    if (database && look.opened) {
        LadderDatabase ladder;
        ladder.fileName = fileName;
        ladder.handle = database;
        readVersion(ladder, look);
    }
    if (database) database->Close();
    return look;
}

std::string StepsText(const PendingSteps& steps) {
    if (steps.count == 0) return "current";
    return std::to_string(steps.count) + (steps.count == 1 ? " step" : " steps") +
           " would run: " + std::to_string(steps.lowest) + " to " + std::to_string(steps.highest);
}

std::string VersionText(const FileLook& look) {
    return look.hasVersion ? "version " + std::to_string(look.version) : "no version record";
}

// What a run would do to the arbitrage file: its steps, those from the copy
// of the combinations on waiting while the main database will not be
// current.
std::string ArbitragePlan(const PendingSteps& steps, bool mainWillBeCurrent) {
    if (steps.count == 0 || mainWillBeCurrent || steps.highest < kCombinationCopyStep)
        return StepsText(steps);
    std::string plan;
    if (steps.lowest < kCombinationCopyStep) {
        PendingSteps before = steps;
        before.count = kCombinationCopyStep - steps.lowest;
        before.highest = kCombinationCopyStep - 1;
        plan = StepsText(before) + "; ";
    }
    int firstWaiting = steps.lowest > kCombinationCopyStep ? steps.lowest : kCombinationCopyStep;
    return plan + "steps " + std::to_string(firstWaiting) + " to " + std::to_string(steps.highest) +
           " wait until " + kMainDatabaseFile + " is current";
}

// One line: the file, its version, what a run would do, and the state that
// decides it. A file that is refused says so with the run's own words.
std::string FileLine(const FileLook& look, int targetVersion, const std::string& plan,
                     const PendingSteps& steps, const std::string& shortage) {
    std::string line = std::string(look.fileName) + ": ";
    if (look.state == FileState::Missing) return line + "missing: a run would create it";
    if (look.state == FileState::NotAFile) return line + "would not open: " + StateWords(look);
    if (!look.opened) return line + RefusalAdvice(look);
    line += VersionText(look) + "; ";
    line += look.version > targetVersion ? "newer than this release: left as it is" : plan;
    if (IsRefused(look)) return line + "; " + RefusalAdvice(look);
    if (steps.count && !shortage.empty()) return line + "; not enough free space: " + shortage;
    return line + "; ready";
}

}  // namespace

int RunCheck(CreateVelmoDBFn factory) {
    FileLook main = Look(factory, kMainDatabaseFile, kMainDefaultVersion,
                         [](LadderDatabase& database, FileLook& look) {
                             MainVersionRecord record = ReadMainVersionRecord(database);
                             look.hasVersion = record.hasRow;
                             look.version = record.version;
                         });
    FileLook arbitrage =
        Look(factory, kArbitrageDatabaseFile, 0, [](LadderDatabase& database, FileLook& look) {
            ArbitrageVersionRecord record = ReadArbitrageVersionRecord(database);
            look.hasVersion = record.hasRow;
            look.version = record.version;
        });

    UpgradeWork work = PendingWork(main, main.version, arbitrage);
    std::string shortage = SpaceShortage(work, FreeBytesHere());

    // The copy of the combinations waits for a main database that a run
    // leaves current: one that is there and opens.
    bool mainWillBeCurrent = main.opened;
    std::string mainLine =
        FileLine(main, kMainTargetVersion, StepsText(work.mainSteps), work.mainSteps, shortage);
    std::string arbitrageLine = FileLine(arbitrage, kArbitrageTargetVersion,
                                         ArbitragePlan(work.arbitrageSteps, mainWillBeCurrent),
                                         work.arbitrageSteps, shortage);
    std::printf("%s\n%s\n", mainLine.c_str(), arbitrageLine.c_str());
    // Which library a run here would go through: the terminal's own, or the
    // project's stand-in.
    std::printf("library: %s\n", LoadedLibraryText().c_str());
    std::fflush(stdout);

    bool refused = IsRefused(main) || IsRefused(arbitrage) || !shortage.empty();
    if (refused) return kExitRefused;
    if (main.state == FileState::NotAFile || arbitrage.state == FileState::NotAFile)
        return kExitDidNotOpen;
    bool pending = arbitrage.state == FileState::Missing || work.mainSteps.count > 0 ||
                   work.arbitrageSteps.count > 0;
    return pending ? kCheckPending : kCheckCurrent;
}

#include "driver/check.h"

#include <cstdio>
#include <string>

#include "arbdb/ladder.h"
#include "driver/exit_code.h"
#include "driver/file_system.h"
#include "driver/space_check.h"
#include "driver/summary.h"
#include "ladder/write_check.h"
#include "maindb/ladder.h"

namespace {

const char* const kMainFile = "velmodb.dat";
const char* const kArbitrageFile = "NewArbitrage.dat";
const int kOpenExisting = 2;

// How one file stands, as far as a plain run would find it.
struct FileLook {
    FileFacts facts;
    FileOpening opening;
    WriteCheckResult check;
    bool readOnly = false;
    bool hasVersion = false;
    int version = 0;  // the stored one, or the one a run starts from

    bool opened() const { return opening.opened; }
    // A run would be refused now.
    bool refused() const {
        return (!opened() && WriteCheckOf(opening.openResult).state == WriteCheck::InUse) ||
               readOnly || (opened() && !WriteCheckAdvice(check).empty());
    }
    // A run would go on without the file.
    bool wouldNotOpen() const { return facts.exists && !opened() && !refused(); }
};

template <typename ReadVersion>
FileLook Look(CreateVelmoDBFn factory, const char* fileName, int defaultVersion,
              ReadVersion readVersion) {
    FileLook look;
    look.facts = FactsOf(fileName);
    look.version = defaultVersion;
    look.opening.existed = look.facts.exists;
    look.opening.isFolder = look.facts.isFolder;
    // A missing file is not opened: a run would create it, a look must not.
    if (!look.facts.exists || look.facts.isFolder) return look;
    Database* database = factory();
    if (!database) return look;
    look.opening.openResult = database->Open(fileName, 1, kOpenExisting);
    look.opening.opened = look.opening.openResult == 0;
    if (look.opened()) {
        LadderDatabase ladder;
        ladder.fileName = fileName;
        ladder.handle = database;
        readVersion(ladder, look);
        look.check = CheckWithoutWriting(database);
        look.readOnly = !MayWrite(fileName) || !MayWrite(".");
    }
    database->Close();
    return look;
}

std::string StepsText(const PendingSteps& steps) {
    if (steps.count == 0) return "current";
    return std::to_string(steps.count) + (steps.count == 1 ? " step" : " steps") +
           " would run: " + std::to_string(steps.lowest) + " to " + std::to_string(steps.highest);
}

std::string StateText(const FileLook& look, const std::string& shortage) {
    std::string advice = WriteCheckAdvice(look.check);
    if (!advice.empty()) return advice.substr(0, advice.find(':'));
    if (look.readOnly) return "read-only";
    if (!shortage.empty()) return "not enough free space: " + shortage;
    return "ready";
}

// A file that did not open: held by another program (a run would be
// refused), or one a run would go on without.
std::string OpeningText(const FileLook& look) {
    if (look.refused()) return "in use by another program";
    return "would not open: " + OpenFailureReason(look.opening);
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
           " wait until " + kMainFile + " is current";
}

// One line: the file, its version, what a run would do, and the state that
// decides it.
std::string FileLine(const char* fileName, const FileLook& look, int targetVersion,
                     const std::string& plan, const PendingSteps& steps,
                     const std::string& shortage) {
    std::string line = std::string(fileName) + ": ";
    if (!look.facts.exists) return line + "missing: a run would create it";
    if (!look.opened()) return line + OpeningText(look);
    line += VersionText(look) + "; ";
    line += look.version > targetVersion ? "newer than this release: left as it is" : plan;
    return line + "; " + StateText(look, steps.count ? shortage : std::string());
}

}  // namespace

int RunCheck(CreateVelmoDBFn factory) {
    FileLook main =
        Look(factory, kMainFile, kMainDefaultVersion, [](LadderDatabase& database, FileLook& look) {
            MainVersionRecord record = ReadMainVersionRecord(database);
            look.hasVersion = record.hasRow;
            look.version = record.version;
        });
    FileLook arbitrage =
        Look(factory, kArbitrageFile, 0, [](LadderDatabase& database, FileLook& look) {
            ArbitrageVersionRecord record = ReadArbitrageVersionRecord(database);
            look.hasVersion = record.hasRow;
            look.version = record.version;
        });

    UpgradeWork work;
    work.mainBytes = main.facts.size;
    work.arbitrageBytes = arbitrage.facts.size;
    work.mainSteps = StepsFrom(MainStepsInRunOrder(), main.version);
    work.arbitrageSteps = StepsFrom(ArbitrageStepsInRunOrder(), arbitrage.version);
    if (!main.opened()) work.mainSteps = PendingSteps();
    if (!arbitrage.opened()) work.arbitrageSteps = PendingSteps();
    std::string shortage = SpaceShortage(work, FreeBytesHere());

    // The copy of the combinations waits for a main database that a run
    // leaves current: one that is there and opens.
    bool mainWillBeCurrent = main.opened() && !main.refused();
    std::string mainLine = FileLine(kMainFile, main, kMainTargetVersion, StepsText(work.mainSteps),
                                    work.mainSteps, shortage);
    std::string arbitrageLine = FileLine(kArbitrageFile, arbitrage, kArbitrageTargetVersion,
                                         ArbitragePlan(work.arbitrageSteps, mainWillBeCurrent),
                                         work.arbitrageSteps, shortage);
    std::printf("%s\n%s\n", mainLine.c_str(), arbitrageLine.c_str());
    std::fflush(stdout);

    bool refused = main.refused() || arbitrage.refused() ||
                   (!shortage.empty() && (main.opened() || arbitrage.opened()));
    if (refused) return kExitRefused;
    if (main.wouldNotOpen() || arbitrage.wouldNotOpen()) return kExitDidNotOpen;
    bool pending = !main.facts.exists || !arbitrage.facts.exists || work.mainSteps.count > 0 ||
                   work.arbitrageSteps.count > 0;
    return pending ? kCheckPending : kCheckCurrent;
}

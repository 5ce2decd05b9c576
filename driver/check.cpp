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

    std::string mainLine = std::string(kMainFile) + ": ";
    if (!main.facts.exists) {
        mainLine += "missing: a run would create it";
    } else if (!main.opened()) {
        mainLine += OpeningText(main);
    } else {
        mainLine += VersionText(main) + "; ";
        mainLine += main.version > kMainTargetVersion ? "newer than this release: left as it is"
                                                      : StepsText(work.mainSteps);
        mainLine += "; " + StateText(main, work.mainSteps.count ? shortage : std::string());
    }

    // The copy of the combinations waits for a main database that a run
    // leaves current: one that is there and opens.
    bool mainWillBeCurrent = main.opened() && !main.refused();
    std::string arbitrageLine = std::string(kArbitrageFile) + ": ";
    if (!arbitrage.facts.exists) {
        arbitrageLine += "missing: a run would create it";
    } else if (!arbitrage.opened()) {
        arbitrageLine += OpeningText(arbitrage);
    } else {
        arbitrageLine += VersionText(arbitrage) + "; ";
        const PendingSteps& steps = work.arbitrageSteps;
        if (arbitrage.version > kArbitrageTargetVersion) {
            arbitrageLine += "newer than this release: left as it is";
        } else if (steps.count > 0 && !mainWillBeCurrent && steps.highest >= kCombinationCopyStep) {
            int firstWaiting =
                steps.lowest > kCombinationCopyStep ? steps.lowest : kCombinationCopyStep;
            if (steps.lowest < kCombinationCopyStep)
                arbitrageLine += std::to_string(kCombinationCopyStep - steps.lowest) +
                                 " steps would run: " + std::to_string(steps.lowest) + " to " +
                                 std::to_string(kCombinationCopyStep - 1) + "; ";
            arbitrageLine += "steps " + std::to_string(firstWaiting) + " to " +
                             std::to_string(kArbitrageTargetVersion - 1) + " wait until " +
                             kMainFile + " is current";
        } else {
            arbitrageLine += StepsText(steps);
        }
        arbitrageLine += "; " + StateText(arbitrage, steps.count ? shortage : std::string());
    }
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

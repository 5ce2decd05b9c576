#include "driver/check.h"

#include <cstdio>
#include <string>

#include "arbdb/ladder.h"
#include "db/library.h"
#include "driver/exit_code.h"
#include "driver/run_plan.h"
#include "driver/space_check.h"
#include "driver/summary.h"
#include "files/durable_file.h"
#include "files/file_system.h"
#include "ladder/write_check.h"
#include "maindb/ladder.h"
#include "restore/restore_point.h"
#include "text/output.h"
#include "text/tool_text.h"

namespace {

// What a look at one file found, with its stored version when it opened.
// The object stays open for the estimate, which reads the tables the steps
// copy; the caller closes it (CloseLook).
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
    if (database && !look.opened) database->Close();
    return look;
}

void CloseLook(FileLook& look) {
    if (look.database) look.database->Close();
    look.database = nullptr;
}

std::string StepsText(const PendingSteps& steps) {
    if (steps.count == 0) return Say(Msg::CheckCurrent);
    return Say(
        steps.count == 1 ? Msg::CheckStepWouldRun : Msg::CheckStepsWouldRun,
        {std::to_string(steps.count), std::to_string(steps.lowest), std::to_string(steps.highest)});
}

std::string VersionText(const FileLook& look) {
    return look.hasVersion ? Say(Msg::CheckVersion, {std::to_string(look.version)})
                           : Say(Msg::CheckNoVersionRecord);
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
        plan = StepsText(before) + Say(Msg::ClauseSeparator);
    }
    int firstWaiting = steps.lowest > kCombinationCopyStep ? steps.lowest : kCombinationCopyStep;
    return plan + Say(Msg::CheckStepsWait, {std::to_string(firstWaiting),
                                            std::to_string(steps.highest), kMainDatabaseFile});
}

// One line: the file, its version, what a run would do, and the state that
// decides it. A file that is refused says so with the run's own words, and
// so does a folder in which a run is refused whatever its files
// (`folderRefusal`).
std::string FileLine(const FileLook& look, int targetVersion, const std::string& plan,
                     const PendingSteps& steps, const std::string& shortage,
                     const std::string& folderRefusal) {
    if (look.state == FileState::Empty) return RefusalAdvice(look);
    std::string line = Say(Msg::WhereAndCause, {look.fileName, ""});
    const std::string clause = Say(Msg::ClauseSeparator);
    if (look.state == FileState::Missing)
        return line + Say(Msg::CheckMissing) +
               (folderRefusal.empty() ? std::string() : clause + folderRefusal);
    if (look.state == FileState::NotAFile)
        return line + Say(Msg::CheckWouldNotOpen, {StateWords(look)});
    if (!look.opened) return line + RefusalAdvice(look);
    line += VersionText(look) + clause;
    line += look.version > targetVersion ? Say(Msg::CheckNewer) : plan;
    if (IsRefused(look)) return line + clause + RefusalAdvice(look);
    if (!folderRefusal.empty()) return line + clause + folderRefusal;
    if (steps.count && !shortage.empty())
        return line + clause + Say(Msg::NotEnoughSpace, {shortage});
    return line + clause + Say(Msg::StateReady);
}

}  // namespace

namespace {

// Both files as --check finds them: each looked at and let go again, with
// what a run would do to them.
struct CheckLook {
    FileLook main;
    FileLook arbitrage;
    RunOutlook outlook;
};

CheckLook LookAndPlan(CreateVelmoDBFn factory) {
    CheckLook look;
    long long combinationRows = 0;
    look.main = Look(factory, kMainDatabaseFile, kMainDefaultVersion,
                     [&combinationRows](LadderDatabase& database, FileLook& file) {
                         MainVersionRecord record = ReadMainVersionRecord(database);
                         file.hasVersion = record.hasRow;
                         file.version = record.version;
                         combinationRows = CombinationRowsOf(database.handle);
                     });
    LookForData(look.main.database, look.main);
    look.arbitrage =
        Look(factory, kArbitrageDatabaseFile, 0, [](LadderDatabase& database, FileLook& file) {
            ArbitrageVersionRecord record = ReadArbitrageVersionRecord(database);
            file.hasVersion = record.hasRow;
            file.version = record.version;
        });
    // A look does not know whether the run will be given --no-restore-point:
    // it counts the restore point.
    look.outlook = PlanRun(look.main, look.main.version, look.arbitrage, combinationRows, true);
    CloseLook(look.main);
    CloseLook(look.arbitrage);
    return look;
}

// The shortage as the file lines tell it: where, when it is not a database
// file, and what to do when only the restore point does not fit.
std::string ShortageWords(const SpaceShortage& space) {
    std::string shortage = space.text;
    if (!space.text.empty() && space.place != kMainDatabaseFile &&
        space.place != kArbitrageDatabaseFile)
        shortage = Say(Msg::ShortageIn, {shortage, space.place});
    if (space.restorePointOnly) shortage += Say(Msg::InParentheses, {space.advice});
    return shortage;
}

}  // namespace

int RunCheck(CreateVelmoDBFn factory) {
    const CheckLook look = LookAndPlan(factory);
    const FileLook& main = look.main;
    const FileLook& arbitrage = look.arbitrage;
    const UpgradeWork& work = look.outlook.work;
    // A plain run refuses an unfinished restore before it looks at a file.
    const bool restoring = PathExists(kRestoreMarker);
    const std::string folderRefusal = restoring ? Say(Msg::CheckRestoreInterrupted) : "";
    const std::string shortage = ShortageWords(look.outlook.shortage);

    // The copy of the combinations waits for a main database that a run
    // leaves current: one that is there and opens.
    bool mainWillBeCurrent = main.opened;
    std::string mainLine = FileLine(main, kMainTargetVersion, StepsText(work.mainSteps),
                                    work.mainSteps, shortage, folderRefusal);
    std::string arbitrageLine = FileLine(arbitrage, kArbitrageTargetVersion,
                                         ArbitragePlan(work.arbitrageSteps, mainWillBeCurrent),
                                         work.arbitrageSteps, shortage, folderRefusal);
    // What a run would do with the restore point, asked as the run asks it.
    RestorePointDecision restorePoint = DecideRestorePoint(look.outlook.plan);
    PrintToolText(mainLine + "\n" + arbitrageLine + "\n" + RestorePointLine(restorePoint) + "\n");
    // Which library a run here would go through: the terminal's own, or the
    // project's stand-in.
    std::string library = LoadedLibraryIsStandIn() ? Say(Msg::LibraryStandIn, {LoadedLibraryPath()})
                                                   : LoadedLibraryPath();
    PrintToolText(Say(Msg::CheckLibrary, {library}) + "\n");

    bool refused = restoring || IsRefused(main) || IsRefused(arbitrage) || !shortage.empty() ||
                   restorePoint.choice == RestorePointChoice::Refuse;
    if (refused) return kExitRefused;
    if (main.state == FileState::NotAFile || arbitrage.state == FileState::NotAFile)
        return kExitDidNotOpen;
    bool pending = arbitrage.state == FileState::Missing || work.mainSteps.count > 0 ||
                   work.arbitrageSteps.count > 0;
    return pending ? kCheckPending : kCheckCurrent;
}

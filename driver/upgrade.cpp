#include "driver/upgrade.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "arbdb/ladder.h"
#include "db/library.h"
#include "driver/check.h"
#include "driver/interrupt.h"
#include "driver/run_plan.h"
#include "driver/space_check.h"
#include "driver/summary.h"
#include "files/file_system.h"
#include "files/run_log.h"
#include "ladder/result_codes.h"
#include "ladder/runner.h"
#include "ladder/stop_request.h"
#include "restore/restore.h"
#include "restore/restore_point.h"
#include "text/language.h"
#include "text/output.h"
#include "text/tool_text.h"
#include "text/version.h"

namespace {

// A new object from the factory; null, with the reason on stderr, when the
// factory hands out none.
Database* CreateDatabase(CreateVelmoDBFn factory) {
    Database* database = factory();
    if (!database) {
        PrintErrorLine("dbupgrade: " + Say(Msg::NoFactoryObject));
    }
    return database;
}

void ReportNotWritable(const char* fileName, const std::string& advice,
                       const std::string& outcome) {
    PrintErrorLine("dbupgrade: " + Say(Msg::FileRefused, {fileName, advice, outcome}));
}

void ReportStop(const LadderDatabase& database, bool ran) {
    if (!database.stopped) return;
    if (database.interrupted) {
        PrintErrorLine("dbupgrade: " + InterruptedText(database));
        return;
    }
    std::string resume = ran ? ResumeWords(database) : Say(Msg::SendsStepAgain);
    PrintErrorLine("dbupgrade: " +
                   Say(database.versionNotSaved ? Msg::StoppedForVersion : Msg::FailedUnderneath,
                       {database.fileName, StopText(database), resume}));
}

std::string Shown(const std::string& path) { return path.empty() ? Say(Msg::PlaceUnknown) : path; }

std::string LoadFailureText(const LoadFailure& failure) {
    switch (failure.kind) {
        case LoadFailure::Kind::WillNotLoad:
            return Say(Msg::LibraryWillNotLoad, {failure.path, failure.detail});
        case LoadFailure::Kind::NoFactory:
            return Say(Msg::LibraryNoFactory, {failure.path, "CreateVelmoDB"});
        case LoadFailure::Kind::NotFound: break;
    }
    std::string places = Say(failure.libraryPathTried ? Msg::PlacesThree : Msg::PlacesTwo,
                             {Shown(failure.here), Shown(failure.besideTool)});
    return Say(Msg::LibraryNotFound, {DatabaseLibraryName(), places, ToolFileName()});
}

// The version line of a run without an argument, and its starting version.
int StartVersionFromRecord(const MainVersionRecord& record) {
    if (record.hasRow)
        PrintOut("dbversion: " + std::to_string(record.version) +
                 ", product version: " + record.productVersion);
    return record.version;
}

// The arbitrage file's stored version, for the work a run has before it; a
// record that cannot be read counts as every step to run. Nothing here stops
// a ladder.
void ReadArbitrageVersionQuietly(Database* database, FileLook& look) {
    if (look.state != FileState::Usable) return;
    Rows version = QueryRows(database, kArbitrageVersionQuery);
    look.hasVersion = version && !version->IsEof();
    look.version = look.hasVersion ? version->GetInt(0) : 0;
}

// A missing arbitrage file is made only once both files that exist passed
// their checks and the space suffices. One that cannot be made (or checked)
// is removed again while it is still empty, and the run is refused.
std::string CreateArbitrageFile(Database* database, FileOpening& opening) {
    FileLook made = CreateAndCheck(database, kArbitrageDatabaseFile);
    opening.openResult = made.code;
    opening.opened = made.state == FileState::Usable;
    if (opening.opened) return std::string();
    database->Close();
    FileFacts left = FactsOf(kArbitrageDatabaseFile);
    if (left.isRegular && left.size == 0) std::remove(kArbitrageDatabaseFile);
    return RefusalAdvice(made);
}

FileOpening OpeningOf(const FileLook& look) {
    FileOpening opening;
    opening.existed = look.facts.exists;
    opening.isFolder = look.facts.isFolder;
    opening.opened = look.state == FileState::Usable;
    opening.openResult = look.code;
    return opening;
}

// The run itself; `notDone` receives why the upgrade is not done when the
// code is not 0, and `refused` the statements refused for what they ask.
int RunLadders(CreateVelmoDBFn factory, bool hasStartVersion, int startVersion, PauseFn pause,
               bool withRestorePoint, std::string& notDone, int& refused) {
    notDone = Say(Msg::NothingChanged);
    if (RestoreUnfinished()) return kExitRefused;
    if (!FactsOf(kMainDatabaseFile).exists) {
        PrintErrorLine(WrongFolderLine());
        return kExitRefused;
    }
    LadderRun run;
    run.main.fileName = kMainDatabaseFile;
    run.arbitrage.fileName = kArbitrageDatabaseFile;
    if (StandardErrorIsTerminal()) run.progress = &ShowProgress;

    Database* mainObject = CreateDatabase(factory);
    if (!mainObject) return kExitNoLibrary;
    run.main.handle = mainObject;
    Database* arbitrageForMainLadder = CreateDatabase(factory);
    if (!arbitrageForMainLadder) {
        mainObject->Close();
        return kExitNoLibrary;
    }
    run.arbitrage.handle = arbitrageForMainLadder;
    auto closeBoth = [&mainObject, &arbitrageForMainLadder] {
        mainObject->Close();
        arbitrageForMainLadder->Close();
    };

    // Each file that is there must open and pass its check before anything
    // is written to either: a run that changed one and could not change the
    // other would leave the main steps that reach into it done without them.
    FileLook mainLook = LookAtFile(mainObject, kMainDatabaseFile, true);
    LookForData(mainObject, mainLook);
    FileLook arbitrageLook;
    arbitrageLook.fileName = kArbitrageDatabaseFile;
    if (!IsRefused(mainLook))
        arbitrageLook = LookAtFile(arbitrageForMainLadder, kArbitrageDatabaseFile, true);
    for (const FileLook* look : {&mainLook, &arbitrageLook}) {
        if (!IsRefused(*look)) continue;
        notDone = Say(Msg::NotDoneCannotBeUsed, {look->fileName, StateWords(*look)});
        PrintErrorLine("dbupgrade: " + RefusalLine(*look, Say(Msg::NothingChanged)));
        closeBoth();
        return kExitRefused;
    }

    MainSummary mainSummary;
    mainSummary.opening = OpeningOf(mainLook);
    ArbitrageSummary arbitrageSummary;
    arbitrageSummary.opening = OpeningOf(arbitrageLook);

    MainVersionRecord record = ReadMainVersionRecord(run.main);
    mainLook.hasVersion = record.hasRow;
    mainLook.version = record.version;
    ReadArbitrageVersionQuietly(arbitrageForMainLadder, arbitrageLook);
    RunOutlook outlook = PlanRun(mainLook, hasStartVersion ? startVersion : record.version,
                                 arbitrageLook, CombinationRowsOf(mainObject), withRestorePoint);
    const SpaceShortage& shortage = outlook.shortage;
    if (!shortage.text.empty()) {
        notDone = Say(Msg::NotDoneNoSpace);
        ReportNotWritable(shortage.place.c_str(), Say(Msg::NotEnoughSpace, {shortage.text}),
                          shortage.advice + Say(Msg::ClauseSeparator) + Say(Msg::NothingChanged));
        closeBoth();
        return kExitRefused;
    }
    // The copies are read while both files are held, before the first
    // statement.
    bool restorePoint = false;
    if (!PrepareRestorePoint(outlook.plan, withRestorePoint, restorePoint)) {
        notDone = Say(Msg::NotDoneNoRestorePoint);
        closeBoth();
        return kExitRefused;
    }
    if (arbitrageLook.state == FileState::Missing) {
        std::string advice = CreateArbitrageFile(arbitrageForMainLadder, arbitrageSummary.opening);
        if (!advice.empty()) {
            notDone = Say(Msg::NotDoneCannotBeCreated, {kArbitrageDatabaseFile});
            ReportNotWritable(kArbitrageDatabaseFile, advice, Say(Msg::NothingChanged));
            closeBoth();
            return kExitRefused;
        }
    }

    RunVerdict verdict;
    verdict.didNotOpen = !mainSummary.opening.opened || !arbitrageSummary.opening.opened;
    if (!hasStartVersion) startVersion = StartVersionFromRecord(record);
    mainSummary.startVersion = startVersion;
    mainSummary.outcome = RunMainLadder(startVersion, run, pause);
    if (run.progress) ClearProgress();

    // From here on the main ladder may have changed a file: nothing that
    // keeps the arbitrage ladder from running may say that nothing changed.
    const bool changed = run.main.changed || run.arbitrage.changed;
    const std::string resumes = Say(Msg::NextRunResumesIt);
    Database* arbitrageObject = nullptr;
    // Its steps read what the main ladder leaves in it (main steps 32 and 33
    // give the stored orders the columns that step 23 carries over): they
    // wait for a run that leaves velmodb.dat current. Only a velmodb.dat that
    // does not open at all lets them run up to the copy of the combinations.
    if (StopRequested() && !run.main.stopped) {
        arbitrageSummary.notRunReason = Say(Msg::ReasonInterrupted);
        run.arbitrage.stopped = run.arbitrage.interrupted = true;
        PrintErrorLine("dbupgrade: " +
                       Say(Msg::NotUpgradedInThisRun,
                           {kArbitrageDatabaseFile, arbitrageSummary.notRunReason}));
    } else if (run.main.stopped || (mainSummary.opening.opened && !mainSummary.outcome.current)) {
        arbitrageSummary.notRunReason = Say(Msg::ReasonWaitsForMain);
        PrintErrorLine("dbupgrade: " +
                       Say(Msg::NotUpgradedInThisRun,
                           {kArbitrageDatabaseFile, arbitrageSummary.notRunReason}));
        if (run.main.stopped) verdict.databaseFailed = true;
    } else {
        // The fresh object is at hand before the object the main ladder
        // wrote through lets go of its lock, and takes the lock at once.
        arbitrageObject = CreateDatabase(factory);
        arbitrageForMainLadder->Close();
        arbitrageForMainLadder = nullptr;
        FileLook reopened;
        if (arbitrageObject) reopened = LookAtFile(arbitrageObject, kArbitrageDatabaseFile, true);
        if (!arbitrageObject) {
            arbitrageSummary.notRunReason = Say(Msg::ReasonNoObject);
            ReportNotWritable(kArbitrageDatabaseFile, arbitrageSummary.notRunReason,
                              changed ? resumes : Say(Msg::NothingChanged));
            verdict.databaseFailed = changed;
            if (!changed) {
                mainObject->Close();
                return kExitNoLibrary;
            }
        } else if (reopened.state == FileState::NotAFile || reopened.state == FileState::Missing) {
            arbitrageSummary.notRunReason = Say(Msg::ReasonNotOpenSecondTime);
            arbitrageSummary.reopenFailure = StateWords(reopened);
            verdict.didNotOpen = true;
        } else if (IsRefused(reopened)) {
            arbitrageSummary.notRunReason = Say(Msg::ReasonCannotBeWritten);
            ReportNotWritable(kArbitrageDatabaseFile, RefusalAdvice(reopened),
                              changed ? resumes : Say(Msg::NothingChanged));
            if (!changed) {
                mainObject->Close();
                arbitrageObject->Close();
                return kExitRefused;
            }
            verdict.databaseFailed = true;
        } else {
            run.arbitrage.handle = arbitrageObject;
            arbitrageSummary.ran = true;
            arbitrageSummary.outcome = RunArbitrageLadder(run, mainSummary.outcome.current);
            if (run.progress) ClearProgress();
            // Left at step 32 with velmodb.dat current: its combinations
            // could not be read, and the copy is still to be made.
            if (arbitrageSummary.outcome.combinationsUnreadable) verdict.databaseFailed = true;
        }
        run.arbitrage.handle = arbitrageObject;
    }

    mainObject->Close();
    if (arbitrageObject) arbitrageObject->Close();
    if (arbitrageForMainLadder) arbitrageForMainLadder->Close();
    ReportStop(run.main, true);
    ReportStop(run.arbitrage, arbitrageSummary.ran);
    if (arbitrageSummary.outcome.waitsForMain)
        PrintErrorLine("dbupgrade: " +
                       Say(arbitrageSummary.outcome.combinationsUnreadable ? Msg::StepsWaitReadable
                                                                           : Msg::StepsWait,
                           {kArbitrageDatabaseFile, std::to_string(kCombinationCopyStep),
                            std::to_string(kArbitrageTargetVersion - 1), kMainDatabaseFile}));
    PrintErrorLine(MainSummaryLine(run.main, mainSummary));
    PrintErrorLine(ArbitrageSummaryLine(run.arbitrage, arbitrageSummary, kMainDatabaseFile));
    if (run.main.stopped || run.arbitrage.stopped) verdict.databaseFailed = true;
    bool arbitrageCurrent =
        arbitrageSummary.outcome.stamped ||
        (arbitrageSummary.ran && arbitrageSummary.outcome.startVersion > kArbitrageTargetVersion);
    verdict.notCurrent = !mainSummary.outcome.current || !arbitrageCurrent;
    refused = run.main.refusedStatements + run.arbitrage.refusedStatements;
    notDone = NotDoneReason(run, mainSummary, arbitrageSummary);
    int exitCode = ExitCodeOf(verdict);
    if (restorePoint && exitCode == kExitOk) FinishRestorePoint();
    return exitCode;
}

}  // namespace

int RunUpgrade(CreateVelmoDBFn factory, bool hasStartVersion, int startVersion, PauseFn pause,
               bool withRestorePoint) {
    std::string notDone;
    int refused = 0;
    int exitCode = RunLadders(factory, hasStartVersion, startVersion, pause, withRestorePoint,
                              notDone, refused);
    PrintErrorLine(VerdictLine(exitCode, notDone, refused));
    return exitCode;
}

void PrintUsage() {
    std::string usage = Say(
        Msg::Usage, {std::to_string(kMainTargetVersion), std::to_string(kArbitrageTargetVersion),
                     kRunLogFile, kOldRunLogFile, DatabaseLibraryName()});
    PrintToolText(usage);
}

int UpgradeMain(int argc, char** argv, PauseFn pause) {
    SetLanguage(ChosenLanguage());
    Arguments parsed = ParseArguments(argc, argv);
    NoteSharedScreen();
    switch (parsed.command) {
        case Command::BadArgument:
            PrintErrorLine("dbupgrade: " + parsed.error);
            return kExitBadArgument;
        case Command::Help:
            PrintUsage();
            std::fflush(stdout);
            return kExitOk;
        case Command::Version:
            std::printf("%s\n", ToolVersion());
            std::fflush(stdout);
            return kExitOk;
        case Command::Check:
        case Command::Restore:
        case Command::Upgrade: break;
    }
    LoadFailure failure;
    CreateVelmoDBFn factory = LoadDatabaseFactory(failure);
    if (!factory) {
        PrintErrorLine("dbupgrade: " + LoadFailureText(failure));
        if (parsed.command == Command::Upgrade)
            PrintErrorLine(VerdictLine(kExitNoLibrary, Say(Msg::NothingChanged), 0));
        return kExitNoLibrary;
    }
    // Started elsewhere than in the terminal's folder: nothing is made here,
    // not even the log.
    if (!FactsOf(kMainDatabaseFile).exists && parsed.command != Command::Restore) {
        PrintErrorLine(WrongFolderLine());
        if (parsed.command == Command::Upgrade)
            PrintErrorLine(VerdictLine(kExitRefused, Say(Msg::NothingChanged), 0));
        return kExitRefused;
    }
    if (parsed.command == Command::Check) return RunCheck(factory);
    std::string arguments;
    for (int i = 1; i < argc; ++i) arguments += std::string(i > 1 ? " " : "") + argv[i];
    CatchInterrupts();
    StartRunLog(arguments);
    int exitCode = parsed.command == Command::Restore
                       ? ExitCodeOf(RunRestore(factory, parsed.force))
                       : RunUpgrade(factory, parsed.hasStartVersion, parsed.startVersion, pause,
                                    parsed.withRestorePoint);
    EndRunLog(exitCode);
    InterruptHandled();
    return exitCode;
}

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
#include "files/durable_file.h"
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

// The version line of a run without an argument.
void PrintVersionLine(const MainVersionRecord& record) {
    if (record.hasRow)
        PrintOut("dbversion: " + std::to_string(record.version) +
                 ", product version: " + record.productVersion);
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
    std::string ignored;
    if (left.isRegular && left.size == 0) RemoveIfThere(kArbitrageDatabaseFile, ignored);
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

// A run refused before it looked at the files.
RunRecord NothingChangedRecord(bool noLibrary) {
    RunRecord record;
    record.refused = true;
    record.noLibraryObject = noLibrary;
    record.refusedBecause = Say(Msg::NothingChanged);
    return record;
}

// The run ends refused, before its first statement: nothing was changed.
bool Refused(RunRecord& record, const std::string& because) {
    record.refused = true;
    record.refusedBecause = because;
    return false;
}

// The library's objects of a run. Each holds its file's write lock from the
// look on, so that no other program writes between the check and the
// ladders.
struct HeldObjects {
    Database* main = nullptr;
    // The main ladder's statements to the arbitrage file go through this.
    Database* arbitrageForMain = nullptr;
    // The arbitrage ladder's own object, on the file opened afresh.
    Database* arbitrage = nullptr;

    void CloseAll() {
        for (Database** object : {&main, &arbitrageForMain, &arbitrage}) {
            if (*object) (*object)->Close();
            *object = nullptr;
        }
    }
};

// Both files as the run finds them, each held by its object.
struct Looks {
    FileLook main;
    FileLook arbitrage;
    MainVersionRecord mainRecord;
};

// The first phase: each file that is there must open and pass its check
// before anything is written to either. A run that changed one and could not
// change the other would leave the main steps that reach into it done
// without them.
bool LookAtBothFiles(CreateVelmoDBFn factory, HeldObjects& held, LadderRun& run, Looks& looks,
                     RunRecord& record) {
    held.main = CreateDatabase(factory);
    if (held.main) held.arbitrageForMain = CreateDatabase(factory);
    if (!held.main || !held.arbitrageForMain) {
        record.noLibraryObject = true;
        return Refused(record, Say(Msg::NothingChanged));
    }
    run.main.handle = held.main;
    run.arbitrage.handle = held.arbitrageForMain;
    looks.main = LookAtFile(held.main, kMainDatabaseFile, true);
    LookForData(held.main, looks.main);
    looks.arbitrage.fileName = kArbitrageDatabaseFile;
    if (!IsRefused(looks.main))
        looks.arbitrage = LookAtFile(held.arbitrageForMain, kArbitrageDatabaseFile, true);
    for (const FileLook* look : {&looks.main, &looks.arbitrage}) {
        if (!IsRefused(*look)) continue;
        PrintErrorLine("dbupgrade: " + RefusalLine(*look, Say(Msg::NothingChanged)));
        return Refused(record, Say(Msg::NotDoneCannotBeUsed, {look->fileName, StateWords(*look)}));
    }
    record.main.opening = OpeningOf(looks.main);
    record.arbitrage.opening = OpeningOf(looks.arbitrage);
    looks.mainRecord = ReadMainVersionRecord(run.main);
    looks.main.hasVersion = looks.mainRecord.hasRow;
    looks.main.version = looks.mainRecord.version;
    ReadArbitrageVersionQuietly(held.arbitrageForMain, looks.arbitrage);
    return true;
}

// The plan: what would run and the space it needs; refused when the disks
// cannot hold it.
bool PlanTheRun(const Looks& looks, int startVersion, const HeldObjects& held,
                bool withRestorePoint, RunOutlook& outlook, RunRecord& record) {
    outlook = PlanRun(looks.main, startVersion, looks.arbitrage, CombinationRowsOf(held.main),
                      withRestorePoint);
    const SpaceShortage& shortage = outlook.shortage;
    if (shortage.text.empty()) return true;
    ReportNotWritable(shortage.place.c_str(), Say(Msg::NotEnoughSpace, {shortage.text}),
                      shortage.advice + Say(Msg::ClauseSeparator) + Say(Msg::NothingChanged));
    return Refused(record, Say(Msg::NotDoneNoSpace));
}

// A missing arbitrage file is made only once both files that exist passed
// their checks, the space sufficed and the restore point is made.
bool CreateMissingArbitrageFile(const Looks& looks, HeldObjects& held, RunRecord& record) {
    if (looks.arbitrage.state != FileState::Missing) return true;
    std::string advice = CreateArbitrageFile(held.arbitrageForMain, record.arbitrage.opening);
    if (advice.empty()) return true;
    ReportNotWritable(kArbitrageDatabaseFile, advice, Say(Msg::NothingChanged));
    return Refused(record, Say(Msg::NotDoneCannotBeCreated, {kArbitrageDatabaseFile}));
}

void RunMainPhase(int startVersion, LadderRun& run, PauseFn pause, RunRecord& record) {
    MainLadderOutcome ladder = RunMainLadder(startVersion, run, pause);
    if (run.progress) ClearProgress();
    record.main = MainOutcomeOf(run.main, record.main.opening, startVersion, ladder);
    record.changed = run.main.changed || run.arbitrage.changed;
}

// Whether the arbitrage ladder stays out of this run: an interrupt came
// first, or its steps wait for velmodb.dat. Its steps read what the main
// ladder leaves in the file (main steps 32 and 33 give the stored orders the
// columns that step 23 carries over): they wait for a run that leaves
// velmodb.dat current. Only a velmodb.dat that does not open at all lets
// them run up to the copy of the combinations.
bool ArbitrageStaysOut(LadderRun& run, RunRecord& record) {
    const FileOpening opening = record.arbitrage.opening;
    if (StopRequested() && !run.main.Stopped()) {
        run.arbitrage.stop = LadderStop{StopCause::Interrupted, -1, 0};
        record.arbitrage = ArbitrageNotRun(run.arbitrage, opening, OutcomeState::Interrupted,
                                           Say(Msg::ReasonInterrupted));
    } else if (IsStopped(record.main) ||
               (record.main.opening.opened && record.main.state != OutcomeState::Current)) {
        record.arbitrage = ArbitrageNotRun(run.arbitrage, opening, OutcomeState::Waiting,
                                           Say(Msg::ReasonWaitsForMain));
    } else {
        return false;
    }
    PrintErrorLine("dbupgrade: " + Say(Msg::NotUpgradedInThisRun,
                                       {record.arbitrage.fileName, record.arbitrage.notRunReason}));
    return true;
}

// The arbitrage file on the fresh object of its own ladder. The object is at
// hand before the one the main ladder wrote through lets go of its lock, and
// takes the lock at once. False when the file cannot be worked on now, with
// its record written; the run then ends refused when nothing was changed.
bool ReopenArbitrageFile(CreateVelmoDBFn factory, HeldObjects& held, LadderRun& run,
                         RunRecord& record) {
    const FileOpening opening = record.arbitrage.opening;
    // The main ladder may have changed a file: nothing that keeps the
    // arbitrage ladder from running may then say that nothing changed.
    const std::string leftAs = Say(record.changed ? Msg::NextRunResumesIt : Msg::NothingChanged);
    held.arbitrage = CreateDatabase(factory);
    held.arbitrageForMain->Close();
    held.arbitrageForMain = nullptr;
    if (!held.arbitrage) {
        record.arbitrage = ArbitrageNotRun(run.arbitrage, opening, OutcomeState::Refused,
                                           Say(Msg::ReasonNoObject));
        ReportNotWritable(kArbitrageDatabaseFile, record.arbitrage.notRunReason, leftAs);
        record.noLibraryObject = !record.changed;
        if (!record.changed) Refused(record, Say(Msg::NothingChanged));
        return false;
    }
    FileLook reopened = LookAtFile(held.arbitrage, kArbitrageDatabaseFile, true);
    if (reopened.state == FileState::NotAFile || reopened.state == FileState::Missing) {
        record.arbitrage = ArbitrageNotRun(run.arbitrage, opening, OutcomeState::DidNotOpen,
                                           Say(Msg::ReasonNotOpenSecondTime));
        record.arbitrage.reopenFailure = StateWords(reopened);
        return false;
    }
    if (IsRefused(reopened)) {
        record.arbitrage = ArbitrageNotRun(run.arbitrage, opening, OutcomeState::Refused,
                                           Say(Msg::ReasonCannotBeWritten));
        ReportNotWritable(kArbitrageDatabaseFile, RefusalAdvice(reopened), leftAs);
        if (!record.changed) Refused(record, Say(Msg::NothingChanged));
        return false;
    }
    run.arbitrage.handle = held.arbitrage;
    return true;
}

void RunArbitragePhase(CreateVelmoDBFn factory, HeldObjects& held, LadderRun& run,
                       RunRecord& record) {
    if (ArbitrageStaysOut(run, record) || !ReopenArbitrageFile(factory, held, run, record)) return;
    ArbitrageLadderOutcome ladder =
        RunArbitrageLadder(run, record.main.state == OutcomeState::Current);
    if (run.progress) ClearProgress();
    record.arbitrage = ArbitrageOutcomeOf(run.arbitrage, record.arbitrage.opening, ladder);
    record.changed = record.changed || run.arbitrage.changed;
}

// What the run says once both files are let go: how each ladder stopped,
// the steps that wait, and one line per file.
void ReportTheRun(const RunRecord& record) {
    for (const FileOutcome* file : {&record.main, &record.arbitrage}) {
        std::string stop = StopLine(*file);
        if (!stop.empty()) PrintErrorLine(stop);
    }
    std::string wait = WaitLine(record.arbitrage, kMainDatabaseFile);
    if (!wait.empty()) PrintErrorLine(wait);
    PrintErrorLine(MainSummaryLine(record.main));
    PrintErrorLine(ArbitrageSummaryLine(record.arbitrage, kMainDatabaseFile));
}

// The last word on a file the run left current: the engine deletes the
// journal as it closes the file, and a disk that fails right then leaves it
// behind, which the close cannot tell.
void NoteJournalsLeft(RunRecord& record) {
    for (FileOutcome* file : {&record.main, &record.arbitrage})
        if (file->state == OutcomeState::Current)
            file->journalLeft = PathExists(std::string(file->fileName) + "-journal");
}

// The run itself, phase by phase: look at both files, plan, restore point,
// main ladder, arbitrage ladder, the record of what each file became. The
// objects in `held` keep the files locked until the caller closes them,
// after the verdict.
RunRecord UpgradePhases(CreateVelmoDBFn factory, bool hasStartVersion, int startVersion,
                        PauseFn pause, bool withRestorePoint, HeldObjects& held) {
    RunRecord record;
    record.main.fileName = kMainDatabaseFile;
    record.arbitrage.fileName = kArbitrageDatabaseFile;
    if (RestoreUnfinished()) {
        Refused(record, Say(Msg::NothingChanged));
        return record;
    }
    if (!FactsOf(kMainDatabaseFile).exists) {
        PrintErrorLine(WrongFolderLine());
        Refused(record, Say(Msg::NothingChanged));
        return record;
    }
    LadderRun run;
    run.main.fileName = kMainDatabaseFile;
    run.arbitrage.fileName = kArbitrageDatabaseFile;
    if (StandardErrorIsTerminal()) run.progress = &ShowProgress;

    Looks looks;
    RunOutlook outlook;
    bool ready = LookAtBothFiles(factory, held, run, looks, record);
    if (ready && !hasStartVersion) startVersion = looks.mainRecord.version;
    ready = ready && PlanTheRun(looks, startVersion, held, withRestorePoint, outlook, record);
    if (!ready) return record;
    // The copies are read while both files are held, before the first
    // statement.
    RestorePointUse restorePoint;
    if (!PrepareRestorePoint(outlook.plan, withRestorePoint, restorePoint)) {
        Refused(record, Say(Msg::NotDoneNoRestorePoint));
        return record;
    }
    const bool laddersRun = CreateMissingArbitrageFile(looks, held, record);
    if (laddersRun) {
        if (!hasStartVersion) PrintVersionLine(looks.mainRecord);
        RunMainPhase(startVersion, run, pause, record);
        RunArbitragePhase(factory, held, run, record);
    }
    // Every run under a restore point records in it what it left, while the
    // files are still held.
    FinishRestorePoint(restorePoint, run, ExitCodeOf(record) == kExitOk);
    // Refused at the arbitrage file with nothing changed: its one line said
    // it. The summary is the last the run says while it holds the files.
    if (laddersRun && !record.refused) ReportTheRun(record);
    return record;
}

}  // namespace

int RunUpgrade(CreateVelmoDBFn factory, bool hasStartVersion, int startVersion, PauseFn pause,
               bool withRestorePoint) {
    HeldObjects held;
    RunRecord record =
        UpgradePhases(factory, hasStartVersion, startVersion, pause, withRestorePoint, held);
    held.CloseAll();
    NoteJournalsLeft(record);
    PrintErrorLine(VerdictLine(record));
    return ExitCodeOf(record);
}

void PrintUsage() {
    std::string usage = Say(
        Msg::Usage, {std::to_string(kMainTargetVersion), std::to_string(kArbitrageTargetVersion),
                     kRunLogFile, kOldRunLogFile, DatabaseLibraryName()});
    PrintToolText(usage);
}

namespace {

// A request that reads no file: a bad argument, --help, --version. Its exit
// code, or -1 for a command that works on the folder.
int AnswerWithoutFiles(const Arguments& parsed) {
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
    return -1;
}

// The library loaded, in the terminal's folder: -1, with the factory in
// `factory`; otherwise the exit code of the refusal. Started elsewhere than
// in the terminal's folder, nothing is made, not even the log.
int RefuseBeforeTheFolder(const Arguments& parsed, CreateVelmoDBFn& factory) {
    const bool upgrade = parsed.command == Command::Upgrade;
    LoadFailure failure;
    factory = LoadDatabaseFactory(failure);
    if (!factory) {
        PrintErrorLine("dbupgrade: " + LoadFailureText(failure));
        RunRecord record = NothingChangedRecord(true);
        if (upgrade) PrintErrorLine(VerdictLine(record));
        return ExitCodeOf(record);
    }
    if (!FactsOf(kMainDatabaseFile).exists && parsed.command != Command::Restore) {
        PrintErrorLine(WrongFolderLine());
        RunRecord record = NothingChangedRecord(false);
        if (upgrade) PrintErrorLine(VerdictLine(record));
        return ExitCodeOf(record);
    }
    return -1;
}

}  // namespace

int UpgradeMain(int argc, char** argv, PauseFn pause) {
    SetLanguage(ChosenLanguage());
    Arguments parsed = ParseArguments(argc, argv);
    NoteSharedScreen();
    int answered = AnswerWithoutFiles(parsed);
    if (answered >= 0) return answered;
    CreateVelmoDBFn factory = nullptr;
    int refused = RefuseBeforeTheFolder(parsed, factory);
    if (refused >= 0) return refused;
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

#include "driver/upgrade.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <tuple>

#include "arbdb/ladder.h"
#include "db/library.h"
#include "driver/check.h"
#include "driver/file_system.h"
#include "driver/interrupt.h"
#include "driver/run_log.h"
#include "driver/run_plan.h"
#include "driver/space_check.h"
#include "driver/summary.h"
#include "driver/version.h"
#include "ladder/output.h"
#include "ladder/result_codes.h"
#include "ladder/runner.h"
#include "ladder/stop_request.h"
#include "ladder/write_check.h"

namespace {

// A new object from the factory; null, with the reason on stderr, when the
// factory hands out none.
Database* CreateDatabase(CreateVelmoDBFn factory) {
    Database* database = factory();
    if (!database) {
        PrintErrorLine("dbupgrade: the database library's factory returned no object");
    }
    return database;
}

void ReportNotWritable(const char* fileName, const std::string& advice, const char* outcome) {
    PrintErrorLine(std::string("dbupgrade: ") + fileName + ": " + advice + "; " + outcome);
}

void ReportStop(const LadderDatabase& database, bool ran) {
    if (!database.stopped) return;
    if (database.interrupted) {
        PrintErrorLine("dbupgrade: " + InterruptedText(database));
        return;
    }
    std::string resume =
        ran ? ResumeWords(database) : std::string("the next run sends that step again");
    PrintErrorLine(std::string("dbupgrade: ") + database.fileName +
                   (database.versionNotSaved ? ": stopped " : " failed underneath the upgrade ") +
                   StopText(database) + "; that step was undone and " + resume);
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
               std::string& notDone, int& refused) {
    notDone = "nothing was changed";
    if (!FactsOf(kMainDatabaseFile).exists) {
        PrintErrorLine(kWrongFolderLine);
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
    FileLook arbitrageLook;
    arbitrageLook.fileName = kArbitrageDatabaseFile;
    if (!IsRefused(mainLook))
        arbitrageLook = LookAtFile(arbitrageForMainLadder, kArbitrageDatabaseFile, true);
    for (const FileLook* look : {&mainLook, &arbitrageLook}) {
        if (!IsRefused(*look)) continue;
        notDone = std::string(look->fileName) + " cannot be used now (" + StateWords(*look) +
                  "); nothing was changed";
        ReportNotWritable(look->fileName, RefusalAdvice(*look), "nothing was changed");
        closeBoth();
        return kExitRefused;
    }

    MainSummary mainSummary;
    mainSummary.opening = OpeningOf(mainLook);
    ArbitrageSummary arbitrageSummary;
    arbitrageSummary.opening = OpeningOf(arbitrageLook);

    MainVersionRecord record = ReadMainVersionRecord(run.main);
    ReadArbitrageVersionQuietly(arbitrageForMainLadder, arbitrageLook);
    std::string shortage = SpaceShortage(
        PendingWork(mainLook, hasStartVersion ? startVersion : record.version, arbitrageLook),
        FreeBytesHere());
    if (!shortage.empty()) {
        notDone = "not enough free space; nothing was changed";
        ReportNotWritable(kMainDatabaseFile, "not enough free space: " + shortage,
                          "free some space and run again; nothing was changed");
        closeBoth();
        return kExitRefused;
    }
    if (arbitrageLook.state == FileState::Missing) {
        std::string advice = CreateArbitrageFile(arbitrageForMainLadder, arbitrageSummary.opening);
        if (!advice.empty()) {
            notDone = std::string(kArbitrageDatabaseFile) +
                      " cannot be created here; nothing was changed";
            ReportNotWritable(kArbitrageDatabaseFile, advice, "nothing was changed");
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
    const char* const kResumes = "the next run resumes it";
    Database* arbitrageObject = nullptr;
    // Its steps read what the main ladder leaves in it (main steps 32 and 33
    // give the stored orders the columns that step 23 carries over): they
    // wait for a run that leaves velmodb.dat current. Only a velmodb.dat that
    // does not open at all lets them run up to the copy of the combinations.
    if (StopRequested() && !run.main.stopped) {
        arbitrageSummary.notRunReason = "the run was interrupted";
        run.arbitrage.stopped = run.arbitrage.interrupted = true;
        PrintErrorLine(std::string("dbupgrade: ") + kArbitrageDatabaseFile +
                       ": not upgraded in this run: " + arbitrageSummary.notRunReason);
    } else if (run.main.stopped || (mainSummary.opening.opened && !mainSummary.outcome.current)) {
        arbitrageSummary.notRunReason = "it waits until velmodb.dat has been upgraded";
        PrintErrorLine(std::string("dbupgrade: ") + kArbitrageDatabaseFile +
                       ": not upgraded in this run: " + arbitrageSummary.notRunReason);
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
            arbitrageSummary.notRunReason = "the database library handed out no object for it";
            ReportNotWritable(kArbitrageDatabaseFile, arbitrageSummary.notRunReason,
                              changed ? kResumes : "nothing was changed");
            verdict.databaseFailed = changed;
            if (!changed) {
                mainObject->Close();
                return kExitNoLibrary;
            }
        } else if (reopened.state == FileState::NotAFile || reopened.state == FileState::Missing) {
            arbitrageSummary.notRunReason = "the file did not open a second time";
            arbitrageSummary.reopenFailure = StateWords(reopened);
            verdict.didNotOpen = true;
        } else if (IsRefused(reopened)) {
            arbitrageSummary.notRunReason = "it cannot be written now";
            ReportNotWritable(kArbitrageDatabaseFile, RefusalAdvice(reopened),
                              changed ? kResumes : "nothing was changed");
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
        PrintErrorLine(std::string("dbupgrade: ") + kArbitrageDatabaseFile + ": steps " +
                       std::to_string(kCombinationCopyStep) + " to " +
                       std::to_string(kArbitrageTargetVersion - 1) + " wait for a run in which " +
                       kMainDatabaseFile + " is current" +
                       (arbitrageSummary.outcome.combinationsUnreadable
                            ? " and its combinations can be read"
                            : ""));
    PrintErrorLine(MainSummaryLine(run.main, mainSummary));
    PrintErrorLine(ArbitrageSummaryLine(run.arbitrage, arbitrageSummary, kMainDatabaseFile));
    if (run.main.stopped || run.arbitrage.stopped) verdict.databaseFailed = true;
    bool arbitrageCurrent =
        arbitrageSummary.outcome.stamped ||
        (arbitrageSummary.ran && arbitrageSummary.outcome.startVersion > kArbitrageTargetVersion);
    verdict.notCurrent = !mainSummary.outcome.current || !arbitrageCurrent;
    refused = run.main.refusedStatements + run.arbitrage.refusedStatements;
    notDone = NotDoneReason(run, mainSummary, arbitrageSummary);
    return ExitCodeOf(verdict);
}

}  // namespace

int RunUpgrade(CreateVelmoDBFn factory, bool hasStartVersion, int startVersion, PauseFn pause) {
    std::string notDone;
    int refused = 0;
    int exitCode = RunLadders(factory, hasStartVersion, startVersion, pause, notDone, refused);
    PrintErrorLine(VerdictLine(exitCode, notDone, refused));
    return exitCode;
}

void PrintUsage() {
    std::printf(
        "usage: dbupgrade [VERSION]\n"
        "       dbupgrade --check | /check      (tells what a run would do; changes nothing)\n"
        "       dbupgrade --version | /version  (prints the tool's version)\n"
        "       dbupgrade --help | -h | /?\n"
        "\n"
        "Upgrades the terminal's two databases in place to the current release:\n"
        "velmodb.dat (main database) to version %d and NewArbitrage.dat\n"
        "(arbitrage database) to version %d, keeping every setting, list layout\n"
        "and stored order. Run it in the terminal's folder (the one that holds\n"
        "velmodb.dat), with the terminal closed; NewArbitrage.dat is created\n"
        "there when it is missing. Each run appends what it printed, and its\n"
        "exit code, to %s in that folder (%s holds the older part).\n"
        "\n"
        "VERSION  optional: upgrade the main database as if it were at this\n"
        "         version, a whole decimal number. Without it the version stored\n"
        "         in velmodb.dat is used. A VERSION below the stored one runs those\n"
        "         steps again and can duplicate rows. Two or more plain words are\n"
        "         all ignored; an option takes no other word.\n"
        "\n"
        "Lines such as \"Execute Sql fail\" on standard output are statements the\n"
        "database refused for what they ask, normal when a column or table exists\n"
        "already; whether the upgrade is done is told by the last line and the\n"
        "exit code. Leave any *.dat-journal file beside the databases alone: the\n"
        "next run uses it to undo a step that a closed window or a power cut\n"
        "left half done. Ctrl-C stops the run cleanly; run again to resume.\n"
        "\n"
        "Exit codes:\n"
        "  0  done: both databases are at their target versions (or newer)\n"
        "     (--check: both files are current, nothing to do)\n"
        "  1  the database library (%s) cannot be loaded, lacks\n"
        "     CreateVelmoDB, or its factory returns no object; nothing was changed\n"
        "  2  bad argument; nothing was changed\n"
        "  3  refused, nothing was changed: no velmodb.dat here (the wrong folder),\n"
        "     or a file in use by another program, read-only, not permitted,\n"
        "     damaged, not a database, or too little free space\n"
        "  4  not done: a database failed underneath the upgrade (disk full, I/O\n"
        "     error, ...), the run was interrupted, or a file was left below its\n"
        "     target version; the step in progress was undone and the next run\n"
        "     resumes it\n"
        "  5  a name that is no file (a folder) did not open; the run went on\n"
        "     without it\n"
        "  6  --check only: an upgrade is pending and a run would carry it out now\n"
        "\n"
        "Environment of the stand-in database library:\n"
        "  VELMODB_TRACE=FILE   append one line per statement to FILE\n"
        "  VELMODB_FAULTS=LIST  make chosen calls fail or kill the process, one\n"
        "                       entry per line (exec#N, exec~TEXT, open=NAME,\n"
        "                       kill#N, ...; see the README)\n",
        kMainTargetVersion, kArbitrageTargetVersion, kRunLogFile, kOldRunLogFile,
        DatabaseLibraryName());
}

int UpgradeMain(int argc, char** argv, PauseFn pause) {
    Arguments parsed = ParseArguments(argc, argv);
    NoteSharedScreen();
    switch (parsed.command) {
        case Command::BadArgument:
            std::fprintf(stderr, "dbupgrade: %s\n", parsed.error.c_str());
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
        case Command::Upgrade: break;
    }
    std::string error;
    CreateVelmoDBFn factory = LoadDatabaseFactory(error);
    if (!factory) {
        PrintErrorLine("dbupgrade: " + error);
        if (parsed.command == Command::Upgrade)
            PrintErrorLine(VerdictLine(kExitNoLibrary, "nothing was changed", 0));
        return kExitNoLibrary;
    }
    // Started elsewhere than in the terminal's folder: nothing is made here,
    // not even the log.
    if (!FactsOf(kMainDatabaseFile).exists) {
        PrintErrorLine(kWrongFolderLine);
        if (parsed.command == Command::Upgrade)
            PrintErrorLine(VerdictLine(kExitRefused, "nothing was changed", 0));
        return kExitRefused;
    }
    if (parsed.command == Command::Check) return RunCheck(factory);
    std::string arguments;
    for (int i = 1; i < argc; ++i) arguments += std::string(i > 1 ? " " : "") + argv[i];
    CatchInterrupts();
    StartRunLog(arguments);
    int exitCode = RunUpgrade(factory, parsed.hasStartVersion, parsed.startVersion, pause);
    EndRunLog(exitCode);
    InterruptHandled();
    return exitCode;
}

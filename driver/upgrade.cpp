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
#include "driver/run_log.h"
#include "driver/space_check.h"
#include "driver/summary.h"
#include "driver/version.h"
#include "ladder/output.h"
#include "ladder/result_codes.h"
#include "ladder/runner.h"
#include "ladder/write_check.h"

namespace {

const char* const kMainDatabaseFile = "velmodb.dat";
const char* const kArbitrageDatabaseFile = "NewArbitrage.dat";
const int kOpenExisting = 2;
const int kOpenOrCreate = 6;

// A new object from the factory; null, with the reason on stderr, when the
// factory hands out none.
Database* CreateDatabase(CreateVelmoDBFn factory) {
    Database* database = factory();
    if (!database) {
        PrintErrorLine("dbupgrade: the database library's factory returned no object");
    }
    return database;
}

bool IsBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// Opens with mode 2 and, when that fails and `withFallback` is set, once more
// with mode 6 on the same object, which creates a missing file.
FileOpening OpenDatabaseFile(Database* database, const char* path, bool withFallback) {
    FileOpening opening;
    FileFacts facts = FactsOf(path);
    opening.existed = facts.exists;
    opening.isFolder = facts.isFolder;
    opening.openResult = database->Open(path, 1, kOpenExisting);
    if (opening.openResult != 0 && withFallback)
        opening.openResult = database->Open(path, 1, kOpenOrCreate);
    opening.opened = opening.openResult == 0;
    return opening;
}

// Why a file that opened cannot be upgraded now; empty when it can, or when
// it did not open at all (the ladders then report each of its statements).
std::string WhyNotWritable(Database* database, const FileOpening& opening) {
    // A file that another program holds exclusively does not even open; it
    // is in use, not missing.
    WriteCheckResult openCheck = WriteCheckOf(opening.openResult);
    bool heldByAnother = !opening.opened && openCheck.state == WriteCheck::InUse;
    if (!opening.opened && !heldByAnother) return std::string();
    return WriteCheckAdvice(heldByAnother ? openCheck : CheckBeforeWriting(database));
}

void ReportNotWritable(const char* fileName, const std::string& advice, const char* outcome) {
    PrintErrorLine(std::string("dbupgrade: ") + fileName + ": " + advice + "; " + outcome);
}

// A resume version below 0: the file's own ladder did not run (its rows in a
// main step failed), so its stored version is not known here.
void ReportStop(const LadderDatabase& database, int resumeVersion) {
    if (!database.stopped) return;
    std::string resume = resumeVersion >= 0
                             ? "the next run resumes at step " + std::to_string(resumeVersion)
                             : std::string("the next run sends that step again");
    PrintErrorLine(std::string("dbupgrade: ") + database.fileName +
                   " failed underneath the upgrade at step " + std::to_string(database.stopStep) +
                   ": " + FailureCause(database.stopCode) + " (code " +
                   std::to_string(database.stopCode) + "); that step was undone and " + resume);
}

// What the run has before it, for the space it needs: the steps from the
// main ladder's starting version and from the arbitrage file's stored one.
// The arbitrage version is read as part of the checks before writing: a
// record that cannot be read counts as every step to run, and nothing here
// stops a ladder.
UpgradeWork PendingWork(const LadderRun& run, int mainStartVersion) {
    UpgradeWork work;
    work.mainBytes = FactsOf(run.main.fileName).size;
    work.arbitrageBytes = FactsOf(run.arbitrage.fileName).size;
    work.mainSteps = StepsFrom(MainStepsInRunOrder(), mainStartVersion);
    Rows version = QueryRows(run.arbitrage.handle, kArbitrageVersionQuery);
    int arbitrageVersion = version && !version->IsEof() ? version->GetInt(0) : 0;
    work.arbitrageSteps = StepsFrom(ArbitrageStepsInRunOrder(), arbitrageVersion);
    return work;
}

// The version line of a run without an argument, and its starting version.
int StartVersionFromRecord(const MainVersionRecord& record) {
    if (record.hasRow)
        PrintOut("dbversion: " + std::to_string(record.version) +
                 ", product version: " + record.productVersion);
    return record.version;
}

}  // namespace

bool ParseStartVersion(const std::string& text, int& version) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && IsBlank(text[begin])) ++begin;
    while (end > begin && IsBlank(text[end - 1])) --end;
    size_t digits = begin;
    if (digits < end && (text[digits] == '+' || text[digits] == '-')) ++digits;
    if (digits == end) return false;
    for (size_t i = digits; i < end; ++i)
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    std::string number = text.substr(begin, end - begin);
    errno = 0;
    long long value = std::strtoll(number.c_str(), nullptr, 10);
    if (errno == ERANGE || value < INT_MIN || value > INT_MAX) return false;
    version = static_cast<int>(value);
    return true;
}

int RunUpgrade(CreateVelmoDBFn factory, bool hasStartVersion, int startVersion, PauseFn pause) {
    LadderRun run;
    run.main.fileName = kMainDatabaseFile;
    run.arbitrage.fileName = kArbitrageDatabaseFile;
    if (StandardErrorIsTerminal()) run.progress = &ShowProgress;

    Database* mainObject = CreateDatabase(factory);
    if (!mainObject) return kExitNoLibrary;
    run.main.handle = mainObject;
    MainSummary mainSummary;
    mainSummary.opening = OpenDatabaseFile(mainObject, kMainDatabaseFile, true);
    Database* arbitrageForMainLadder = CreateDatabase(factory);
    if (!arbitrageForMainLadder) {
        mainObject->Close();
        return kExitNoLibrary;
    }
    run.arbitrage.handle = arbitrageForMainLadder;
    ArbitrageSummary arbitrageSummary;
    arbitrageSummary.opening =
        OpenDatabaseFile(arbitrageForMainLadder, kArbitrageDatabaseFile, true);

    for (auto [object, opening, fileName] :
         {std::make_tuple(mainObject, &mainSummary.opening, kMainDatabaseFile),
          std::make_tuple(arbitrageForMainLadder, &arbitrageSummary.opening,
                          kArbitrageDatabaseFile)}) {
        std::string advice = WhyNotWritable(object, *opening);
        if (advice.empty()) continue;
        ReportNotWritable(fileName, advice, "nothing was changed");
        mainObject->Close();
        arbitrageForMainLadder->Close();
        return kExitRefused;
    }

    MainVersionRecord record = ReadMainVersionRecord(run.main);
    std::string shortage = SpaceShortage(
        PendingWork(run, hasStartVersion ? startVersion : record.version), FreeBytesHere());
    if (!shortage.empty()) {
        ReportNotWritable(kMainDatabaseFile, "not enough free space: " + shortage,
                          "free some space and run again; nothing was changed");
        mainObject->Close();
        arbitrageForMainLadder->Close();
        return kExitRefused;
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
    if (run.main.stopped) {
        // Its steps read what the main ladder leaves; they wait for a run in
        // which that ladder ends.
        arbitrageSummary.notRunReason = "it waits until velmodb.dat has been upgraded";
        PrintErrorLine(std::string("dbupgrade: ") + kArbitrageDatabaseFile +
                       ": not upgraded in this run: " + arbitrageSummary.notRunReason);
        verdict.databaseFailed = true;
    } else {
        // The fresh object is at hand before the object the main ladder
        // wrote through lets go of its lock, and takes the lock at once.
        arbitrageObject = CreateDatabase(factory);
        arbitrageForMainLadder->Close();
        arbitrageForMainLadder = nullptr;
        FileOpening reopened;
        if (arbitrageObject)
            reopened = OpenDatabaseFile(arbitrageObject, kArbitrageDatabaseFile, false);
        std::string advice;
        if (!arbitrageObject) {
            arbitrageSummary.notRunReason = "the database library handed out no object for it";
            ReportNotWritable(kArbitrageDatabaseFile, arbitrageSummary.notRunReason,
                              changed ? kResumes : "nothing was changed");
            verdict.databaseFailed = changed;
            if (!changed) {
                mainObject->Close();
                return kExitNoLibrary;
            }
        } else if (!reopened.opened) {
            arbitrageSummary.notRunReason = "the file did not open a second time";
            arbitrageSummary.reopenFailure = OpenFailureReason(reopened);
            if (WriteCheckOf(reopened.openResult).state == WriteCheck::InUse)
                ReportNotWritable(kArbitrageDatabaseFile,
                                  WriteCheckAdvice(WriteCheckOf(reopened.openResult)), kResumes);
            verdict.didNotOpen = true;
        } else if (!(advice = WhyNotWritable(arbitrageObject, reopened)).empty()) {
            arbitrageSummary.notRunReason = "it cannot be written now";
            ReportNotWritable(kArbitrageDatabaseFile, advice,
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
    ReportStop(run.main, ResumeVersion(run.main));
    ReportStop(run.arbitrage, arbitrageSummary.ran ? ResumeVersion(run.arbitrage) : -1);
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
    return ExitCodeOf(verdict);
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
        "and stored order. Run it in the terminal's folder, with the terminal\n"
        "closed: it works on the two files in the current directory and creates\n"
        "them there when they are missing. Each run appends what it printed, and\n"
        "its exit code, to %s in that folder (%s holds the older part).\n"
        "\n"
        "VERSION  optional: upgrade the main database as if it were at this\n"
        "         version, a whole decimal number. Without it the version stored\n"
        "         in velmodb.dat is used.\n"
        "\n"
        "Exit codes:\n"
        "  0  done (--check: both files are current, nothing to do)\n"
        "  1  the database library (%s) cannot be loaded, lacks\n"
        "     CreateVelmoDB, or its factory returns no object; nothing was changed\n"
        "  2  bad argument; nothing was changed\n"
        "  3  a database cannot be upgraded right now (in use by another program,\n"
        "     read-only, damaged, not enough free space); nothing was changed\n"
        "  4  a database failed underneath the upgrade (disk full, I/O error,\n"
        "     locked, ...); its upgrade stopped cleanly and the next run resumes it\n"
        "  5  a database did not open (not a database, a folder, no permission);\n"
        "     the run went on without it\n"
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
    bool hasStartVersion = false;
    bool checkOnly = false;
    int startVersion = 0;
    if (argc == 2) {
        std::string argument = argv[1];
        checkOnly = argument == "--check" || argument == "/check";
        if (argument == "--help" || argument == "-h" || argument == "/?") {
            PrintUsage();
            std::fflush(stdout);
            return kExitOk;
        }
        if (argument == "--version" || argument == "/version") {
            std::printf("%s\n", ToolVersion());
            std::fflush(stdout);
            return kExitOk;
        }
        if (!checkOnly && !ParseStartVersion(argv[1], startVersion)) {
            std::fprintf(stderr,
                         "dbupgrade: bad starting version \"%s\": expected a whole decimal number "
                         "from %d to %d\n",
                         argv[1], INT_MIN, INT_MAX);
            return kExitBadArgument;
        }
        hasStartVersion = !checkOnly;
    }
    std::string error;
    CreateVelmoDBFn factory = LoadDatabaseFactory(error);
    if (!factory) {
        std::fprintf(stderr, "dbupgrade: %s\n", error.c_str());
        return kExitNoLibrary;
    }
    if (checkOnly) return RunCheck(factory);
    std::string arguments;
    for (int i = 1; i < argc; ++i) arguments += std::string(i > 1 ? " " : "") + argv[i];
    StartRunLog(arguments);
    int exitCode = RunUpgrade(factory, hasStartVersion, startVersion, pause);
    EndRunLog(exitCode);
    return exitCode;
}

#include "driver/upgrade.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "arbdb/ladder.h"
#include "db/library.h"

namespace {

const char* const kMainDatabaseFile = "velmodb.dat";
const char* const kArbitrageDatabaseFile = "NewArbitrage.dat";
const int kOpenExisting = 2;
const int kOpenOrCreate = 6;
const int kDefaultVersion = 11;

// Opens with mode 2 and, when that fails, once more with mode 6 on the same
// object; the second result is not examined.
void OpenWithFallback(Database* database, const char* path) {
    if (database->Open(path, 1, kOpenExisting) != 0) database->Open(path, 1, kOpenOrCreate);
}

// A new object from the factory; null, with the reason on stderr, when the
// factory hands out none.
Database* CreateDatabase(CreateVelmoDBFn factory) {
    Database* database = factory();
    if (!database) {
        std::fflush(stdout);
        std::fprintf(stderr, "dbupgrade: the database library's factory returned no object\n");
    }
    return database;
}

bool IsBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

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

int QueryStoredVersion(Database* mainDatabase) {
    RecordSet* rows = nullptr;
    mainDatabase->Query("select dbversion,productver from verinfo;", &rows);
    if (!rows) return kDefaultVersion;
    if (rows->IsEof()) {
        rows->Release();
        return kDefaultVersion;
    }
    int version = rows->GetInt(0);
    const char* product = rows->GetString(1);
    std::printf("dbversion: %d, product version: %s", version, product ? product : "");
    rows->Release();
    return version;
}

int RunUpgrade(CreateVelmoDBFn factory, bool hasStartVersion, int startVersion, PauseFn pause) {
    DatabaseHandles handles;
    handles.main = CreateDatabase(factory);
    if (!handles.main) return kExitNoLibrary;
    OpenWithFallback(handles.main, kMainDatabaseFile);
    handles.arbitrage = CreateDatabase(factory);
    if (!handles.arbitrage) {
        handles.main->Close();
        return kExitNoLibrary;
    }
    OpenWithFallback(handles.arbitrage, kArbitrageDatabaseFile);

    if (!hasStartVersion) startVersion = QueryStoredVersion(handles.main);
    RunMainLadder(startVersion, handles, pause);

    // The arbitrage ladder works on a fresh object that must open the file as
    // it stands; the second object is not used again.
    handles.arbitrage = CreateDatabase(factory);
    if (!handles.arbitrage) {
        handles.main->Close();
        return kExitNoLibrary;
    }
    if (handles.arbitrage->Open(kArbitrageDatabaseFile, 1, kOpenExisting) == 0)
        RunArbitrageLadder(handles);

    handles.main->Close();
    handles.arbitrage->Close();
    std::fflush(stdout);
    return kExitOk;
}

void PrintUsage() {
    std::printf(
        "usage: dbupgrade [VERSION]\n"
        "       dbupgrade --help | -h | /?\n"
        "\n"
        "Upgrades the terminal's two databases in place to the current release:\n"
        "velmodb.dat (main database) to version 187 and NewArbitrage.dat\n"
        "(arbitrage database) to version 36, keeping every setting, list layout\n"
        "and stored order. Run it in the terminal's folder, with the terminal\n"
        "closed: it works on the two files in the current directory and creates\n"
        "them there when they are missing.\n"
        "\n"
        "VERSION  optional: upgrade the main database as if it were at this\n"
        "         version, a whole decimal number. Without it the version stored\n"
        "         in velmodb.dat is used.\n"
        "\n"
        "Exit codes:\n"
        "  0  done\n"
        "  1  the database library (%s) cannot be loaded, lacks\n"
        "     CreateVelmoDB, or its factory returns no object; nothing was changed\n"
        "  2  bad argument; nothing was changed\n"
        "  3  a database cannot be upgraded right now (in use by another program,\n"
        "     read-only, damaged); nothing was changed\n"
        "  4  a database failed underneath the upgrade (disk full, I/O error,\n"
        "     locked, ...); its upgrade stopped cleanly and the next run resumes it\n"
        "\n"
        "Environment of the stand-in database library:\n"
        "  VELMODB_TRACE=FILE   append one line per statement to FILE\n"
        "  VELMODB_FAULTS=LIST  make chosen calls fail or kill the process, one\n"
        "                       entry per line (exec#N, exec~TEXT, open=NAME,\n"
        "                       kill#N, ...; see the README)\n",
        DatabaseLibraryName());
}

int UpgradeMain(int argc, char** argv, PauseFn pause) {
    bool hasStartVersion = false;
    int startVersion = 0;
    if (argc == 2) {
        std::string argument = argv[1];
        if (argument == "--help" || argument == "-h" || argument == "/?") {
            PrintUsage();
            std::fflush(stdout);
            return kExitOk;
        }
        if (!ParseStartVersion(argv[1], startVersion)) {
            std::fprintf(stderr,
                         "dbupgrade: bad starting version \"%s\": expected a whole decimal number "
                         "from %d to %d\n",
                         argv[1], INT_MIN, INT_MAX);
            return kExitBadArgument;
        }
        hasStartVersion = true;
    }
    std::string error;
    CreateVelmoDBFn factory = LoadDatabaseFactory(error);
    if (!factory) {
        std::fprintf(stderr, "dbupgrade: %s\n", error.c_str());
        return kExitNoLibrary;
    }
    return RunUpgrade(factory, hasStartVersion, startVersion, pause);
}

/*
 * Gives the tests their scratch directories, their fixture databases and their runs of the built
 * tool. Fixtures are written and read back through SQLite itself, independent of the library
 * objects the tests open. A run has two halves: one forks and executes the tool with its output
 * sent to files in the run's directory, the other waits for it, reads those files and deletes
 * them. The interrupted runs work between the halves, following the statement trace to decide when
 * to signal. The output and trace names are fixed, so two runs must not share a directory at the
 * same time.
 */
#include "support/test_support.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

ScratchDir::ScratchDir() : ScratchDir(std::filesystem::temp_directory_path().string()) {}

ScratchDir::ScratchDir(const std::string& parent) {
    std::string pattern = (std::filesystem::path(parent) / "dbupgrade-XXXXXX").string();
    // mkdtemp replaces the X's in place, so it needs a writable copy that ends in a zero byte.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const char* made = mkdtemp(buffer.data());
    if (!made) ADD_FAILURE() << "mkdtemp failed";
    path_ = made ? made : "";
}

ScratchDir::~ScratchDir() {
    std::error_code ignored;
    // The path is empty when no directory could be made. The error code keeps a failed removal
    // from throwing out of the destructor.
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

void ExecSql(const std::string& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK) << file;
    char* error = nullptr;
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    // ASSERT_EQ returns from the function when it fails, so the message is copied and the handle
    // closed before the result is checked.
    std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message << "\nin: " << sql.substr(0, 400);
}

std::string QuerySql(const std::string& file, const std::string& sql) {
    sqlite3* db = nullptr;
    std::string out;
    // Read-only, so a missing file is a failure here and is not created by the query.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << "cannot open " << file;
        // SQLite usually hands out a handle even when the open fails, and it has to be closed too.
        sqlite3_close(db);
        return out;
    }
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sqlite3_errmsg(db) << " in: " << sql;
        sqlite3_close(db);
        return out;
    }
    bool first = true;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        // Separators go before every row and column but the first: rows (1, NULL) and (2, 'b')
        // give "1|NULL", a newline, then "2|b". There is no newline at the end, and no rows give
        // an empty string.
        if (!first) out += '\n';
        first = false;
        for (int i = 0; i < sqlite3_column_count(statement); ++i) {
            if (i) out += '|';
            const unsigned char* text = sqlite3_column_text(statement, i);
            out += text ? reinterpret_cast<const char*>(text) : "NULL";
        }
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return out;
}

LadderRun MakeRun(Database* main, Database* arbitrage) {
    LadderRun run;
    // The names are fixed labels, whatever files the two objects have open.
    run.main.fileName = "velmodb.dat";
    run.main.handle = main;
    run.arbitrage.fileName = "NewArbitrage.dat";
    run.arbitrage.handle = arbitrage;
    return run;
}

Database* OpenDatabase(const std::string& file) {
    Database* db = CreateVelmoDB();
    // EXPECT, since ASSERT cannot be used in a function that returns a value; the object is
    // returned even when the open failed.
    EXPECT_EQ(db->Open(file.c_str(), 1, 6), 0) << file;
    return db;
}

bool OnlyToolLines(const std::string& err) {
    std::size_t start = 0;
    while (start < err.size()) {
        std::size_t end = err.find('\n', start);
        // A last line without a newline is checked like the others. Empty text passes, but an
        // empty line has none of the prefixes and fails.
        if (end == std::string::npos) end = err.size();
        std::string line = err.substr(start, end - start);
        bool own = line.rfind("velmodb.dat: ", 0) == 0 ||
                   line.rfind("NewArbitrage.dat: ", 0) == 0 || line.rfind("dbupgrade: ", 0) == 0;
        if (!own) return false;
        start = end + 1;
    }
    return true;
}

// A file that cannot be opened reads as empty text. The polling of a trace relies on this before
// the tool has created it.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

namespace {

// The tests read the tool's English; a test of the Chinese asks for it.
const bool kEnglishByDefault = setenv("DBUPGRADE_LANG", "en", 1) == 0;

std::string ToolOutFile(const std::string& dir) { return dir + "/.tool-stdout"; }
std::string ToolErrFile(const std::string& dir) { return dir + "/.tool-stderr"; }

}  // namespace

const char* ToolBinaryFor(const std::vector<std::string>& env) {
    for (const std::string& entry : env)
        if (entry.rfind("VELMODB_POWER_LOG=", 0) == 0) return DBUPGRADE_RECORDING_BINARY;
    return DBUPGRADE_BINARY;
}

namespace {

// The child changes into the directory before it opens the output files, while the parent reads
// them from where it stands, so the directory must be an absolute path.
pid_t StartTool(const std::string& dir, const std::vector<std::string>& args,
                const std::vector<std::string>& env) {
    pid_t pid = fork();
    if (pid == 0) {
        // _exit leaves out the exit handlers and buffered output that the child inherited from the
        // test program. The code 127 marks a tool that could not be started.
        if (chdir(dir.c_str()) != 0) _exit(127);
        FILE* out = std::freopen(ToolOutFile(dir).c_str(), "wb", stdout);
        FILE* err = std::freopen(ToolErrFile(dir).c_str(), "wb", stderr);
        if (!out || !err) _exit(127);
        // putenv keeps the pointer and makes no copy; the entries outlive the call because the
        // child goes straight on to execv.
        for (const std::string& entry : env) putenv(const_cast<char*>(entry.c_str()));
        std::vector<char*> argv;
        const char* binary = ToolBinaryFor(env);
        argv.push_back(const_cast<char*>(binary));
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execv(binary, argv.data());
        _exit(127);
    }
    return pid;
}

ToolRun FinishTool(const std::string& dir, pid_t pid) {
    ToolRun run;
    int status = 0;
    waitpid(pid, &status, 0);
    // A run ended by a signal gives 128 plus its number, as a shell does: SIGKILL, 9, gives 137.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.out = ReadFile(ToolOutFile(dir));
    run.err = ReadFile(ToolErrFile(dir));
    std::remove(ToolOutFile(dir).c_str());
    std::remove(ToolErrFile(dir).c_str());
    return run;
}

bool HasEnded(pid_t pid) {
    siginfo_t info = {};
    // WNOWAIT leaves the ended child to be collected, so that FinishTool can still get its status.
    // With WNOHANG a child still running also gives 0, but leaves si_pid at zero, which the second
    // test tells apart.
    return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == pid;
}

size_t LinesIn(const std::string& path) {
    std::string text = ReadFile(path);
    // Newlines are counted, so a line still being written does not count yet.
    return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

}  // namespace

ToolRun RunTool(const std::string& dir, const std::vector<std::string>& args,
                const std::vector<std::string>& env) {
    return FinishTool(dir, StartTool(dir, args, env));
}

ToolRun RunToolInterrupted(const std::string& dir, size_t afterStatements, int signal, int times) {
    std::string trace = dir + "/.tool-trace";
    pid_t pid = StartTool(dir, {}, {"VELMODB_TRACE=" + trace});
    // Polled, not timed: the signal comes once the run has sent that many
    // statements, or as soon as it has ended by itself.
    while (LinesIn(trace) < afterStatements && !HasEnded(pid)) usleep(2000);
    for (int i = 0; i < times; ++i) {
        // The child has not been waited for, so its pid cannot have passed to another process even
        // if it has already ended.
        kill(pid, signal);
        usleep(1000);
    }
    ToolRun run = FinishTool(dir, pid);
    // A trace left behind would be counted by a later interrupted run here before that run had
    // written anything.
    std::remove(trace.c_str());
    return run;
}

ToolRun RunToolInterruptedAt(const std::string& dir, const std::string& text, int signal,
                             int times) {
    std::string trace = dir + "/.tool-trace";
    if (mkfifo(trace.c_str(), 0600) != 0) ADD_FAILURE() << "cannot make the pipe " << trace;
    // Read and write: neither end then waits for the other to open it.
    int channel = open(trace.c_str(), O_RDWR | O_CLOEXEC);
    if (channel < 0) ADD_FAILURE() << "cannot open the pipe " << trace;
    // The smallest pipe the system gives (a page): the run cannot get far
    // past the statement once the test stops reading.
    fcntl(channel, F_SETPIPE_SZ, 4096);
    pid_t pid = StartTool(dir, {}, {"VELMODB_TRACE=" + trace});
    std::string seen;
    bool found = false;
    char buffer[512];
    while (channel >= 0 && !found) {
        pollfd ready = {channel, POLLIN, 0};
        // The test holds a write end itself, so the pipe never reports its end. The timeout of 100
        // ms lets the loop notice a run that is over, and only once no trace is left to read.
        if (poll(&ready, 1, 100) == 1) {
            ssize_t got = read(channel, buffer, sizeof buffer);
            if (got > 0) seen.append(buffer, static_cast<size_t>(got));
            // The text may be split between two reads. Looking for "ABCD", a read of "xxxAB" is
            // cut to its last four characters, "xxAB", and a following "CDy" then completes the
            // match.
            found = seen.find(text) != std::string::npos;
            // Keep only what may still begin the statement.
            if (!found && seen.size() > text.size()) seen.erase(0, seen.size() - text.size());
        } else if (HasEnded(pid)) {
            break;
        }
    }
    EXPECT_TRUE(found) << "the run sent no statement with " << text;
    for (int i = 0; i < times; ++i) {
        kill(pid, signal);
        usleep(1000);
    }
    // The rest of the trace, so that the run can go on to its end.
    while (channel >= 0 && !HasEnded(pid)) {
        pollfd ready = {channel, POLLIN, 0};
        if (poll(&ready, 1, 100) == 1 && read(channel, buffer, sizeof buffer) <= 0) break;
    }
    ToolRun run = FinishTool(dir, pid);
    // Closed only after the run was waited for, so the pipe has a reader for as long as the run
    // may write to it.
    if (channel >= 0) close(channel);
    std::remove(trace.c_str());
    return run;
}

std::string SampleBuilderPath() {
    return (std::filesystem::path(DBUPGRADE_BINARY).parent_path() / "make_sample_dbs").string();
}

void MakeSamplePair(const std::string& dir, const std::string& options) {
    std::string builder = SampleBuilderPath();
    ASSERT_TRUE(std::filesystem::exists(builder)) << "no sample builder at " << builder;
    // The paths are quoted against spaces. The options are not, so the shell splits "--bench N"
    // into two arguments and drops an empty string.
    std::string command = "'" + builder + "' " + options + " '" + dir + "' >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

const std::string& SharedSamplePair(const std::string& options) {
    static std::map<std::string, std::unique_ptr<ScratchDir>> pairs;
    // The first call for these options finds a null entry and builds the pair; later calls reuse
    // it. Callers must copy the files and not change them, since all of them get the same folder.
    std::unique_ptr<ScratchDir>& dir = pairs[options];
    if (!dir) {
        dir = std::make_unique<ScratchDir>();
        MakeSamplePair(dir->path(), options);
    }
    return dir->path();
}

void Scribble(const std::string& path, size_t from, size_t length) {
    // Opening for both reading and writing keeps the existing contents and does not create a
    // missing file. From 100 with length 16, bytes 100 to 115 change.
    std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
    file.seekp(static_cast<std::streamoff>(from));
    file << std::string(length, '\xA5');
}

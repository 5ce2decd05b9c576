// Shared test helpers: scratch directories, direct SQLite access to fixture
// files, the stand-in library's objects, and runs of the built tool.
#ifndef TESTS_SUPPORT_TEST_SUPPORT_H
#define TESTS_SUPPORT_TEST_SUPPORT_H

#include <map>
#include <string>
#include <vector>

#include "db/velmodb.h"
#include "ladder/run_state.h"

extern "C" Database* CreateVelmoDB();

// A fresh directory under the system's temporary directory, removed with its
// contents when the object goes.
class ScratchDir {
public:
    ScratchDir();
    // The same under `parent` (for example /dev/shm, where many runs of the
    // tool cost no disk syncs).
    explicit ScratchDir(const std::string& parent);
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::string& path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Runs SQL on a database file straight through SQLite (creating it when
// missing); fails the current test on an error.
void ExecSql(const std::string& file, const std::string& sql);
// Rows of a query, each column as text ("NULL" for NULL), columns joined by
// '|', rows by '\n'.
std::string QuerySql(const std::string& file, const std::string& sql);

// The ladders' view of two database objects (either may be null).
LadderRun MakeRun(Database* main, Database* arbitrage);

// A stand-in Database object opened (mode 6) on a file.
Database* OpenDatabase(const std::string& file);

struct ToolRun {
    int exitCode = -1;
    std::string out;  // GBK bytes as printed
    std::string err;
};

// The tool a run with the extra environment `env` starts: the copy beside the
// recording stand-in when it asks for VELMODB_POWER_LOG, else the build's.
const char* ToolBinaryFor(const std::vector<std::string>& env);

// Runs build/dbupgrade in `dir` with the given arguments and extra
// environment entries ("NAME=value"); the tool finds its library beside it.
ToolRun RunTool(const std::string& dir, const std::vector<std::string>& args,
                const std::vector<std::string>& env = {});

// Runs the tool in `dir` without arguments and sends it `signal` `times`
// times, a millisecond apart, once it has sent `afterStatements` statements.
ToolRun RunToolInterrupted(const std::string& dir, size_t afterStatements, int signal,
                           int times = 1);

// The same once it has sent a statement containing `text` (an Execute or a
// Query). Its trace goes through a pipe that the test stops reading there,
// so the run gets at most a pipe's worth of trace (a page, some forty
// statements) past that statement before the signal has come.
ToolRun RunToolInterruptedAt(const std::string& dir, const std::string& text, int signal,
                             int times = 1);

std::string ReadFile(const std::string& path);

// Overwrites `length` bytes of a file from `from` on with 0xA5.
void Scribble(const std::string& path, size_t from, size_t length);

// True when every line of a run's standard error is the tool's own: its
// summary of each database or a line of its own ("dbupgrade: ...") — no
// sanitizer report, no library complaint.
bool OnlyToolLines(const std::string& err);
// The sample builder, built beside the tool.
std::string SampleBuilderPath();

// Writes a sample pair with the sample builder (built beside the tool) into
// `dir`; `options` as the builder takes them: "" for the default size,
// "--small", "--bench N".
void MakeSamplePair(const std::string& dir, const std::string& options);

// A sample pair made once per test process for `options`, to copy from; the
// folder lives until the process ends.
const std::string& SharedSamplePair(const std::string& options);

#endif

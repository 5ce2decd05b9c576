// Stand-in for the terminal's database library, backed by SQLite.
//
// It hands out objects with the same table of operations as the real library
// (db/velmodb.h). Default SQLite settings are kept (rollback journal, full
// sync, no WAL) so the files stay in the format the terminal reads.
//
// Opt-in aids, all read from the environment once per process:
//   VELMODB_TRACE=FILE   append one line per Execute and Query:
//                        "<database>\t<E|Q>\t<result>\t<statement>", with tab,
//                        newline, carriage return and backslash in the
//                        statement escaped. Each line is flushed at once, so a
//                        process that is killed leaves a complete trace.
//   VELMODB_FAULTS=LIST  make chosen calls fail, or kill the process at a
//                        chosen statement (see Faults below).
//   VELMODB_POWER_LOG=FILE  only in the tests' recording build of the stand-in
//                        (tests/support/power_loss_vfs.h): record every write
//                        and sync of the database files and journals for the
//                        power-loss tests; files are then opened through the
//                        recording file layer, which changes nothing else.
#include "db/velmodb.h"

#include <sqlite3.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#if defined(VELMODB_RECORDING)
#include "power_loss_vfs.h"
#endif

#if defined(_WIN32)
#include <windows.h>
#define VELMODB_EXPORT extern "C" __declspec(dllexport)
#else
#define VELMODB_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace {

const int kFailed = 1;
const int kInjectedFailure = 99;

// How long a statement waits for a lock that another program holds before it
// gives up with "busy"; VELMODB_BUSY_TIMEOUT_MS overrides it.
const int kDefaultBusyTimeoutMs = 3000;

// Fault list: entries separated by newlines; each entry is one of
//   exec#N        the Nth Execute of the process fails (1-based)
//   query#N       the Nth Query of the process fails (1-based)
//   sql~TEXT      every Execute or Query whose statement contains TEXT fails
//   exec~TEXT     every Execute whose statement contains TEXT fails
//   query~TEXT    every Query whose statement contains TEXT fails
//   open=PATH     every Open of PATH fails: the path as passed to Open equals
//                 PATH or ends in a directory separator followed by PATH
//   kill#N        the process is killed (SIGKILL) at its Nth Execute
//   kill~TEXT     the process is killed at the first Execute whose statement
//                 contains TEXT
//   full#N        the Nth Execute answers as the engine does when the disk
//                 is full: result 13, and an open transaction rolled back
//   full~TEXT     the same for every Execute whose statement contains TEXT
//   cut~TEXT      the walk of every Query whose statement contains TEXT ends
//                 after its first row as a failed read of the disk ends it:
//                 MoveNext meets the engine's I/O error (SQLITE_IOERR), takes
//                 it for the end of the rows, and an open transaction of that
//                 connection is rolled back, as the engine does
//   cut#N~TEXT    the same after N rows (0: the record set stands on no row)
// A record set keeps the error that ended its walk (VelmoWalkResult below);
// the tool cannot see it through the library's interface.
// A statement that is made to fail is not sent to the engine; a killed
// Execute never reaches the engine either, so the files are left exactly as
// the earlier statements made them, as after a power cut between two
// statements. Counting covers every database object of the process. An entry
// that does not parse is reported on stderr and ignored, so that a typing
// error in a test's fault list shows instead of silently injecting nothing.
struct Faults {
    std::vector<long> execNumbers;
    std::vector<long> queryNumbers;
    std::vector<long> killNumbers;
    std::vector<std::string> sqlTexts;
    std::vector<std::string> execTexts;
    std::vector<std::string> queryTexts;
    std::vector<std::string> killTexts;
    std::vector<std::string> openPaths;
    std::vector<long> fullNumbers;
    std::vector<std::string> fullTexts;
    struct Cut {
        long rows;
        std::string text;
    };
    std::vector<Cut> cuts;
};

struct ProcessState {
    bool loaded = false;
    Faults faults;
    std::FILE* trace = nullptr;
    long executeCount = 0;
    long queryCount = 0;
    int busyTimeoutMs = kDefaultBusyTimeoutMs;
    const char* fileLayer = nullptr;  // null: the engine's default
};

// A statement number: decimal digits only, at least 1.
bool ParseCount(const std::string& text, long& number) {
    if (text.empty() || text.size() > 18) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    errno = 0;
    number = std::strtol(text.c_str(), nullptr, 10);
    return errno == 0 && number >= 1;
}

void IgnoreEntry(const std::string& entry, const char* why) {
    std::fprintf(stderr, "velmodb: ignoring VELMODB_FAULTS entry (%s): %s\n", why, entry.c_str());
}

void ParseFaults(const char* list, Faults& faults) {
    std::string all(list);
    size_t start = 0;
    while (start <= all.size()) {
        size_t end = all.find('\n', start);
        if (end == std::string::npos) end = all.size();
        std::string entry = all.substr(start, end - start);
        if (!entry.empty() && entry.back() == '\r') entry.pop_back();
        start = end + 1;
        if (entry.empty()) continue;
        auto afterPrefix = [&entry](const char* prefix, std::string& rest) {
            size_t n = std::strlen(prefix);
            if (entry.compare(0, n, prefix) != 0) return false;
            rest = entry.substr(n);
            return true;
        };
        auto addCount = [&entry](const std::string& text, std::vector<long>& into) {
            long number = 0;
            if (ParseCount(text, number))
                into.push_back(number);
            else
                IgnoreEntry(entry, "expected a statement number from 1");
        };
        auto addText = [&entry](const std::string& text, std::vector<std::string>& into) {
            // An empty text would match every statement: almost surely a
            // mistake, and one that would hide what a test meant to show.
            if (text.empty())
                IgnoreEntry(entry, "empty text");
            else
                into.push_back(text);
        };
        auto addCut = [&entry, &faults](const std::string& count, const std::string& text) {
            long rows = 0;
            if (count != "0" && !ParseCount(count, rows))
                IgnoreEntry(entry, "expected a row count from 0");
            else if (text.empty())
                IgnoreEntry(entry, "empty text");
            else
                faults.cuts.push_back(Faults::Cut{rows, text});
        };
        std::string rest;
        if (afterPrefix("exec#", rest)) {
            addCount(rest, faults.execNumbers);
        } else if (afterPrefix("query#", rest)) {
            addCount(rest, faults.queryNumbers);
        } else if (afterPrefix("kill#", rest)) {
            addCount(rest, faults.killNumbers);
        } else if (afterPrefix("sql~", rest)) {
            addText(rest, faults.sqlTexts);
        } else if (afterPrefix("exec~", rest)) {
            addText(rest, faults.execTexts);
        } else if (afterPrefix("query~", rest)) {
            addText(rest, faults.queryTexts);
        } else if (afterPrefix("kill~", rest)) {
            addText(rest, faults.killTexts);
        } else if (afterPrefix("full#", rest)) {
            addCount(rest, faults.fullNumbers);
        } else if (afterPrefix("full~", rest)) {
            addText(rest, faults.fullTexts);
        } else if (afterPrefix("cut~", rest)) {
            addCut("1", rest);
        } else if (afterPrefix("cut#", rest)) {
            size_t tilde = rest.find('~');
            if (tilde == std::string::npos)
                IgnoreEntry(entry, "expected cut#N~TEXT");
            else
                addCut(rest.substr(0, tilde), rest.substr(tilde + 1));
        } else if (afterPrefix("open=", rest)) {
            addText(rest, faults.openPaths);
        } else {
            IgnoreEntry(entry, "unknown kind");
        }
    }
}

ProcessState& State() {
    static ProcessState state;
    if (!state.loaded) {
        state.loaded = true;
        if (const char* list = std::getenv("VELMODB_FAULTS")) ParseFaults(list, state.faults);
        long timeout = 0;
        const char* timeoutText = std::getenv("VELMODB_BUSY_TIMEOUT_MS");
        if (timeoutText && ParseCount(timeoutText, timeout) && timeout < 600000)
            state.busyTimeoutMs = static_cast<int>(timeout);
        else if (timeoutText && std::strcmp(timeoutText, "0") == 0)
            state.busyTimeoutMs = 0;
        if (const char* path = std::getenv("VELMODB_TRACE")) {
            if (*path) {
                state.trace = std::fopen(path, "ab");
                if (!state.trace)
                    std::fprintf(stderr, "velmodb: cannot open trace file %s\n", path);
            }
        }
#if defined(VELMODB_RECORDING)
        if (const char* path = std::getenv("VELMODB_POWER_LOG")) {
            if (*path) state.fileLayer = StartPowerLog(path);
        }
#endif
    }
    return state;
}

bool ContainsAny(const std::vector<std::string>& texts, const char* sql) {
    for (const std::string& text : texts)
        if (std::strstr(sql, text.c_str()) != nullptr) return true;
    return false;
}

bool IsSeparator(char c) {
#if defined(_WIN32)
    return c == '/' || c == '\\';
#else
    return c == '/';
#endif
}

bool MatchesOpenPath(const std::vector<std::string>& paths, const char* path) {
    size_t length = std::strlen(path);
    for (const std::string& wanted : paths) {
        if (wanted.size() > length) continue;
        size_t at = length - wanted.size();
        if (wanted.compare(0, wanted.size(), path + at) != 0) continue;
        if (at == 0 || IsSeparator(path[at - 1])) return true;
    }
    return false;
}

// Ends the process at once, with no clean-up of any kind: no destructors, no
// atexit handlers, no flushing of stdio and no closing of database handles.
[[noreturn]] void KillProcess() {
#if defined(_WIN32)
    TerminateProcess(GetCurrentProcess(), 137);
#else
    std::raise(SIGKILL);
#endif
    std::_Exit(137);  // not reached
}

bool HasNumber(const std::vector<long>& numbers, long n) {
    for (long number : numbers)
        if (number == n) return true;
    return false;
}

void Trace(const std::string& database, char kind, int result, const char* sql) {
    std::FILE* trace = State().trace;
    if (!trace) return;
    std::string line = database;
    line += '\t';
    line += kind;
    line += '\t';
    line += std::to_string(result);
    line += '\t';
    for (const char* p = sql; *p; ++p) {
        switch (*p) {
            case '\t': line += "\\t"; break;
            case '\n': line += "\\n"; break;
            case '\r': line += "\\r"; break;
            case '\\': line += "\\\\"; break;
            default: line += *p;
        }
    }
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), trace);
    std::fflush(trace);
}

// The rows after which a query's walk is cut (see Faults), or -1.
long CutAfter(const Faults& faults, const char* sql) {
    for (const Faults::Cut& cut : faults.cuts)
        if (std::strstr(sql, cut.text.c_str()) != nullptr) return cut.rows;
    return -1;
}

class SqliteRecordSet final : public RecordSet {
public:
    SqliteRecordSet(sqlite3_stmt* statement, bool onRow, long cutAfter)
        : statement_(statement), onRow_(onRow), cutAfter_(cutAfter) {
        if (onRow_ && cutAfter_ == 0) FailRead();
    }

    int Reserved0() override { return -1; }
    int Reserved1() override { return -1; }
    bool IsEof() override { return !onRow_; }

    int GetInt(int column) override {
        if (!Readable(column)) return 0;
        return sqlite3_column_int(statement_, column);
    }

    const char* GetString(int column) override {
        if (!Readable(column)) return "";
        return reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    }

    double GetDouble(int column) override {
        if (!Readable(column)) return 0.0;
        return sqlite3_column_double(statement_, column);
    }

    int Reserved2() override { return -1; }

    // An error of the engine ends the walk like its last row: the
    // interface has no way to tell it. It is kept for walkResult().
    void MoveNext() override {
        if (!onRow_) return;
        if (cutAfter_ >= 0 && ++rowsMet_ >= cutAfter_) {
            FailRead();
            return;
        }
        int rc = sqlite3_step(statement_);
        onRow_ = rc == SQLITE_ROW;
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) walkResult_ = rc;
    }

    void Release() override {
        sqlite3_finalize(statement_);
        delete this;
    }

    // 0 while the walk goes well and once it reached its last row, else the
    // engine's error that ended it.
    int walkResult() const { return walkResult_; }

private:
    bool Readable(int column) const {
        return onRow_ && column >= 0 && column < sqlite3_column_count(statement_);
    }

    // As the engine does on a failed read inside a transaction: the error,
    // and the whole transaction rolled back.
    void FailRead() {
        onRow_ = false;
        walkResult_ = SQLITE_IOERR;
        sqlite3* db = sqlite3_db_handle(statement_);
        if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK;", nullptr, nullptr, nullptr);
    }

    sqlite3_stmt* statement_;
    bool onRow_;
    long cutAfter_;
    long rowsMet_ = 0;
    int walkResult_ = 0;
};

class SqliteDatabase final : public Database {
public:
    int Open(const char* path, int /*flags*/, int mode) override {
        CloseHandle();
        name_ = path ? path : "";
        if (!path || MatchesOpenPath(State().faults.openPaths, path)) return kFailed;
        sqlite3* handle = nullptr;
        int rc = sqlite3_open_v2(path, &handle, mode, State().fileLayer);
        if (rc != SQLITE_OK) {
            sqlite3_close(handle);
            return rc;
        }
        // sqlite3_open_v2 succeeds on any file without reading it; reading the
        // schema proves the file is a database.
        rc = sqlite3_exec(handle, "select count(*) from sqlite_master;", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            sqlite3_close(handle);
            return rc;
        }
        db_ = handle;
        sqlite3_busy_timeout(db_, State().busyTimeoutMs);
        return 0;
    }

    int Reserved0() override { return -1; }
    int Reserved1() override { return -1; }

    int Execute(const char* sql) override {
        ProcessState& state = State();
        long number = ++state.executeCount;
#if defined(VELMODB_RECORDING)
        if (state.fileLayer) PowerLogExecute(number);
#endif
        if (HasNumber(state.faults.killNumbers, number) ||
            (sql && ContainsAny(state.faults.killTexts, sql)))
            KillProcess();
        if (!sql) return kFailed;
        int rc;
        if (HasNumber(state.faults.execNumbers, number) ||
            ContainsAny(state.faults.sqlTexts, sql) || ContainsAny(state.faults.execTexts, sql)) {
            rc = kInjectedFailure;
        } else if (db_ && (HasNumber(state.faults.fullNumbers, number) ||
                           ContainsAny(state.faults.fullTexts, sql))) {
            if (!sqlite3_get_autocommit(db_))
                sqlite3_exec(db_, "ROLLBACK;", nullptr, nullptr, nullptr);
            rc = SQLITE_FULL;
        } else if (!db_) {
            rc = SQLITE_MISUSE;
        } else {
            rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
        }
        Trace(name_, 'E', rc, sql);
        return rc;
    }

    int Query(const char* sql, RecordSet** out) override {
        ProcessState& state = State();
        long number = ++state.queryCount;
        if (!out) return kFailed;
        *out = nullptr;
        if (!sql) return kFailed;
        int rc = RunQuery(state, number, sql, out);
        Trace(name_, 'Q', rc, sql);
        return rc;
    }

    int Reserved2() override { return -1; }
    int Reserved3() override { return -1; }
    int Reserved4() override { return -1; }
    int Reserved5() override { return -1; }

    void Close() override { CloseHandle(); }

private:
    int RunQuery(ProcessState& state, long number, const char* sql, RecordSet** out) {
        if (HasNumber(state.faults.queryNumbers, number) ||
            ContainsAny(state.faults.sqlTexts, sql) || ContainsAny(state.faults.queryTexts, sql))
            return kInjectedFailure;
        if (!db_) return SQLITE_MISUSE;
        sqlite3_stmt* statement = nullptr;
        int rc = sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr);
        if (rc != SQLITE_OK) return rc;
        if (!statement) return SQLITE_MISUSE;  // empty text or only a comment
        rc = sqlite3_step(statement);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
            sqlite3_finalize(statement);
            return rc;
        }
        *out = new SqliteRecordSet(statement, rc == SQLITE_ROW, CutAfter(state.faults, sql));
        return 0;
    }

    void CloseHandle() {
        if (db_) sqlite3_close_v2(db_);
        db_ = nullptr;
    }

    sqlite3* db_ = nullptr;
    std::string name_;
};

}  // namespace

VELMODB_EXPORT Database* CreateVelmoDB() { return new SqliteDatabase(); }

// Not in the terminal's library: the tool looks for it to tell this stand-in
// from the library that came with the terminal, and says which one a run
// went through.
VELMODB_EXPORT const char* VelmoStandInIdentity() { return "dbupgrade project stand-in library"; }

// For the stand-in's own tests: what ended the walk of one of its record
// sets (see SqliteRecordSet::walkResult). Not part of the library's
// interface; the tool never calls it.
VELMODB_EXPORT int VelmoWalkResult(RecordSet* rows) {
    return rows ? static_cast<SqliteRecordSet*>(rows)->walkResult() : -1;
}

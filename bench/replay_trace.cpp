// replay_trace: runs a recorded statement stream (VELMODB_TRACE) straight
// through SQLite's C API, in one process, on a fresh copy of the databases the
// recorded run started from. It is the yardstick for dbupgrade: the same
// statements in the same order with nothing in between, so whatever the tool
// needs beyond this replay is the tool's own overhead.
//
//   replay_trace [--profile FILE] [--floor] TRACE
//
// The database names in the trace are opened as they stand, relative to the
// current directory, like the tool opens them; run it from the copy's folder.
// Each name gets one connection, opened on its first statement and kept to the
// end.
//   E lines: sqlite3_exec.
//   Q lines: prepare, step through every row and read every column by its
//            stored type (integer, real, or text with its length), as the
//            tool's conversions read their record sets, then finalize.
// The trace is read line by line and no rows are kept, so the replay's memory
// stays flat whatever the size of the trace.
//
// On standard output it prints, as "key value" lines: the statements replayed,
// how many of them gave another result than the recorded one (0 when the
// replay did what the recorded run did), the time spent in SQLite alone
// (engine_seconds) and the whole run (wall_seconds).
//
// --floor replays only what changes data, the least any upgrade to the same
// result can cost: the Executes that succeeded in the recorded run, without
// the transaction statements (BEGIN, COMMIT, END, ROLLBACK, SAVEPOINT,
// RELEASE) and without the Queries, in one transaction per database file,
// opened on the file's first statement and committed at the end. A database
// that has an ArOrder table when it is opened gets an index on ArOrder(ArId)
// right after the BEGIN (so the per-combination updates of ArOrder use it
// instead of scanning the table), dropped again before the COMMIT: the schema
// left behind is the recorded run's. "mismatches" then counts the kept
// statements that failed; "skipped_queries", "skipped_failed" and
// "skipped_transaction" what was left out, and "rollbacks" the transaction
// statements among those that undid work (a floor of a trace with rollbacks
// would keep work the recorded run undid, and leave other databases).
//
// --profile FILE writes, per statement shape (numbers and quoted texts
// replaced by ?), the number of statements and the time SQLite spent on them,
// most expensive first: "seconds<TAB>count<TAB>first<TAB>shape", where first
// is the line of the shape's first statement in the trace, which places the
// shape in the ladder.
#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct ShapeCost {
    double seconds = 0.0;
    long count = 0;
    long firstIndex = 0;
};

// Undoes the trace's escapes (\t \n \r \\). Returns false on a malformed one.
bool Unescape(const char* text, size_t length, std::string& out) {
    out.clear();
    out.reserve(length);
    for (size_t i = 0; i < length; ++i) {
        char c = text[i];
        if (c != '\\') {
            out += c;
            continue;
        }
        if (++i == length) return false;
        switch (text[i]) {
            case 't': out += '\t'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case '\\': out += '\\'; break;
            default: return false;
        }
    }
    return true;
}

// The statement with every number and every quoted text replaced by ?, so that
// the statements one format produced fall together.
std::string Shape(const std::string& sql) {
    std::string out;
    out.reserve(sql.size());
    for (size_t i = 0; i < sql.size();) {
        char c = sql[i];
        if (c == '\'') {
            size_t j = i + 1;
            while (j < sql.size()) {
                if (sql[j] == '\'') {
                    if (j + 1 < sql.size() && sql[j + 1] == '\'') {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            out += "'?'";
            i = j + 1;
            continue;
        }
        bool startsNumber = (c >= '0' && c <= '9') || (c == '-' && i + 1 < sql.size() &&
                                                       sql[i + 1] >= '0' && sql[i + 1] <= '9');
        bool afterWord = !out.empty() && (std::isalnum(static_cast<unsigned char>(out.back())) ||
                                          out.back() == '_');
        if (startsNumber && !afterWord) {
            size_t j = i + 1;
            while (j < sql.size() && ((sql[j] >= '0' && sql[j] <= '9') || sql[j] == '.')) ++j;
            out += '?';
            i = j;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

// Reads every column of the current row the cheapest way its stored type
// allows, the way the tool's GetInt, GetDouble and GetString read them.
long ReadRow(sqlite3_stmt* statement) {
    long sink = 0;
    int columns = sqlite3_column_count(statement);
    for (int column = 0; column < columns; ++column) {
        switch (sqlite3_column_type(statement, column)) {
            case SQLITE_INTEGER: sink += sqlite3_column_int(statement, column); break;
            case SQLITE_FLOAT:
                sink += static_cast<long>(sqlite3_column_double(statement, column));
                break;
            case SQLITE_NULL: break;
            default: {
                const unsigned char* text = sqlite3_column_text(statement, column);
                if (text) sink += text[0];
                break;
            }
        }
    }
    return sink;
}

int RunQuery(sqlite3* db, const char* sql, long& sink) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (rc != SQLITE_OK) return rc;
    if (!statement) return SQLITE_MISUSE;  // as the library reports an empty text
    rc = sqlite3_step(statement);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        sqlite3_finalize(statement);
        return rc;
    }
    while (rc == SQLITE_ROW) {
        sink += ReadRow(statement);
        rc = sqlite3_step(statement);
    }
    sqlite3_finalize(statement);
    return 0;
}

// The transaction statement a text starts with: 'B' BEGIN, 'C' COMMIT or END,
// 'R' ROLLBACK (of the whole transaction or to a savepoint), 'S' SAVEPOINT,
// 'L' RELEASE; 0 for any other statement.
char TransactionKind(const std::string& sql) {
    size_t i = 0;
    while (i < sql.size() && std::isspace(static_cast<unsigned char>(sql[i]))) ++i;
    size_t j = i;
    while (j < sql.size() && std::isalpha(static_cast<unsigned char>(sql[j]))) ++j;
    std::string word;
    for (size_t k = i; k < j; ++k)
        word += static_cast<char>(std::toupper(static_cast<unsigned char>(sql[k])));
    if (word == "BEGIN") return 'B';
    if (word == "COMMIT" || word == "END") return 'C';
    if (word == "ROLLBACK") return 'R';
    if (word == "SAVEPOINT") return 'S';
    if (word == "RELEASE") return 'L';
    return 0;
}

const char kFloorIndex[] = "bench_floor_ArOrder_ArId";

bool HasTable(sqlite3* db, const char* table) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db,
                           "select 1 from sqlite_master where type = 'table' and name = ? "
                           "collate nocase",
                           -1, &statement, nullptr) != SQLITE_OK)
        return false;
    sqlite3_bind_text(statement, 1, table, -1, SQLITE_STATIC);
    bool found = sqlite3_step(statement) == SQLITE_ROW;
    sqlite3_finalize(statement);
    return found;
}

// Opens the floor's transaction on a database just opened, with its index.
bool StartFloor(sqlite3* db, const std::string& database) {
    char* error = nullptr;
    std::string create = std::string("CREATE INDEX ") + kFloorIndex + " ON ArOrder(ArId)";
    bool started = sqlite3_exec(db, "BEGIN", nullptr, nullptr, &error) == SQLITE_OK &&
                   (!HasTable(db, "ArOrder") ||
                    sqlite3_exec(db, create.c_str(), nullptr, nullptr, &error) == SQLITE_OK);
    if (!started) {
        std::fprintf(stderr, "replay_trace: %s: cannot start the floor's transaction: %s\n",
                     database.c_str(), error ? error : "");
        sqlite3_free(error);
    }
    return started;
}

bool FinishFloor(sqlite3* db, const std::string& database) {
    char* error = nullptr;
    std::string drop = std::string("DROP INDEX IF EXISTS ") + kFloorIndex;
    if (sqlite3_exec(db, drop.c_str(), nullptr, nullptr, &error) == SQLITE_OK &&
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, &error) == SQLITE_OK)
        return true;
    std::fprintf(stderr, "replay_trace: %s: cannot commit the floor's transaction: %s\n",
                 database.c_str(), error ? error : "");
    sqlite3_free(error);
    return false;
}

int Usage() {
    std::fprintf(stderr, "usage: replay_trace [--profile FILE] [--floor] TRACE\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    Clock::time_point runStart = Clock::now();
    const char* profilePath = nullptr;
    const char* tracePath = nullptr;
    bool floor = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--profile") == 0 && i + 1 < argc)
            profilePath = argv[++i];
        else if (std::strcmp(argv[i], "--floor") == 0)
            floor = true;
        else if (!tracePath && argv[i][0] != '-')
            tracePath = argv[i];
        else
            return Usage();
    }
    if (!tracePath) return Usage();

    std::FILE* trace = std::fopen(tracePath, "rb");
    if (!trace) {
        std::fprintf(stderr, "replay_trace: cannot open %s\n", tracePath);
        return 1;
    }

    std::map<std::string, sqlite3*> connections;
    std::unordered_map<std::string, ShapeCost> shapes;
    Clock::duration engine{};
    long statements = 0, mismatches = 0, sink = 0, lineNumber = 0;
    long skippedQueries = 0, skippedFailed = 0, skippedTransaction = 0, rollbacks = 0;
    char* line = nullptr;
    size_t capacity = 0;
    ssize_t length;
    std::string sql;
    while ((length = getline(&line, &capacity, trace)) > 0) {
        ++lineNumber;
        if (line[length - 1] == '\n') --length;
        // database \t kind \t result \t statement
        char* fields[3];
        char* p = line;
        char* end = line + length;
        int found = 0;
        for (; found < 3; ++found) {
            char* tab = static_cast<char*>(std::memchr(p, '\t', end - p));
            if (!tab) break;
            *tab = '\0';
            fields[found] = p;
            p = tab + 1;
        }
        if (found < 3 || !Unescape(p, end - p, sql)) {
            std::fprintf(stderr, "replay_trace: malformed line %ld\n", lineNumber);
            return 1;
        }
        const std::string database = fields[0];
        char kind = fields[1][0];
        static std::map<std::string, bool> checkRollbackPending;
        int recorded = std::atoi(fields[2]);
        if (floor) {
            if (kind == 'Q') {
                ++skippedQueries;
                continue;
            }
            if (recorded != 0) {
                ++skippedFailed;
                continue;
            }
            // The tool's check before writing (locking mode, quick check, a
            // probe table rolled back at once) changes no data.
            if (sql.rfind("PRAGMA ", 0) == 0 ||
                sql.find("dbupgrade_write_check") != std::string::npos) {
                if (sql.find("dbupgrade_write_check") != std::string::npos)
                    checkRollbackPending[database] = true;
                ++skippedTransaction;
                continue;
            }
            if (char transaction = TransactionKind(sql)) {
                ++skippedTransaction;
                if (transaction == 'R' && !checkRollbackPending[database]) ++rollbacks;
                if (transaction == 'R') checkRollbackPending[database] = false;
                continue;
            }
        }

        Clock::time_point start = Clock::now();
        sqlite3*& db = connections[database];
        if (!db) {
            if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) !=
                SQLITE_OK) {
                std::fprintf(stderr, "replay_trace: cannot open %s\n", database.c_str());
                return 1;
            }
            if (floor && !StartFloor(db, database)) return 1;
        }
        int rc = kind == 'Q' ? RunQuery(db, sql.c_str(), sink)
                             : sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
        Clock::duration spent = Clock::now() - start;
        engine += spent;

        ++statements;
        if (rc != recorded) ++mismatches;
        if (profilePath) {
            ShapeCost& cost = shapes[Shape(sql)];
            if (cost.count == 0) cost.firstIndex = statements;
            cost.count++;
            cost.seconds += std::chrono::duration<double>(spent).count();
        }
    }
    std::free(line);
    std::fclose(trace);

    Clock::time_point closeStart = Clock::now();
    for (auto& entry : connections) {
        if (floor && !FinishFloor(entry.second, entry.first)) return 1;
        sqlite3_close_v2(entry.second);
    }
    engine += Clock::now() - closeStart;

    if (profilePath) {
        std::vector<std::pair<std::string, ShapeCost>> sorted(shapes.begin(), shapes.end());
        std::sort(sorted.begin(), sorted.end(),
                  [](const auto& a, const auto& b) { return a.second.seconds > b.second.seconds; });
        std::FILE* out = std::fopen(profilePath, "wb");
        if (!out) {
            std::fprintf(stderr, "replay_trace: cannot write %s\n", profilePath);
            return 1;
        }
        std::fprintf(out, "seconds\tcount\tfirst\tshape\n");
        for (const auto& entry : sorted)
            std::fprintf(out, "%.6f\t%ld\t%ld\t%s\n", entry.second.seconds, entry.second.count,
                         entry.second.firstIndex, entry.first.c_str());
        std::fclose(out);
    }

    std::printf("statements %ld\n", statements);
    std::printf("mismatches %ld\n", mismatches);
    if (floor) {
        std::printf("skipped_queries %ld\n", skippedQueries);
        std::printf("skipped_failed %ld\n", skippedFailed);
        std::printf("skipped_transaction %ld\n", skippedTransaction);
        std::printf("rollbacks %ld\n", rollbacks);
    }
    std::printf("engine_seconds %.3f\n", std::chrono::duration<double>(engine).count());
    std::printf("wall_seconds %.3f\n",
                std::chrono::duration<double>(Clock::now() - runStart).count());
    // Keeps the column reads from being optimised away.
    if (sink == 42) std::fprintf(stderr, " ");
    return 0;
}

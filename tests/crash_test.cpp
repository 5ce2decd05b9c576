// The tool killed outright (SIGKILL, as by a power cut or the task manager)
// at many points of a full upgrade of the sample pair: afterwards both files
// must be sound databases, no stored row that the upgrade keeps may be gone,
// and a second run without an argument must finish the upgrade.
//
// The kill points come from the stand-in library (VELMODB_FAULTS kill#N: the
// process dies at its Nth Execute, before the statement reaches the file).
// They are spread evenly over every Execute of an uninterrupted run, plus the
// moments that matter most: right after a table was moved aside, and inside
// each conversion's transaction.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/parallel_tool_runs.h"
#include "support/test_support.h"

namespace {

const char* const kMainFile = "velmodb.dat";
const char* const kArbitrageFile = "NewArbitrage.dat";
const int kKilled = 128 + 9;

std::string Lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// Opened read-write, as the tool or the terminal would open it: a journal
// left behind by the killed process is rolled back here.
class File {
public:
    explicit File(const std::string& path) {
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << "cannot open " << path << ": " << sqlite3_errmsg(db_);
            sqlite3_close(db_);
            db_ = nullptr;
        }
    }
    ~File() { sqlite3_close(db_); }
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Every row of the result, columns joined by a byte no value here holds.
    std::vector<std::string> Rows(const std::string& sql) const {
        std::vector<std::string> rows;
        if (!db_) return rows;
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sqlite3_errmsg(db_) << " in: " << sql.substr(0, 300);
            return rows;
        }
        int rc;
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
            std::string row;
            for (int i = 0; i < sqlite3_column_count(statement); ++i) {
                if (i) row += '\x1f';
                const unsigned char* text = sqlite3_column_text(statement, i);
                row += text ? reinterpret_cast<const char*>(text) : "";
            }
            rows.push_back(row);
        }
        if (rc != SQLITE_DONE)
            ADD_FAILURE() << sqlite3_errmsg(db_) << " in: " << sql.substr(0, 300);
        sqlite3_finalize(statement);
        return rows;
    }

private:
    sqlite3* db_ = nullptr;
};

std::string QuoteName(const std::string& name) { return "\"" + name + "\""; }

// A value compared by content: rebuilt tables may declare another type for a
// column, so 1, 1.0 and '1' are all the same stored figure here.
std::string CanonicalValue(const std::string& column) {
    std::string c = QuoteName(column);
    return "case typeof(" + c + ") when 'null' then '~' when 'real' then case when " + c +
           "=cast(" + c + " as integer) then cast(cast(" + c + " as integer) as text) else cast(" +
           c + " as text) end when 'blob' then 'x'||hex(" + c + ") else cast(" + c +
           " as text) end";
}

struct Table {
    std::string name;
    std::vector<std::string> columns;  // lower case
    std::set<std::string> rows;        // canonical content
};

std::vector<std::string> Columns(const File& file, const std::string& table) {
    std::vector<std::string> columns;
    for (const std::string& name :
         file.Rows("select name from pragma_table_info(" + QuoteName(table) + ");"))
        columns.push_back(Lower(name));
    return columns;
}

std::set<std::string> ContentOf(const File& file, const std::string& table,
                                const std::vector<std::string>& columns) {
    std::string select;
    for (const std::string& column : columns) {
        if (!select.empty()) select += "||char(31)||";
        select += CanonicalValue(column);
    }
    std::vector<std::string> rows =
        file.Rows("select " + select + " from " + QuoteName(table) + ";");
    return std::set<std::string>(rows.begin(), rows.end());
}

std::vector<Table> DataOf(const std::string& path) {
    File file(path);
    std::vector<Table> tables;
    for (const std::string& name : file.Rows("select name from sqlite_master where type='table' "
                                             "and name not like 'sqlite_%' order by name;")) {
        Table table{name, Columns(file, name), {}};
        table.rows = ContentOf(file, name, table.columns);
        tables.push_back(table);
    }
    return tables;
}

// For each original table, its rows that are still somewhere in `path`: in
// the table of that name, or in a copy that a rebuild moved aside
// (_<name>_old_<date>) and that still has every original column.
std::map<std::string, std::set<std::string>> Kept(const std::vector<Table>& original,
                                                  const std::string& path) {
    File file(path);
    std::vector<std::string> names =
        file.Rows("select name from sqlite_master where type='table';");
    std::map<std::string, std::set<std::string>> kept;
    for (const Table& table : original) {
        std::set<std::string> found;
        std::string prefix = "_" + Lower(table.name) + "_old_";
        for (const std::string& name : names) {
            std::string lower = Lower(name);
            if (lower != Lower(table.name) && lower.rfind(prefix, 0) != 0) continue;
            std::vector<std::string> columns = Columns(file, name);
            bool hasAll = std::all_of(
                table.columns.begin(), table.columns.end(), [&columns](const std::string& c) {
                    return std::find(columns.begin(), columns.end(), c) != columns.end();
                });
            if (!hasAll) continue;
            std::set<std::string> content = ContentOf(file, name, table.columns);
            for (const std::string& row : table.rows)
                if (content.count(row)) found.insert(row);
        }
        kept[table.name] = found;
    }
    return kept;
}

// Rows that the uninterrupted upgrade keeps but `path` has lost, as
// "table: row" lines.
std::vector<std::string> Lost(const std::vector<Table>& original,
                              const std::map<std::string, std::set<std::string>>& keptByReference,
                              const std::string& path) {
    std::map<std::string, std::set<std::string>> kept = Kept(original, path);
    std::vector<std::string> lost;
    for (const auto& entry : keptByReference)
        for (const std::string& row : entry.second)
            if (!kept[entry.first].count(row)) lost.push_back(entry.first + ": " + row);
    return lost;
}

std::string IntegrityOf(const std::string& path) {
    std::vector<std::string> result = File(path).Rows("PRAGMA integrity_check;");
    std::string joined;
    for (const std::string& line : result) joined += line + "\n";
    return joined;
}

// 1-based Execute numbers of an uninterrupted run's trace, with the text of
// each statement.
std::vector<std::string> ExecutedStatements(const std::string& trace) {
    std::vector<std::string> statements;
    std::istringstream lines(ReadFile(trace));
    std::string line;
    while (std::getline(lines, line)) {
        std::vector<std::string> fields;
        size_t start = 0;
        for (int i = 0; i < 3; ++i) {
            size_t tab = line.find('\t', start);
            if (tab == std::string::npos) break;
            fields.push_back(line.substr(start, tab - start));
            start = tab + 1;
        }
        if (fields.size() == 3 && fields[1] == "E") statements.push_back(line.substr(start));
    }
    return statements;
}

bool IsTransactionStatement(const std::string& statement) {
    return statement == "Begin Transaction;" || statement == "Commit Transaction;";
}

std::vector<long> KillPoints(const std::vector<std::string>& statements) {
    std::set<long> points;
    const long total = static_cast<long>(statements.size());
    const long kSpread = 32;
    for (long i = 0; i < kSpread; ++i) points.insert(1 + i * (total - 1) / (kSpread - 1));
    for (long n = 1; n < total; ++n) {
        const std::string& statement = statements[n - 1];
        // Just after a table was moved aside, before its new form exists.
        if (statement.find("RENAME TO") != std::string::npos) points.insert(n + 1);
        // Inside a conversion that writes rows: after its first row went in,
        // and at its commit, with every row still uncommitted.
        if (statement == "Begin Transaction;" && !IsTransactionStatement(statements[n])) {
            if (n + 2 <= total) points.insert(n + 2);
            for (long m = n + 1; m <= total; ++m) {
                if (statements[m - 1] == "Commit Transaction;") {
                    points.insert(m);
                    break;
                }
            }
        }
    }
    return std::vector<long>(points.begin(), points.end());
}

// A killed process loses nothing that it handed to the kernel, so the files
// may live in memory: the many runs are then bound by the processor, not by
// the disk's syncs.
class MemoryScratchDir {
public:
    MemoryScratchDir() {
        std::string base = std::filesystem::is_directory("/dev/shm")
                               ? std::string("/dev/shm")
                               : std::filesystem::temp_directory_path().string();
        std::string pattern = base + "/dbupgrade-crash-XXXXXX";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        const char* made = mkdtemp(buffer.data());
        if (!made) ADD_FAILURE() << "mkdtemp failed in " << base;
        path_ = made ? made : "";
    }
    ~MemoryScratchDir() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

void CopyPair(const std::string& from, const std::string& to) {
    for (const char* name : {kMainFile, kArbitrageFile})
        std::filesystem::copy_file(from + "/" + name, to + "/" + name);
}

TEST(CrashSafety, KilledUpgradeKeepsSoundFilesAndEveryRowAndIsFinishedByTheNextRun) {
    MemoryScratchDir work;
    std::string sample = work.File("sample");
    std::filesystem::create_directory(sample);
    MakeSamplePair(sample, "--small");
    if (HasFatalFailure()) return;
    std::vector<Table> originalMain = DataOf(sample + "/" + kMainFile);
    std::vector<Table> originalArbitrage = DataOf(sample + "/" + kArbitrageFile);

    // The uninterrupted run: its trace gives the kill points, its result the
    // rows that an upgrade keeps.
    std::string reference = work.File("reference");
    std::filesystem::create_directory(reference);
    CopyPair(sample, reference);
    std::string trace = work.File("trace");
    ToolRun whole = RunTool(reference, {}, {"VELMODB_TRACE=" + trace});
    ASSERT_EQ(whole.exitCode, 0);
    std::vector<std::string> statements = ExecutedStatements(trace);
    ASSERT_GT(statements.size(), 100u);
    auto keptMain = Kept(originalMain, reference + "/" + kMainFile);
    auto keptArbitrage = Kept(originalArbitrage, reference + "/" + kArbitrageFile);

    // The uninterrupted upgrade itself drops or rewrites rows only in the
    // layout and settings tables that its steps edit on purpose; every stored
    // order, instrument and combination row is kept.
    const std::set<std::string> rewritten = {"FOCUSROWSTYLE", "LISTCOLUMNS",   "LISTS",
                                             "PANESCONFIG",   "SYSTEMCONFIGS", "TABLEUPDATETIME",
                                             "CONFIGITEMS",   "verinfo"};
    for (const Table& table : originalMain) {
        if (!rewritten.count(table.name)) {
            EXPECT_EQ(keptMain[table.name].size(), table.rows.size()) << table.name;
        }
    }
    for (const Table& table : originalArbitrage)
        EXPECT_EQ(keptArbitrage[table.name].size(), table.rows.size()) << table.name;

    std::vector<long> points = KillPoints(statements);
    ASSERT_GE(points.size(), 30u);
    std::vector<ToolJob> kills;
    std::vector<ToolJob> reruns;
    for (long n : points) {
        std::string dir = work.File("kill-" + std::to_string(n));
        std::filesystem::create_directory(dir);
        CopyPair(sample, dir);
        kills.push_back({dir, {}, {"VELMODB_FAULTS=kill#" + std::to_string(n)}});
        reruns.push_back({dir, {}, {}});
    }

    std::vector<ToolRun> killed = RunToolsTogether(kills);
    for (size_t i = 0; i < points.size(); ++i) {
        SCOPED_TRACE("killed at Execute " + std::to_string(points[i]) + " of " +
                     std::to_string(statements.size()) + ": " +
                     statements[points[i] - 1].substr(0, 160));
        const std::string& dir = kills[i].dir;
        ASSERT_EQ(killed[i].exitCode, kKilled) << killed[i].err;
        EXPECT_EQ(IntegrityOf(dir + "/" + kMainFile), "ok\n");
        EXPECT_EQ(IntegrityOf(dir + "/" + kArbitrageFile), "ok\n");
        EXPECT_EQ(Lost(originalMain, keptMain, dir + "/" + kMainFile), std::vector<std::string>{});
        EXPECT_EQ(Lost(originalArbitrage, keptArbitrage, dir + "/" + kArbitrageFile),
                  std::vector<std::string>{});
    }

    std::vector<ToolRun> finished = RunToolsTogether(reruns);
    for (size_t i = 0; i < points.size(); ++i) {
        SCOPED_TRACE("run again after the kill at Execute " + std::to_string(points[i]) + ": " +
                     statements[points[i] - 1].substr(0, 160));
        const std::string& dir = kills[i].dir;
        EXPECT_EQ(finished[i].exitCode, 0) << finished[i].err;
        EXPECT_NE(finished[i].out.find("Execute Finished!"), std::string::npos);
        EXPECT_EQ(IntegrityOf(dir + "/" + kMainFile), "ok\n");
        EXPECT_EQ(IntegrityOf(dir + "/" + kArbitrageFile), "ok\n");
        EXPECT_EQ(Lost(originalMain, keptMain, dir + "/" + kMainFile), std::vector<std::string>{});
        EXPECT_EQ(Lost(originalArbitrage, keptArbitrage, dir + "/" + kArbitrageFile),
                  std::vector<std::string>{});
        EXPECT_EQ(File(dir + "/" + kMainFile).Rows("select dbversion from verinfo;"),
                  std::vector<std::string>{"187"});
    }
}

}  // namespace

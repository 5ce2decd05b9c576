/*
 * Reads whole SQLite files into sorted text lists that can be compared, and runs the tool through
 * a shell under a user id without root's rights. Queries by way of DatabaseFile or QuietFile end
 * in FirstColumn, which hands back rows and an error text; the first class turns that error into a
 * test failure, the second appends it to a string its caller owns. ContentOf builds its map from
 * such queries, and Differences relies on the lists being sorted. Files are opened read-write, so
 * a look at a file can roll back a journal left beside it.
 */
#include "support/database_content.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <set>
#include <sstream>

namespace {

// Ends in a space because the quoted program path is appended directly. The supplementary groups
// are dropped too, since a group kept from root could still grant access to the files.
const char* const kUnprivileged = "setpriv --reuid=65534 --regid=65534 --clear-groups ";

// Makes an SQL identifier of any table or column name by doubling the quotes inside it: a"b
// becomes "a""b".
std::string QuoteName(const std::string& name) {
    std::string quoted = "\"";
    for (char c : name) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

// The engine counts every allocation under one process-wide lock unless told
// not to, and checks that read many folders on many threads would spend most
// of their time waiting for it. Told before the engine starts, that is before
// any test runs.
[[maybe_unused]] const int kNoAllocationCount = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);

}  // namespace

DatabaseFile::DatabaseFile(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        // The message belongs to the handle, so it is read before the close. SQLite usually hands
        // out a handle even when opening fails, and that handle has to be closed as well. The null
        // set afterwards marks the file as not open for Rows and the destructor.
        ADD_FAILURE() << "cannot open " << path << ": " << sqlite3_errmsg(db_);
        sqlite3_close(db_);
        db_ = nullptr;
    }
}

DatabaseFile::~DatabaseFile() { sqlite3_close(db_); }

namespace {

// The first column of each row that `sql` gives on `db`. What went wrong
// goes into `error` ("" when nothing did); `prepared` tells whether the
// statement got as far as running.
std::vector<std::string> FirstColumn(sqlite3* db, const std::string& sql, bool& prepared,
                                     std::string& error) {
    std::vector<std::string> rows;
    sqlite3_stmt* statement = nullptr;
    // Only the first statement in `sql` is compiled, as the place where it ended is not asked for.
    // On failure `statement` stays null, which sqlite3_finalize accepts.
    prepared = sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK;
    int rc = SQLITE_DONE;
    if (prepared) {
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(statement, 0);
            // SQL NULL and empty text both arrive as "", so a query that must tell them apart has
            // to wrap the value in quote().
            rows.push_back(text ? reinterpret_cast<const char*>(text) : "");
        }
    }
    // Rows read before a failing step are still returned, so a caller must look at `error` and not
    // at whether the list is empty.
    if (!prepared || rc != SQLITE_DONE)
        error = std::string(sqlite3_errmsg(db)) + " in: " + sql.substr(0, 300);
    sqlite3_finalize(statement);
    return rows;
}

}  // namespace

std::vector<std::string> DatabaseFile::Rows(const std::string& sql, bool* ok) const {
    if (ok) *ok = false;
    // The constructor has already reported a file that did not open, so no second failure is
    // added; the caller gets no rows and `ok` false.
    if (!db_) return {};
    bool prepared = false;
    std::string error;
    std::vector<std::string> rows = FirstColumn(db_, sql, prepared, error);
    // A caller that asks whether it worked expects a statement the file may
    // not take; one that fails to run is a failure all the same.
    if (!error.empty() && (prepared || !ok)) ADD_FAILURE() << error;
    if (error.empty() && ok) *ok = true;
    return rows;
}

namespace {

// A file opened read-write, as DatabaseFile opens it, that keeps what went
// wrong instead of reporting it.
class QuietFile {
public:
    // Keeps a reference to `problem`, which must therefore outlive this object. Messages are
    // appended, one per line, so one string can collect those of several queries.
    QuietFile(const std::string& path, std::string& problem) : problem_(problem) {
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            problem_ += "cannot open " + path + ": " + sqlite3_errmsg(db_) + "\n";
            sqlite3_close(db_);
            db_ = nullptr;
        }
    }
    ~QuietFile() { sqlite3_close(db_); }
    QuietFile(const QuietFile&) = delete;
    QuietFile& operator=(const QuietFile&) = delete;

    bool opened() const { return db_ != nullptr; }

    std::vector<std::string> Rows(const std::string& sql, bool* ok = nullptr) {
        if (ok) *ok = false;
        if (!db_) return {};
        bool prepared = false;
        std::string error;
        std::vector<std::string> rows = FirstColumn(db_, sql, prepared, error);
        if (!error.empty()) problem_ += error + "\n";
        if (error.empty() && ok) *ok = true;
        return rows;
    }

private:
    sqlite3* db_ = nullptr;
    std::string& problem_;
};

}  // namespace

Content ContentOf(const std::string& path, std::string& problem) {
    QuietFile file(path, problem);
    Content content;
    // quote(sql) matters for automatic indexes, whose sql is NULL: joining a bare NULL with ||
    // would turn the whole row into NULL and lose the name.
    std::vector<std::string> schema = file.Rows(
        "select type||' '||quote(name)||' '||quote(tbl_name)||' '||quote(sql) from sqlite_master;");
    // Sorted so that two files whose tables were created in a different order still compare equal.
    std::sort(schema.begin(), schema.end());
    content["sqlite_master"] = schema;
    for (const std::string& table :
         file.Rows("select name from sqlite_master where type='table' order by name;")) {
        std::string select;
        // FirstColumn sees one column only, so all columns are joined into one expression. Columns
        // id and name give quote("id")||','||quote("name"), and a row holding 1 and 'a' reads
        // 1,'a'.
        for (const std::string& column :
             file.Rows("select name from pragma_table_info(" + QuoteName(table) + ");")) {
            if (!select.empty()) select += "||','||";
            select += "quote(" + QuoteName(column) + ")";
        }
        // Keeps the query valid when no column names came back; each row then still adds one
        // entry, so row counts can be compared.
        if (select.empty()) select = "''";
        std::vector<std::string> rows =
            file.Rows("select " + select + " from " + QuoteName(table) + ";");
        std::sort(rows.begin(), rows.end());
        // A table whose query failed is entered too, with whatever rows were read, so `problem`
        // must be empty before the content is relied on.
        content[table] = rows;
    }
    return content;
}

Content ContentOf(const std::string& path) {
    std::string problem;
    Content content = ContentOf(path, problem);
    if (!problem.empty()) ADD_FAILURE() << problem;
    return content;
}

std::vector<std::string> RowsOf(const std::string& path, const std::string& sql, bool& ok) {
    // Declared before `file`, which refers to it until it is destroyed. The text is dropped; the
    // caller learns of a failure through `ok` alone.
    std::string ignored;
    QuietFile file(path, ignored);
    return file.Rows(sql, &ok);
}

std::string Differences(const Content& expected, const Content& actual) {
    std::set<std::string> tables;
    for (const auto& entry : expected) tables.insert(entry.first);
    for (const auto& entry : actual) tables.insert(entry.first);
    std::ostringstream out;
    for (const std::string& table : tables) {
        auto e = expected.find(table);
        auto a = actual.find(table);
        // Each name came from at least one of the two maps, so only one side can be absent here.
        if (e == expected.end() || a == actual.end()) {
            out << table << (e == expected.end() ? ": not in the reference\n" : ": missing\n");
            continue;
        }
        if (e->second == a->second) continue;
        std::vector<std::string> missing, extra;
        // set_difference needs both lists sorted and respects duplicates: expected a, a, b against
        // actual a, b, b gives one missing a and one extra b, although both hold 3 rows.
        std::set_difference(e->second.begin(), e->second.end(), a->second.begin(), a->second.end(),
                            std::back_inserter(missing));
        std::set_difference(a->second.begin(), a->second.end(), e->second.begin(), e->second.end(),
                            std::back_inserter(extra));
        out << table << ": " << a->second.size() << " rows instead of " << e->second.size() << " ("
            << missing.size() << " missing, " << extra.size() << " extra)\n";
        for (std::size_t i = 0; i < missing.size() && i < 5; ++i)
            out << "  missing: " << missing[i].substr(0, 200) << "\n";
        for (std::size_t i = 0; i < extra.size() && i < 5; ++i)
            out << "  extra:   " << extra[i].substr(0, 200) << "\n";
    }
    return out.str();
}

void ExpectSameContent(const Content& actual, const Content& expected, const std::string& label) {
    std::string differences = Differences(expected, actual);
    if (!differences.empty()) ADD_FAILURE() << label << ":\n" << differences;
}

void CopyPair(const std::string& from, const std::string& to) {
    std::filesystem::create_directories(to);
    // The journal has to travel with its database: without it, a file left half-written by a
    // killed run could not be rolled back in the copy.
    for (const char* name : {"velmodb.dat", "NewArbitrage.dat"})
        for (const char* suffix : {"", "-journal"}) {
            std::string source = from + "/" + name + suffix;
            if (std::filesystem::exists(source))
                std::filesystem::copy_file(source, to + "/" + name + suffix,
                                           std::filesystem::copy_options::overwrite_existing);
        }
}

std::string WhyNoUnprivilegedRun() {
    if (geteuid() != 0) return "";
    // Tries out both needs at once: that setpriv may switch the user here, and that this user can
    // reach and execute the tool.
    std::string probe =
        std::string(kUnprivileged) + "test -x " + Quoted(DBUPGRADE_BINARY) + " >/dev/null 2>&1";
    if (std::system(probe.c_str()) != 0)
        return "running as root, and setpriv cannot run the tool as user 65534 here";
    return "";
}

ToolRun RunToolUnprivileged(const std::string& dir, const std::string& outputDir,
                            const std::vector<std::string>& env,
                            const std::vector<std::string>& args) {
    // These paths should be absolute: the shell opens them after its cd into `dir`, while ReadFile
    // resolves them from the test's own working directory.
    std::string outFile = outputDir + "/stdout";
    std::string errFile = outputDir + "/stderr";
    std::string command = "cd " + Quoted(dir) + " && env";
    for (const std::string& entry : env) command += " " + Quoted(entry);
    command += " " + std::string(geteuid() == 0 ? kUnprivileged : "") + Quoted(DBUPGRADE_BINARY);
    for (const std::string& arg : args) command += " " + Quoted(arg);
    // The shell opens both files before setpriv drops its rights, so the unprivileged user needs
    // no write access to `outputDir`.
    command += " >" + Quoted(outFile) + " 2>" + Quoted(errFile);
    int status = std::system(command.c_str());
    ToolRun run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = ReadFile(outFile);
    run.err = ReadFile(errFile);
    return run;
}

std::string IntegrityOf(const std::string& path) {
    sqlite3* db = nullptr;
    std::string said;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check;", -1, &statement, nullptr) ==
            SQLITE_OK) {
            int rc;
            while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
                said += reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)) +
                        std::string("\n");
            if (rc != SQLITE_DONE) said += std::string(sqlite3_errmsg(db)) + "\n";
        } else {
            said += std::string(sqlite3_errmsg(db)) + "\n";
        }
        sqlite3_finalize(statement);
    } else {
        said += "does not open: " + std::string(sqlite3_errmsg(db)) + "\n";
    }
    // Reached on every path, since a failed open can leave a handle to release too.
    sqlite3_close(db);
    return said;
}

bool HasJournal(const std::string& dir) {
    // Only the name is looked at, so an empty journal file counts as well.
    for (const char* name : {"velmodb.dat", "NewArbitrage.dat"})
        if (std::filesystem::exists(dir + "/" + name + "-journal")) return true;
    return false;
}

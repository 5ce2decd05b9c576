// Whole-file views of a database for comparing two upgrades, and runs of the
// tool by a user who may not write the files.
#ifndef TESTS_SUPPORT_DATABASE_CONTENT_H
#define TESTS_SUPPORT_DATABASE_CONTENT_H

#include <sqlite3.h>

#include <map>
#include <string>
#include <vector>

#include "support/test_support.h"

// A database file opened read-write, as the tool or the terminal would open
// it: a journal left behind by a killed process is rolled back here.
class DatabaseFile {
public:
    explicit DatabaseFile(const std::string& path);
    ~DatabaseFile();
    DatabaseFile(const DatabaseFile&) = delete;
    DatabaseFile& operator=(const DatabaseFile&) = delete;

    // The first column of every row; `ok` tells whether the query ran.
    std::vector<std::string> Rows(const std::string& sql, bool* ok = nullptr) const;

private:
    sqlite3* db_ = nullptr;
};

// The content of a file: "sqlite_master" holds the schema rows, every other
// key a table's rows; each list sorted. Values are quote()d, so that 1, 1.0,
// '1' and NULL all differ.
using Content = std::map<std::string, std::vector<std::string>>;

Content ContentOf(const std::string& path);

// The same for a thread other than the test's: nothing is reported to the
// test (its assertions are not safe from other threads on every platform);
// what could not be read is said in `problem`, empty when all of it was.
Content ContentOf(const std::string& path, std::string& problem);

// The first column of every row of `sql` on a file, likewise for another
// thread: `ok` tells whether the file opened and the query ran.
std::vector<std::string> RowsOf(const std::string& path, const std::string& sql, bool& ok);

// Where two contents differ, table by table, with up to five rows of each
// side; empty when they are equal.
std::string Differences(const Content& expected, const Content& actual);

// Adds a test failure naming the differences when the two contents differ.
void ExpectSameContent(const Content& actual, const Content& expected, const std::string& label);

// What PRAGMA integrity_check says of a file, one line each ("ok\n" for a
// sound one), read straight through the engine, so that a damaged file is a
// finding to show, not a failure of the reading helper.
std::string IntegrityOf(const std::string& path);

// Whether a journal of velmodb.dat or NewArbitrage.dat is left in `dir`.
bool HasJournal(const std::string& dir);

// Copies velmodb.dat and NewArbitrage.dat, and any journal a killed run left
// beside them, from one folder into another (created when missing).
void CopyPair(const std::string& from, const std::string& to);

// Permission bits only stop a user who is not root: as root the tool is run
// under an unprivileged user id. Empty when that works here, else the reason.
std::string WhyNoUnprivilegedRun();

// Runs the tool in `dir` as that user (or as the current, non-root user);
// `dir` must be reachable by it. Its output files go to `outputDir`.
ToolRun RunToolUnprivileged(const std::string& dir, const std::string& outputDir,
                            const std::vector<std::string>& env = {},
                            const std::vector<std::string>& args = {});

#endif

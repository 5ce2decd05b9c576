#include "support/database_content.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace {

const char* const kUnprivileged = "setpriv --reuid=65534 --regid=65534 --clear-groups ";

// A value with its type, so that 1, 1.0 and '1' stay apart.
std::string ValueText(sqlite3_stmt* statement, int column) {
    switch (sqlite3_column_type(statement, column)) {
        case SQLITE_NULL: return "null";
        case SQLITE_INTEGER:
        case SQLITE_FLOAT:
            return std::string("n:") +
                   reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
        case SQLITE_BLOB: {
            const unsigned char* bytes =
                static_cast<const unsigned char*>(sqlite3_column_blob(statement, column));
            std::string hex = "x:";
            const char* digits = "0123456789abcdef";
            for (int i = 0; i < sqlite3_column_bytes(statement, column); ++i) {
                hex += digits[bytes[i] >> 4];
                hex += digits[bytes[i] & 15];
            }
            return hex;
        }
        default:
            return std::string("t:") +
                   reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    }
}

std::vector<std::string> Rows(sqlite3* db, const std::string& sql, const std::string& prefix) {
    std::vector<std::string> rows;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sqlite3_errmsg(db) << " in: " << sql;
        return rows;
    }
    while (sqlite3_step(statement) == SQLITE_ROW) {
        std::string row = prefix;
        for (int i = 0; i < sqlite3_column_count(statement); ++i)
            row += "|" + ValueText(statement, i);
        rows.push_back(row);
    }
    sqlite3_finalize(statement);
    return rows;
}

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

}  // namespace

std::vector<std::string> ContentOf(const std::string& path) {
    std::vector<std::string> content;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << "cannot open " << path;
        sqlite3_close(db);
        return content;
    }
    content = Rows(db, "select type,name,sql from sqlite_master;", "schema");
    std::vector<std::string> tables;
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "select name from sqlite_master where type='table';", -1, &statement,
                       nullptr);
    while (sqlite3_step(statement) == SQLITE_ROW)
        tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    sqlite3_finalize(statement);
    for (const std::string& table : tables) {
        std::vector<std::string> rows = Rows(db, "select * from [" + table + "];", "row|" + table);
        content.insert(content.end(), rows.begin(), rows.end());
    }
    sqlite3_close(db);
    std::sort(content.begin(), content.end());
    return content;
}

void ExpectSameContent(const std::vector<std::string>& actual,
                       const std::vector<std::string>& expected, const std::string& label) {
    if (actual == expected) return;
    std::vector<std::string> onlyActual;
    std::vector<std::string> onlyExpected;
    std::set_difference(actual.begin(), actual.end(), expected.begin(), expected.end(),
                        std::back_inserter(onlyActual));
    std::set_difference(expected.begin(), expected.end(), actual.begin(), actual.end(),
                        std::back_inserter(onlyExpected));
    std::string report;
    for (size_t i = 0; i < onlyActual.size() && i < 5; ++i)
        report += "\n  only here:     " + onlyActual[i].substr(0, 200);
    for (size_t i = 0; i < onlyExpected.size() && i < 5; ++i)
        report += "\n  only expected: " + onlyExpected[i].substr(0, 200);
    ADD_FAILURE() << label << ": " << onlyActual.size() << " entries only here, "
                  << onlyExpected.size() << " only in the uninterrupted upgrade" << report;
}

void CopyPair(const std::string& from, const std::string& to) {
    for (const char* name : {"velmodb.dat", "NewArbitrage.dat"})
        std::filesystem::copy_file(from + "/" + name, to + "/" + name,
                                   std::filesystem::copy_options::overwrite_existing);
}

std::string WhyNoUnprivilegedRun() {
    if (geteuid() != 0) return "";
    std::string probe =
        std::string(kUnprivileged) + "test -x " + Quoted(DBUPGRADE_BINARY) + " >/dev/null 2>&1";
    if (std::system(probe.c_str()) != 0)
        return "running as root, and setpriv cannot run the tool as user 65534 here";
    return "";
}

ToolRun RunToolUnprivileged(const std::string& dir, const std::string& outputDir,
                            const std::vector<std::string>& env) {
    std::string outFile = outputDir + "/stdout";
    std::string errFile = outputDir + "/stderr";
    std::string command = "cd " + Quoted(dir) + " && env";
    for (const std::string& entry : env) command += " " + Quoted(entry);
    command += " " + std::string(geteuid() == 0 ? kUnprivileged : "") + Quoted(DBUPGRADE_BINARY) +
               " >" + Quoted(outFile) + " 2>" + Quoted(errFile);
    int status = std::system(command.c_str());
    ToolRun run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = ReadFile(outFile);
    run.err = ReadFile(errFile);
    return run;
}

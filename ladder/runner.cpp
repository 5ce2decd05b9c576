#include "ladder/runner.h"

#include <cstdio>

const char* const kBeginTransaction = "Begin Transaction;";
const char* const kCommitTransaction = "Commit Transaction;";

bool ExecuteQuietly(Database* database, const char* statement) {
    if (!database) return false;
    return database->Execute(statement) == 0;
}

bool ExecuteQuietly(Database* database, const std::string& statement) {
    return ExecuteQuietly(database, statement.c_str());
}

bool RunStatement(Database* database, const char* statement, Message onFailure) {
    if (ExecuteQuietly(database, statement)) return true;
    ReportFailure(onFailure, statement);
    return false;
}

bool RunStatement(Database* database, const std::string& statement, Message onFailure) {
    return RunStatement(database, statement.c_str(), onFailure);
}

RecordSet* QueryRows(Database* database, const char* statement) {
    if (!database) return nullptr;
    RecordSet* rows = nullptr;
    int result = database->Query(statement, &rows);
    if (result != 0) {
        if (rows) rows->Release();
        return nullptr;
    }
    return rows;
}

RecordSet* QueryRows(Database* database, const std::string& statement) {
    return QueryRows(database, statement.c_str());
}

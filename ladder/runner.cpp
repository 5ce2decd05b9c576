#include "ladder/runner.h"

#include "ladder/result_codes.h"

namespace {

const int kNotSent = -1;

}  // namespace

Rows& Rows::operator=(Rows&& other) noexcept {
    if (this != &other) {
        Release();
        rows_ = other.rows_;
        other.rows_ = nullptr;
    }
    return *this;
}

void Rows::Release() {
    if (rows_) rows_->Release();
    rows_ = nullptr;
}

Rows QueryRows(Database* database, const std::string& statement, int* result) {
    if (result) *result = kNotSent;
    if (!database) return Rows();
    RecordSet* rows = nullptr;
    int code = database->Query(statement.c_str(), &rows);
    if (result) *result = code;
    Rows owned(rows);
    if (code != 0) owned.Release();
    return owned;
}

bool IsDatabaseFailure(int result) {
    using namespace result_code;
    switch (Primary(result)) {
        case kBusy:
        case kLocked:
        case kNoMemory:
        case kReadOnly:
        case kIoError:
        case kDamaged:
        case kFull: return result > 0;
        default: return false;
    }
}

void StopDatabase(LadderDatabase& database, int result) {
    if (database.stopped) return;
    database.stopped = true;
    database.stopCode = result;
    database.stopStep = database.currentStep;
}

int SendQuietly(Database* database, const std::string& statement) {
    if (!database) return kNotSent;
    return database->Execute(statement.c_str());
}

int SendQuietly(LadderDatabase& database, const std::string& statement) {
    if (database.stopped) return kNotSent;
    return SendQuietly(database.handle, statement);
}

bool RunStatement(LadderDatabase& database, const std::string& statement, Message onFailure) {
    if (database.stopped) return false;
    int result = SendQuietly(database.handle, statement);
    if (result == 0) return true;
    ++database.refusedStatements;
    ReportFailure(onFailure, statement.c_str());
    if (IsDatabaseFailure(result)) StopDatabase(database, result);
    return false;
}

bool ConversionExecute(LadderDatabase& database, const std::string& statement) {
    if (database.stopped) return false;
    int result = SendQuietly(database.handle, statement);
    if (result == 0) return true;
    ++database.refusedStatements;
    if (database.refusedInConversions++ == 0) database.firstRefusedInConversion = statement;
    if (IsDatabaseFailure(result)) StopDatabase(database, result);
    return false;
}

Rows ConversionQuery(LadderDatabase& owner, Database* source, const std::string& statement) {
    if (owner.stopped) return Rows();
    int result = 0;
    Rows rows = QueryRows(source, statement, &result);
    if (IsDatabaseFailure(result)) StopDatabase(owner, result);
    return rows;
}

Rows ConversionQuery(LadderDatabase& database, const std::string& statement) {
    return ConversionQuery(database, database.handle, statement);
}

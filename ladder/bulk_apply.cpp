#include "ladder/bulk_apply.h"

#include <utility>

#include "ladder/runner.h"

namespace {

bool bulkDelivery = true;

const char* const kBatchSavepoint = "dbupgrade_batch";

enum class Sent { Done, Refused, Stopped };

// The contract of every statement that carries rows in bulk: a failure of
// the database stops it, any other refusal leaves the rows to their own
// statements.
Sent Classify(LadderDatabase& database, int result) {
    if (result == 0) return Sent::Done;
    if (database.Stopped() || IsDatabaseFailure(result)) {
        StopDatabase(database, result);
        return Sent::Stopped;
    }
    return Sent::Refused;
}

// The setup and the teardown stand on their own, each in its savepoint.
Sent SendOwnStatement(LadderDatabase& database, const std::string& statement) {
    return Classify(database, SendGuarded(database, statement));
}

}  // namespace

void SetBulkDelivery(bool bulk) { bulkDelivery = bulk; }
bool BulkDelivery() { return bulkDelivery; }

BulkApply::BulkApply(LadderDatabase& database, BulkShape shape)
    : database_(database), shape_(std::move(shape)), bulk_(bulkDelivery) {
    // One by one, each row goes as soon as it is computed, as it always did.
    if (!bulk_) shape_.maxRows = 1;
}

void BulkApply::Add(std::string values, std::string statement, const std::string& key) {
    if (database_.Stopped()) return;
    if (shape_.keyed && !keys_.insert(key).second) {
        SendBatch();
        keys_.insert(key);
    }
    bytes_ += values.size() + statement.size();
    rows_.push_back(PendingRow{std::move(values), std::move(statement)});
    if (rows_.size() >= shape_.maxRows || bytes_ >= shape_.maxBytes) SendBatch();
}

void BulkApply::Finish() {
    SendBatch();
    if (!setupSent_) return;
    // Sent even after a refused setup: a part of it may have landed.
    for (const std::string& statement : shape_.teardown)
        if (SendOwnStatement(database_, statement) == Sent::Stopped) return;
}

void BulkApply::SendBatch() {
    if (!rows_.empty() && !database_.Stopped()) {
        if (!bulk_ || !SendSetup() || !SendBulk()) SendEachRow();
    }
    rows_.clear();
    keys_.clear();
    bytes_ = 0;
}

// Returns false when the rows are to go one by one.
bool BulkApply::SendSetup() {
    if (!setupSent_) {
        setupSent_ = true;
        for (const std::string& statement : shape_.setup) {
            if (SendOwnStatement(database_, statement) != Sent::Done) {
                setupRefused_ = true;
                break;
            }
        }
    }
    return !setupRefused_;
}

// Returns false when the rows are to go one by one; true also when the
// database stopped, which ends the conversion.
bool BulkApply::SendBulk() {
    if (!OpenSavepoint(database_, kBatchSavepoint)) return database_.Stopped();
    bool sent = SendBulkStatements();
    if (database_.Stopped()) return true;
    return CloseSavepoint(database_, kBatchSavepoint, !sent) ? sent : true;
}

// The batch's statements, in its savepoint; false when one was refused for
// what it asks.
bool BulkApply::SendBulkStatements() {
    std::string statement = shape_.head;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (i > 0) statement += ',';
        statement += rows_[i].values;
    }
    statement += shape_.tail;
    Sent sent = Classify(database_, SendQuietly(database_, statement));
    for (std::size_t i = 0; i < shape_.after.size() && sent == Sent::Done; ++i)
        sent = Classify(database_, SendQuietly(database_, shape_.after[i]));
    return sent != Sent::Refused;
}

void BulkApply::SendEachRow() {
    for (const PendingRow& row : rows_) {
        if (database_.Stopped()) return;
        if (row.statement.empty()) {
            ConversionExecute(database_, shape_.head + row.values + shape_.tail);
        } else {
            ConversionExecute(database_, row.statement);
        }
    }
}

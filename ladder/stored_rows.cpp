#include "ladder/stored_rows.h"

#include "ladder/result_codes.h"
#include "ladder/runner.h"

namespace {

const std::size_t kNoText = static_cast<std::size_t>(-1);

// Room made at once for the rows the engine counted; a larger walk grows as
// it is read, so that a count gone wrong cannot ask for all the memory.
const std::size_t kMostCellsReserved = std::size_t(1) << 22;

}  // namespace

std::size_t StoredRows::ReadAll(RecordSet* rows, int columns, std::size_t expected) {
    Release();
    columns_ = columns > 0 ? columns : 0;
    std::size_t cells = expected * static_cast<std::size_t>(columns_);
    if (cells > kMostCellsReserved) cells = kMostCellsReserved;
    integers_.reserve(cells);
    reals_.reserve(cells);
    textStarts_.reserve(cells);
    while (!rows->IsEof()) {
        for (int column = 0; column < columns_; ++column) {
            integers_.push_back(rows->GetInt(column));
            reals_.push_back(rows->GetDouble(column));
            // Read last and copied at once: the text lives only until the
            // record set moves on.
            const char* text = rows->GetString(column);
            if (!text) {
                textStarts_.push_back(kNoText);
            } else {
                textStarts_.push_back(texts_.size());
                texts_.append(text);
                texts_.push_back('\0');
            }
        }
        ++rowCount_;
        rows->MoveNext();
    }
    current_ = 0;
    return rowCount_;
}

bool StoredRows::Stored(int column) const {
    return current_ < rowCount_ && column >= 0 && column < columns_;
}

std::size_t StoredRows::Cell(int column) const {
    return current_ * static_cast<std::size_t>(columns_) + static_cast<std::size_t>(column);
}

int StoredRows::GetInt(int column) { return Stored(column) ? integers_[Cell(column)] : 0; }

const char* StoredRows::GetString(int column) {
    if (!Stored(column)) return "";
    std::size_t start = textStarts_[Cell(column)];
    return start == kNoText ? nullptr : texts_.c_str() + start;
}

double StoredRows::GetDouble(int column) { return Stored(column) ? reals_[Cell(column)] : 0.0; }

void StoredRows::MoveNext() {
    if (current_ < rowCount_) ++current_;
}

void StoredRows::Release() {
    // Swapped out, not cleared, so that a large walk gives its memory back
    // before the next one is read.
    std::vector<int>().swap(integers_);
    std::vector<double>().swap(reals_);
    std::vector<std::size_t>().swap(textStarts_);
    std::string().swap(texts_);
    rowCount_ = 0;
    current_ = 0;
}

std::string WalkCountQuery(const std::string& query) {
    std::size_t end = query.find_last_not_of("; \t\r\n");
    return "select count(*) from (" + query.substr(0, end == std::string::npos ? 0 : end + 1) +
           ");";
}

namespace {

const char* const kWalkSavepoint = "dbupgrade_walk";

// The walk itself, its count and its rows.
Walk ReadAndCount(LadderDatabase& owner, Database* source, const std::string& query, int columns,
                  StoredRows& rows) {
    Rows walk = ConversionQuery(owner, source, query);
    if (!walk) return owner.Stopped() ? Walk::Stopped : Walk::Refused;
    int counted = 0;
    Rows count = QueryRows(source, WalkCountQuery(query), &counted);
    bool haveCount = count && !count->IsEof() && count->GetDouble(0) >= 0;
    std::size_t expected = haveCount ? static_cast<std::size_t>(count->GetDouble(0)) : 0;
    count.Release();
    std::size_t read = rows.ReadAll(walk.get(), columns, expected);
    walk.Release();
    if (haveCount && read == expected) return Walk::Read;
    rows.Release();
    // A count refused by a failure of its own (out of memory, ...) says so;
    // anything else means the rows could not all be read.
    using namespace result_code;
    bool ownFailure = IsDatabaseFailure(counted) && Primary(counted) != kIoError;
    StopDatabase(owner, ownFailure ? counted : kReadFailed);
    return Walk::Stopped;
}

}  // namespace

Walk ReadWalk(LadderDatabase& owner, Database* source, const std::string& query, int columns,
              StoredRows& rows) {
    rows.Release();
    // A read that fails inside a transaction makes the engine roll all of it
    // back, also when the count still agrees (the last step of the walk
    // failed): a savepoint that is gone afterwards shows it. A walk of the
    // other file leaves this file's transaction alone.
    bool guarded = source == owner.handle && OpenSavepoint(owner, kWalkSavepoint);
    Walk read = ReadAndCount(owner, source, query, columns, rows);
    if (guarded && !owner.Stopped() &&
        SendQuietly(owner, std::string("RELEASE ") + kWalkSavepoint + ";") != 0 &&
        !owner.Stopped()) {
        rows.Release();
        StopDatabase(owner, result_code::kReadFailed);
    }
    return owner.Stopped() ? Walk::Stopped : read;
}

// The walks of the conversions, read whole before anything is written.
//
// The library's MoveNext cannot report an error: a walk that a failed read
// of the disk cuts short looks like one that reached the last row. So every
// walk is read to its end into memory, its record set released, and the rows
// counted again by the engine before the conversion acts on them. A walk
// that ended early is then a failure of the database before the conversion
// has written anything, and no record set is open while the conversion
// writes: rolling back to a savepoint after the step changed the schema
// would end every open query of the file.
#ifndef LADDER_STORED_ROWS_H
#define LADDER_STORED_ROWS_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "db/velmodb.h"
#include "ladder/run_state.h"

// Rows read from a record set, handed out again through the same interface:
// each column of each row gives exactly what the library's GetInt, GetString
// and GetDouble gave for it (a null text stays null). A column beyond the
// stored ones, or no current row, gives what the library gives there (0, "",
// 0.0). Release only empties it; the object stays its owner's.
class StoredRows final : public RecordSet {
public:
    StoredRows() = default;
    StoredRows(const StoredRows&) = delete;
    StoredRows& operator=(const StoredRows&) = delete;
    ~StoredRows() = default;

    // Reads `rows` from its current row to its end, columns 0 to
    // `columns` - 1 of each; `expected` rows are made room for. Returns the
    // number of rows read. The walk starts again at the first stored row.
    std::size_t ReadAll(RecordSet* rows, int columns, std::size_t expected);
    std::size_t size() const { return rowCount_; }

    int Reserved0() override { return -1; }
    int Reserved1() override { return -1; }
    bool IsEof() override { return current_ >= rowCount_; }
    int GetInt(int column) override;
    const char* GetString(int column) override;
    double GetDouble(int column) override;
    int Reserved2() override { return -1; }
    void MoveNext() override;
    void Release() override;

private:
    bool Stored(int column) const;
    std::size_t Cell(int column) const;

    int columns_ = 0;
    std::size_t rowCount_ = 0;
    std::size_t current_ = 0;
    std::vector<int> integers_;
    std::vector<double> reals_;
    // Where each cell's text starts in texts_ (each ends with a NUL), or
    // kNoText for a null text.
    std::vector<std::size_t> textStarts_;
    std::string texts_;
};

enum class Walk { Read, Refused, Stopped };

// Sends `query` to `source` as a query of `owner`'s conversion (see
// ConversionQuery: a refusal is counted, a database failure stops `owner`)
// and reads its rows into `rows`, `columns` columns each: as many as the
// query's select list gives, so that every column the conversion reads comes
// from the library. Then the engine counts the same query on the same file,
// which nothing else changes while the run holds it; a count that differs
// from the rows read, or that cannot be had, stops `owner` with "the disk
// could not be read". A walk of the owner's own file inside the step's
// transaction goes in a savepoint, whose loss shows a transaction that the
// engine rolled back after a failed read even where the count agrees.
// Refused: the query was refused for what it asks, and meets no row, as
// before.
Walk ReadWalk(LadderDatabase& owner, Database* source, const std::string& query, int columns,
              StoredRows& rows);

// The count that checks a walk: "select count(*) from (QUERY);".
std::string WalkCountQuery(const std::string& query);

#endif

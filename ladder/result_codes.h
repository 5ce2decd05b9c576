// The engine's result codes as the database library hands them on (SQLite's
// numbering; extended codes carry the primary code in their low byte), and
// the one table that says what each means to the ladders.
#ifndef LADDER_RESULT_CODES_H
#define LADDER_RESULT_CODES_H

#include <string>

namespace result_code {

const int kBusy = 5;
const int kLocked = 6;
const int kNoMemory = 7;
const int kReadOnly = 8;
const int kIoError = 10;
const int kDamaged = 11;
const int kFull = 13;
const int kCannotOpen = 14;  // also: the journal beside the file cannot be created
const int kNotADatabase = 26;

// Extended codes of an I/O error: what part of the disk's work failed.
const int kReadFailed = 266;         // SQLITE_IOERR_READ
const int kShortRead = 522;          // SQLITE_IOERR_SHORT_READ
const int kWriteFailed = 778;        // SQLITE_IOERR_WRITE
const int kSyncFailed = 1034;        // SQLITE_IOERR_FSYNC
const int kFolderSyncFailed = 1290;  // SQLITE_IOERR_DIR_FSYNC
const int kTruncateFailed = 1546;    // SQLITE_IOERR_TRUNCATE

// The step's transaction ended while the step ran (SQLITE_ABORT_ROLLBACK): a
// conflict clause or trigger of ROLLBACK met one of its statements, and the
// engine rolled back all the step had done.
const int kStepUndone = 516;

inline int Primary(int result) { return result & 0xff; }

}  // namespace result_code

// Whether the database itself failed (busy, locked, out of memory, read-only,
// I/O error, damaged, full, cannot open, not a database, the step's
// transaction undone by the engine): the statement may be fine, but nothing
// more can be trusted to land on that file in this run. Any other nonzero
// result refuses the statement for what it asks (a column that exists, a
// missing table) and leaves the file sound. Results below 0 (nothing was
// sent) are not failures of the database.
bool IsDatabaseFailure(int result);

// Plain words for a database failure ("the disk is full"); for any other
// result a generic "the database refused the statement".
std::string FailureCause(int result);

#endif

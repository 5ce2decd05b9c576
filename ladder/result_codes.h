// The engine's result codes as the database library hands them on (SQLite's
// numbering; extended codes carry the primary code in their low byte), and
// the one table that says what each means to the ladders.
#ifndef LADDER_RESULT_CODES_H
#define LADDER_RESULT_CODES_H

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

inline int Primary(int result) { return result & 0xff; }

}  // namespace result_code

// Whether the database itself failed (busy, locked, out of memory, read-only,
// I/O error, damaged, full, cannot open, not a database): the statement may
// be fine, but nothing more can be trusted to land on that file in this run.
// Any other nonzero result refuses the statement for what it asks (a column
// that exists, a missing table) and leaves the file sound. Results below 0
// (nothing was sent) are not failures of the database.
bool IsDatabaseFailure(int result);

// Plain words for a database failure ("the disk is full"); for any other
// result a generic "the database refused the statement".
const char* FailureCause(int result);

#endif

// The engine's primary result codes as the database library hands them on
// (SQLite's numbering; extended codes carry the primary code in their low
// byte).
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

#endif

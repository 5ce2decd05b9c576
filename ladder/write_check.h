// The check that a database can be upgraded, made before anything is written.
#ifndef LADDER_WRITE_CHECK_H
#define LADDER_WRITE_CHECK_H

#include <string>

#include "db/velmodb.h"

enum class WriteCheck {
    Ready,     // locked for this process until it closes the object
    Skipped,   // the engine does not know the check's statements
    InUse,     // another program holds a lock on the file
    ReadOnly,  // the file or its folder cannot be written
    Damaged,   // the engine's integrity check does not pass
    Failed,    // the database failed otherwise (disk full, I/O error, ...)
};

// What the check found, with the library's result that decided it.
struct WriteCheckResult {
    WriteCheck state = WriteCheck::Ready;
    int code = 0;
};

// Takes the file's write lock for the rest of the object's life, so that a
// terminal started halfway cannot write in between, proves that the file and
// its folder can be written (a probe table inside a transaction that is
// rolled back) and runs the engine's quick integrity check. Leaves the file
// as it was.
WriteCheckResult CheckBeforeWriting(Database* database);

// The same check for a look that changes nothing: the write lock and the
// quick integrity check inside a transaction that is rolled back, after
// which the lock is let go again. No probe is written; whether the file can
// be written is for the caller to tell from the file system.
WriteCheckResult CheckWithoutWriting(Database* database);

// What a result of the library says about writing: Ready for 0, InUse,
// ReadOnly or Damaged for those causes, Failed for any other failure of the
// database, Skipped for a statement the engine refused for what it asks.
WriteCheckResult WriteCheckOf(int result);

#endif

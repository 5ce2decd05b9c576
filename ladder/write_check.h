// The check that a database can be upgraded, made before anything is written.
#ifndef LADDER_WRITE_CHECK_H
#define LADDER_WRITE_CHECK_H

#include "db/velmodb.h"

enum class WriteCheck {
    Ready,     // locked for this process until it closes the object
    Skipped,   // the engine does not know the check's statements
    InUse,     // another program holds a lock on the file
    ReadOnly,  // the file or its folder cannot be written
    Damaged,   // the engine's integrity check does not pass
};

// Takes the file's write lock for the rest of the object's life, so that a
// terminal started halfway cannot write in between, proves that the file and
// its folder can be written (a probe table inside a transaction that is
// rolled back) and runs the engine's quick integrity check. Leaves the file
// as it was.
WriteCheck CheckBeforeWriting(Database* database);

// What a result of the library says about writing: Ready for 0, InUse,
// ReadOnly or Damaged for those causes, Skipped for anything else.
WriteCheck WriteCheckOf(int result);

// What to tell the user, ending with what to do; null for Ready and Skipped.
const char* WriteCheckAdvice(WriteCheck check);

#endif

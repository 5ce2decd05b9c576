// dbupgrade --check: what a plain run would do to the two files now, told
// without changing anything.
#ifndef DRIVER_CHECK_H
#define DRIVER_CHECK_H

#include "db/velmodb.h"

// Both files current: nothing to do.
const int kCheckCurrent = 0;
// An upgrade is pending and a plain run would carry it out now.
const int kCheckPending = 6;

// Looks at both files through objects of `factory`: never creates a file,
// sends no statement that changes data or schema, and leaves both files as
// they were; it may take the write lock for a moment, inside a transaction
// that it rolls back. Prints one plain-ASCII line per file on standard
// output. Returns the exit code: 3 when a plain run would be refused now,
// else 5 when a file would not open, else 6 when an upgrade is pending,
// else 0.
int RunCheck(CreateVelmoDBFn factory);

#endif

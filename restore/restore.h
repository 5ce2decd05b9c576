// dbupgrade --restore: the folder put back to its restore point.
#ifndef RESTORE_RESTORE_H
#define RESTORE_RESTORE_H

#include "db/velmodb.h"

// Holds each current file with the check before writing (objects of
// `factory`), verifies every copy against the manifest, and refuses, with
// nothing changed, when a file is in use or read-only, a copy does not
// match, or, unless `force`, a file is not what the point's upgrade left
// (the terminal has written since), saying how it differs. Then writes each
// copy back under a temporary name and renames it over the current file,
// after removing the file's leftover journal; a file the upgrade created is
// removed, and the manifest records the restore: from then on the point
// stands for the files only while they are its copies. An interrupted
// restore is finished by the next one.
enum class RestoreResult {
    Restored,        // also: nothing was left to put back
    Refused,         // nothing was changed
    StoppedPartWay,  // the next --restore finishes it
};
RestoreResult RunRestore(CreateVelmoDBFn factory, bool force);

#endif

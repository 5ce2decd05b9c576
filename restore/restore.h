// dbupgrade --restore: the folder put back to its restore point.
#ifndef RESTORE_RESTORE_H
#define RESTORE_RESTORE_H

#include "db/velmodb.h"

// Holds each current file with the check before writing (objects of
// `factory`), verifies every copy against the manifest, and refuses, with
// nothing changed, when a file is in use or read-only, a copy does not
// match, or the files no longer are what the finished upgrade left (the
// terminal has written since) unless `force`. Then writes each copy back
// under a temporary name and renames it over the current file, after
// removing the file's leftover journal; a file the upgrade created is
// removed. An interrupted restore is finished by the next one.
enum class RestoreResult {
    Restored,        // also: nothing was left to put back
    Refused,         // nothing was changed
    StoppedPartWay,  // the next --restore finishes it
};
RestoreResult RunRestore(CreateVelmoDBFn factory, bool force);

#endif

// The tool's exit codes, and the one rule that picks a run's code when
// several apply.
#ifndef DRIVER_EXIT_CODE_H
#define DRIVER_EXIT_CODE_H

#include "restore/restore.h"

const int kExitOk = 0;
const int kExitNoLibrary = 1;
const int kExitBadArgument = 2;
// A database cannot be upgraded right now (in use, read-only, damaged);
// nothing was changed.
const int kExitRefused = 3;
// The upgrade is not done: a database failed underneath it (disk full, I/O
// error, ...), could not be carried on with after the other was changed, or
// was left below its target version; the next run resumes it.
const int kExitDatabaseFailed = 4;
// A database did not open; the run went on without it.
const int kExitDidNotOpen = 5;

// What a run that got as far as the ladders found.
struct RunVerdict {
    // A ladder stopped because its database failed underneath it.
    bool databaseFailed = false;
    // A name that is no file (a folder) did not open.
    bool didNotOpen = false;
    // A file that opened ended the run below its target version: the
    // arbitrage file waiting at step 32, or a starting version that ran no
    // step.
    bool notCurrent = false;
};

// Exit 0 only when both files end the run at their target versions (or were
// newer and left alone). A failure underneath the upgrade is the more urgent
// news; a file that did not open says more than one left behind by it.
inline int ExitCodeOf(const RunVerdict& verdict) {
    if (verdict.databaseFailed) return kExitDatabaseFailed;
    if (verdict.didNotOpen) return kExitDidNotOpen;
    if (verdict.notCurrent) return kExitDatabaseFailed;
    return kExitOk;
}

// --restore: 0 put back, 3 refused with nothing changed, 4 stopped part-way.
inline int ExitCodeOf(RestoreResult result) {
    switch (result) {
        case RestoreResult::Restored: return kExitOk;
        case RestoreResult::Refused: return kExitRefused;
        case RestoreResult::StoppedPartWay: return kExitDatabaseFailed;
    }
    return kExitDatabaseFailed;
}

#endif

// The tool's exit codes, and the one rule that picks a run's code when
// several apply.
#ifndef DRIVER_EXIT_CODE_H
#define DRIVER_EXIT_CODE_H

#include "driver/run_record.h"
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

// The one rule that picks a run's code from its record. Exit 0 only when
// both files end the run at their target versions (or were newer and left
// alone). A failure underneath the upgrade is the more urgent news; a file
// that did not open says more than one left behind by it.
inline int ExitCodeOf(const RunRecord& run) {
    if (run.refused) return run.noLibraryObject ? kExitNoLibrary : kExitRefused;
    bool failed = false;
    bool didNotOpen = false;
    bool notCurrent = false;
    for (const FileOutcome* file : {&run.main, &run.arbitrage}) {
        // A file refused once the other was changed, or left at the copy of
        // the combinations with velmodb.dat current, failed the upgrade.
        failed = failed || IsStopped(*file) || file->state == OutcomeState::Refused ||
                 file->wait == WaitReason::CombinationsUnreadable || file->journalLeft;
        didNotOpen = didNotOpen || file->state == OutcomeState::DidNotOpen || !file->opening.opened;
        notCurrent = notCurrent || file->state != OutcomeState::Current;
    }
    if (failed) return kExitDatabaseFailed;
    if (didNotOpen) return kExitDidNotOpen;
    if (notCurrent) return kExitDatabaseFailed;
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

// The tool's exit codes, and the one rule that picks a run's code when
// several apply.
#ifndef DRIVER_EXIT_CODE_H
#define DRIVER_EXIT_CODE_H

const int kExitOk = 0;
const int kExitNoLibrary = 1;
const int kExitBadArgument = 2;
// A database cannot be upgraded right now (in use, read-only, damaged);
// nothing was changed.
const int kExitRefused = 3;
// A database failed underneath its upgrade (disk full, I/O error, ...), or
// could not be carried on with after the other was changed; its ladder
// stopped cleanly and the next run resumes it.
const int kExitDatabaseFailed = 4;
// A database did not open; the run went on without it.
const int kExitDidNotOpen = 5;

// What a run that got as far as the ladders found.
struct RunVerdict {
    bool databaseFailed = false;
    bool didNotOpen = false;
};

// A failure underneath the upgrade is the more urgent news.
inline int ExitCodeOf(const RunVerdict& verdict) {
    if (verdict.databaseFailed) return kExitDatabaseFailed;
    if (verdict.didNotOpen) return kExitDidNotOpen;
    return kExitOk;
}

#endif

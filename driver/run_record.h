// What a run did to each database file, as one record per file, written once
// by the phase that decides it. The exit code, the verdict, the summary and
// the log read only these records.
//
// A file's life in one run:
//
//   Untouched --look--> Refused                (nothing was changed; the run ends)
//       |
//       +--ladder--> Stopped     at a step, its database failed underneath it
//       |            Interrupted at a step, a request from outside
//       |            Waiting     at a step, for a reason (the main file, a
//       |                        start above the target, a stamp held back)
//       |            Current     at its target, or newer and left alone
//       |
//       +--open----> DidNotOpen               (a folder in its place)
//
// The arbitrage file that the run does not reach after the main ladder ran
// is Waiting, Interrupted, Refused or DidNotOpen, with `ran` false.
#ifndef DRIVER_RUN_RECORD_H
#define DRIVER_RUN_RECORD_H

#include <string>

#include "arbdb/ladder.h"
#include "ladder/run_state.h"
#include "maindb/ladder.h"

enum class OutcomeState {
    Untouched,
    Refused,
    DidNotOpen,
    Stopped,
    Interrupted,
    Waiting,
    Current,
};

// Why a file that is not Current was left where it is. Kept beside a stop:
// the arbitrage file can wait at the copy of the combinations and be stopped.
enum class WaitReason {
    None,
    ForMain,                 // its steps from the copy of the combinations wait for velmodb.dat
    CombinationsUnreadable,  // the copy could not read velmodb.dat's combinations
    StartAboveTarget,        // the main ladder was started above its target
    NotRun,                  // the run did not reach its ladder: `notRunReason`
    VersionHeldBack,         // its last stamp could not claim work that did not land
};

// How a database file stood when the run began.
struct FileOpening {
    bool existed = false;
    bool opened = false;
    int openResult = 0;
    bool isFolder = false;
};

struct FileOutcome {
    const char* fileName = "";
    OutcomeState state = OutcomeState::Untouched;
    FileOpening opening;
    bool ran = false;  // its ladder ran in this run
    int startVersion = 0;
    // Current: the version it holds now. Otherwise where the next run
    // resumes; -1 when the stored version could not be read.
    int endVersion = 0;
    int targetVersion = 0;
    LadderStop stop;  // Stopped, Interrupted
    WaitReason wait = WaitReason::None;
    std::string notRunReason;   // a ladder the run did not reach
    std::string reopenFailure;  // why the fresh object did not open it
    // Its journal was still beside it after the run closed it: the disk
    // failed as the engine closed the file, so the run is not done.
    bool journalLeft = false;

    int stepsRun = 0;
    int refusedStatements = 0;
    int refusedInConversions = 0;
    std::string firstRefusedInConversion;
};

// The whole run: both files, and whether it may have changed either.
struct RunRecord {
    FileOutcome main;
    FileOutcome arbitrage;
    // A statement of this run succeeded on a file, so it may have changed:
    // no later refusal may say that nothing was changed.
    bool changed = false;
    // The run was refused before its first statement (nothing changed);
    // `refusedBecause` says why for the verdict. `noLibraryObject`: the
    // library handed out no object.
    bool refused = false;
    bool noLibraryObject = false;
    std::string refusedBecause;
};

inline bool IsStopped(const FileOutcome& outcome) {
    return outcome.state == OutcomeState::Stopped || outcome.state == OutcomeState::Interrupted;
}

// The record of the main file after its ladder.
FileOutcome MainOutcomeOf(const LadderDatabase& database, const FileOpening& opening,
                          int startVersion, const MainLadderOutcome& ladder);

// The record of the arbitrage file after its ladder ran.
FileOutcome ArbitrageOutcomeOf(const LadderDatabase& database, const FileOpening& opening,
                               const ArbitrageLadderOutcome& ladder);

// The record of the arbitrage file when the run did not reach its ladder,
// in `state` for `reason`.
FileOutcome ArbitrageNotRun(const LadderDatabase& database, const FileOpening& opening,
                            OutcomeState state, const std::string& reason);

#endif

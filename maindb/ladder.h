// The main database ladder.
#ifndef MAINDB_LADDER_H
#define MAINDB_LADDER_H

#include <vector>

#include "ladder/run_state.h"
#include "ladder/step.h"

const int kMainTargetVersion = 187;

using PauseFn = void (*)(int milliseconds);

// Every main step in run order: ascending, except that 120 runs before 119.
std::vector<const Step*> MainStepsInRunOrder();

// What the main ladder did to its database in this run.
struct MainLadderOutcome {
    // The database ended the run at the target version (or was already
    // newer, so that nothing was to be done).
    bool current = false;
};

// Prints the notice, runs every step whose number is not below
// `startVersion`, each step in one transaction with the version moved past
// it, stamps the target version (unless the database is already newer),
// prints "Execute Finished!" and pauses.
MainLadderOutcome RunMainLadder(int startVersion, LadderRun& run, PauseFn pause);

#endif

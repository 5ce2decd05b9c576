// The main database ladder.
#ifndef MAINDB_LADDER_H
#define MAINDB_LADDER_H

#include <vector>

#include "ladder/step.h"

const int kMainTargetVersion = 187;

using PauseFn = void (*)(int milliseconds);

// Every main step in run order: ascending, except that 120 runs before 119.
std::vector<const Step*> MainStepsInRunOrder();

// Prints the notice, runs every step whose number is not below
// `startVersion`, stamps the target version (unless the database is already
// newer), prints "Execute Finished!" and pauses.
void RunMainLadder(int startVersion, const DatabaseHandles& handles, PauseFn pause);

#endif

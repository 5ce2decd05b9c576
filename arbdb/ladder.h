// The arbitrage database ladder.
#ifndef ARBDB_LADDER_H
#define ARBDB_LADDER_H

#include "ladder/step.h"

const int kArbitrageTargetVersion = 36;

// Reads or creates the version record, runs steps 0 to 35 from the stored
// version on and stamps the target version.
void RunArbitrageLadder(const DatabaseHandles& handles);

#endif

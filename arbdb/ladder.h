// The arbitrage database ladder.
#ifndef ARBDB_LADDER_H
#define ARBDB_LADDER_H

#include <vector>

#include "ladder/run_state.h"
#include "ladder/step.h"

const int kArbitrageTargetVersion = 36;

// Step 32 copies the combinations out of the main database and relies on
// its layout of the current release.
const int kCombinationCopyStep = 32;

// Every arbitrage step in run order.
std::vector<const Step*> ArbitrageStepsInRunOrder();

// The version record of the arbitrage database as the run finds it (a file
// without one starts from 0).
struct ArbitrageVersionRecord {
    bool tableFound = false;  // the query gave a record set
    bool hasRow = false;
    int version = 0;
};

extern const char* const kArbitrageVersionQuery;

// Reads row 0 of verInfo; a database failure stops `database`.
ArbitrageVersionRecord ReadArbitrageVersionRecord(LadderDatabase& database);

// What the arbitrage ladder did in this run.
struct ArbitrageLadderOutcome {
    int startVersion = 0;
    // Stopped before step 32 because the main database is not current, or
    // at step 32 because its combinations could not be read.
    bool waitsForMain = false;
    bool combinationsUnreadable = false;
    bool stamped = false;
};

// Reads or creates the version record, runs steps 0 to 35 from the stored
// version on, each step in one transaction with the version moved past it,
// and stamps the target version. `mainCurrent`: the main database ended this
// run at its target version; otherwise the ladder stops before step 32.
ArbitrageLadderOutcome RunArbitrageLadder(LadderRun& run, bool mainCurrent);

#endif

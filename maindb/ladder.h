// The main database ladder.
#ifndef MAINDB_LADDER_H
#define MAINDB_LADDER_H

#include <string>
#include <vector>

#include "ladder/run_state.h"
#include "ladder/step.h"

const int kMainTargetVersion = 187;

// The last main step with a statement for the arbitrage database.
const int kLastMainStepOnArbitrage = 40;

// The version a main database without a version row starts from.
const int kMainDefaultVersion = 11;

// The version record of the main database as the run finds it.
struct MainVersionRecord {
    bool tableFound = false;  // the query gave a record set
    bool hasRow = false;
    int version = kMainDefaultVersion;
    std::string productVersion;
};

// Reads `verinfo`; a database failure stops `database`. Also notes in
// `database` the stored version and whether the row is missing.
MainVersionRecord ReadMainVersionRecord(LadderDatabase& database);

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

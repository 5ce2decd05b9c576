// What the ladders know of the two databases while a run goes on.
#ifndef LADDER_RUN_STATE_H
#define LADDER_RUN_STATE_H

#include <string>

#include "db/velmodb.h"

// One database file as the ladders see it. The driver may point `handle` at
// another object between the ladders; rows look it up each time they run.
struct LadderDatabase {
    const char* fileName = "";
    Database* handle = nullptr;

    // A failure of the database itself (busy, locked, read-only, I/O error,
    // damaged, full, out of memory) ended its work in this run: nothing more
    // is sent to it and no version is stamped.
    bool stopped = false;
    int stopCode = 0;
    int stopStep = -1;

    // The step whose rows are running, -1 outside the steps.
    int currentStep = -1;

    // A step's transaction is open, so the conversions inside the step send
    // no transaction statements of their own.
    bool inStepTransaction = false;

    // Work of a step did not land (its commit was refused, or the engine
    // rolled its transaction back): no later stamp of this run may claim it.
    bool stampsHeld = false;

    // The version that this run last wrote and committed; -1 when none.
    int savedVersion = -1;

    // For the progress line and the closing summary.
    int stepsToRun = 0;
    int stepsRun = 0;
    int refusedStatements = 0;
    int refusedInConversions = 0;
    std::string firstRefusedInConversion;
};

// The version the next run starts from: the last one this run committed, or
// the one it started from.
inline int ResumeVersion(const LadderDatabase& database, int startVersion) {
    return database.savedVersion >= 0 ? database.savedVersion : startVersion;
}

// Called before each step runs, with the step's number.
using ProgressFn = void (*)(const LadderDatabase& database, int step);

struct LadderRun {
    LadderDatabase main;
    LadderDatabase arbitrage;
    ProgressFn progress = nullptr;
};

#endif

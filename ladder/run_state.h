// What the ladders know of the two databases while a run goes on.
#ifndef LADDER_RUN_STATE_H
#define LADDER_RUN_STATE_H

#include <string>

#include "db/velmodb.h"

// Why a database's work ended in a run. Written once, by the first stop;
// only a version stamp that did not land turns a failure into its own cause.
enum class StopCause {
    None,
    // The database itself failed (busy, locked, read-only, I/O error,
    // damaged, full, out of memory), or a commit was refused.
    DatabaseFailed,
    // The version stamp of the running step was refused, or did not move the
    // version record (a trigger, no version row): the step was undone with it.
    VersionNotSaved,
    // A request from outside (an interrupt), not the database.
    Interrupted,
};

struct LadderStop {
    StopCause cause = StopCause::None;
    int step = -1;  // the step that was running; -1: before the first
    int code = 0;   // the library's result behind a failure (0: none)
};

// One database file as the ladders see it. The driver may point `handle` at
// another object between the ladders; rows look it up each time they run.
struct LadderDatabase {
    const char* fileName = "";
    Database* handle = nullptr;

    // Why its work ended in this run, if it did: nothing more is sent to it
    // and no version is stamped.
    LadderStop stop;
    bool Stopped() const { return stop.cause != StopCause::None; }

    // The running step could not read what it copies from the other file:
    // it is undone, and the ladder waits at it for a later run.
    bool sourceUnreadable = false;

    // The step whose rows are running, -1 outside the steps.
    int currentStep = -1;

    // A step's transaction is open, so the conversions inside the step send
    // no transaction statements of their own.
    bool inStepTransaction = false;

    // The engine refused the step's savepoint: a transaction it rolled back
    // by itself cannot be told from one that holds, so that step's work is
    // not stamped; the stamp of a later step covers it once its commit held.
    bool stepUnguarded = false;

    // Reads the stored version (first column of the first row); a stamp is
    // read back through it before its step commits. Null: not read back.
    const char* versionQuery = nullptr;

    // Work of a step did not land (its commit was refused, or the engine
    // rolled its transaction back): no later stamp of this run may claim it.
    bool stampsHeld = false;

    // A statement of this run succeeded on the file, so it may have changed:
    // no later refusal may report that nothing was changed.
    bool changed = false;

    // The version that this run last wrote and committed; -1 when none.
    int savedVersion = -1;

    // The version the file held when the run began (the one a run without
    // an argument starts from).
    int storedVersion = 0;

    // The version table is there but holds no row: the first stamp must
    // insert it, or every later one would change nothing.
    bool versionRowMissing = false;

    // For the progress line and the closing summary.
    int stepsToRun = 0;
    int stepsRun = 0;
    int refusedStatements = 0;
    int refusedInConversions = 0;
    std::string firstRefusedInConversion;
};

// The version the next run starts from: the last one this run committed, or
// the one the file held before.
inline int ResumeVersion(const LadderDatabase& database) {
    return database.savedVersion >= 0 ? database.savedVersion : database.storedVersion;
}

// Called before each step runs, with the step's number.
using ProgressFn = void (*)(const LadderDatabase& database, int step);

struct LadderRun {
    LadderDatabase main;
    LadderDatabase arbitrage;
    ProgressFn progress = nullptr;
};

#endif

// Another program trying for the write lock of the database files over and
// over while a run of the tool goes on: what a terminal started halfway
// through an upgrade would get.
#ifndef TESTS_SUPPORT_LOCK_PROBER_H
#define TESTS_SUPPORT_LOCK_PROBER_H

#include <string>
#include <vector>

#include "support/test_support.h"

// What the prober met on one file.
struct ProbeTally {
    std::string file;
    int tries = 0;
    int refused = 0;  // the write lock was taken by someone else
    // Granted while the tool held the file: another program could have
    // written in the middle of the run.
    int grantedWhileHeld = 0;
    // When each such grant came, in milliseconds after the first refusal (for
    // the failure message only).
    std::vector<long> grantTimes;
};

struct ProbedRun {
    ToolRun run;
    std::vector<ProbeTally> tallies;  // in the order of `files`
};

// Runs the tool in `dir` with `args` while a separate process tries, about
// every 20 ms, to take the write lock (BEGIN IMMEDIATE, no waiting, rolled
// back at once) of each of `files` (names in `dir`). The prober starts
// before the tool and stops when the tool has ended. A grant counts when
// the tool had been seen holding that very file (not one renamed into its
// place since) and had not yet ended: neither exited nor, when `endLine` is
// given, printed that line to standard error (its verdict, after which it
// only closes what it opened).
ProbedRun RunToolUnderLockProber(const std::string& dir, const std::vector<std::string>& args,
                                 const std::vector<std::string>& files,
                                 const std::string& endLine = "");

#endif

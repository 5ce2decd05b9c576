// What the tool tells support staff on standard error: the progress line
// while the ladders run and the closing summary.
#ifndef DRIVER_SUMMARY_H
#define DRIVER_SUMMARY_H

#include <string>

#include "arbdb/ladder.h"
#include "ladder/run_state.h"
#include "maindb/ladder.h"

// How a database file stood when the run began.
struct FileOpening {
    bool existed = false;
    bool opened = false;
    int openResult = 0;
    bool isFolder = false;
};

// Why a file did not open, in plain words.
std::string OpenFailureReason(const FileOpening& opening);

// The progress line, rewritten in place; only when standard error is a
// terminal.
bool StandardErrorIsTerminal();
void ShowProgress(const LadderDatabase& database, int step);
void ClearProgress();

struct MainSummary {
    FileOpening opening;
    int startVersion = 0;
    MainLadderOutcome outcome;
};

struct ArbitrageSummary {
    FileOpening opening;
    bool ran = false;
    std::string notRunReason;
    // Why the fresh object did not open the file, when that kept the
    // ladder from running.
    std::string reopenFailure;
    ArbitrageLadderOutcome outcome;
};

// Where the next run starts: never below what the file holds, even after a
// run given a lower starting version.
// -1 when the stored version could not be read.
int ResumeStep(const LadderDatabase& database);
// "the next run resumes at step N", or where it starts when that is unknown.
std::string ResumeWords(const LadderDatabase& database);

// Where and why a database's ladder stopped: "at step 150: the disk is full
// (code 13)", or "at step 150: the version record of the file cannot be
// saved: ...".
std::string StopText(const LadderDatabase& database);

// "at step 150", or "before its first step".
std::string StopWhere(const LadderDatabase& database);

// "interrupted at step 41 of velmodb.dat: run again to resume".
std::string InterruptedText(const LadderDatabase& database);

// One line per database.
std::string MainSummaryLine(const LadderDatabase& database, const MainSummary& summary);
std::string ArbitrageSummaryLine(const LadderDatabase& database, const ArbitrageSummary& summary,
                                 const char* mainFileName);

// Why the upgrade is not done, for the verdict: the first database that
// stopped, the arbitrage file waiting, or a file left below its target.
std::string NotDoneReason(const LadderRun& run, const MainSummary& main,
                          const ArbitrageSummary& arbitrage);

// The run's last line, on standard error and in the log, matching the exit
// code: "dbupgrade: done: both databases are current" or "dbupgrade: NOT
// done: " and why.
std::string VerdictLine(int exitCode, const std::string& notDoneBecause, int refusedStatements);

#endif

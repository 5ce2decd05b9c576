// What the tool tells support staff on standard error: the progress line
// while the ladders run and the closing summary.
#ifndef DRIVER_SUMMARY_H
#define DRIVER_SUMMARY_H

#include <string>

#include "driver/run_record.h"
#include "ladder/run_state.h"

// Why a file did not open, in plain words.
std::string OpenFailureReason(const FileOpening& opening);

// The progress line, rewritten in place; only when standard error is a
// terminal.
bool StandardErrorIsTerminal();
void ShowProgress(const LadderDatabase& database, int step);
void ClearProgress();

// What a ladder that stopped says right after the run: "velmodb.dat stopped
// at step 150: ...; the next run resumes at step 150" or "interrupted at
// step 41 of velmodb.dat: run again to resume". Empty when it did not stop.
std::string StopLine(const FileOutcome& outcome);

// The arbitrage file waiting at the copy of the combinations: which steps
// wait, and for what. Empty when it does not wait there.
std::string WaitLine(const FileOutcome& arbitrage, const char* mainFileName);

// One line per database.
std::string MainSummaryLine(const FileOutcome& main);
std::string ArbitrageSummaryLine(const FileOutcome& arbitrage, const char* mainFileName);

// Why the upgrade is not done, for the verdict: the refusal, the first
// database that stopped, the arbitrage file waiting, or a file left below
// its target.
std::string NotDoneReason(const RunRecord& run);

// The run's last line, on standard error and in the log, matching the exit
// code: "dbupgrade: done: both databases are current" or "dbupgrade: NOT
// done: " and why.
std::string VerdictLine(const RunRecord& run);

#endif

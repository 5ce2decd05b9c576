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
    const char* notRunReason = nullptr;
    // Why the fresh object did not open the file, when that kept the
    // ladder from running.
    std::string reopenFailure;
    ArbitrageLadderOutcome outcome;
};

// One line per database.
std::string MainSummaryLine(const LadderDatabase& database, const MainSummary& summary);
std::string ArbitrageSummaryLine(const LadderDatabase& database, const ArbitrageSummary& summary,
                                 const char* mainFileName);

#endif

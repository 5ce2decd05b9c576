#include "driver/summary.h"

#include <cstdio>

#include "ladder/result_codes.h"
#include "ladder/sql_text.h"

#if defined(_WIN32)
#include <io.h>
#define STDERR_IS_TERMINAL() (_isatty(_fileno(stderr)) != 0)
#else
#include <unistd.h>
#define STDERR_IS_TERMINAL() (isatty(fileno(stderr)) != 0)
#endif

namespace {

using namespace result_code;

std::string Quoted(const std::string& statement) {
    // Long statements are cut for the summary only; they are sent whole.
    const std::size_t kShown = 160;
    if (statement.size() <= kShown) return "\"" + statement + "\"";
    return "\"" + statement.substr(0, GbkPrefixLength(statement, kShown)) + "...\"";
}

std::string Counted(int count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string RefusedCounts(const LadderDatabase& database) {
    std::string text =
        Counted(database.stepsRun, "step run", "steps run") + ", " +
        Counted(database.refusedStatements, "statement refused", "statements refused");
    if (database.refusedInConversions > 0)
        text += " (" + std::to_string(database.refusedInConversions) +
                " of them inside data conversions, the first " +
                Quoted(database.firstRefusedInConversion) + ")";
    return text;
}

std::string Stopped(const LadderDatabase& database) {
    return std::string("stopped at step ") + std::to_string(database.stopStep) + ": " +
           FailureCause(database.stopCode) + " (code " + std::to_string(database.stopCode) +
           "); nothing of that step was kept";
}

}  // namespace

std::string OpenFailureReason(const FileOpening& opening) {
    if (opening.isFolder) return "it is a folder";
    switch (Primary(opening.openResult)) {
        case kNotADatabase: return "it is not a database";
        case kDamaged: return "it is damaged";
        case kCannotOpen:
        case kReadOnly: return "no permission to open it (or to create it here)";
        case kBusy: return "it is in use by another program";
        default: return "the library refused it (code " + std::to_string(opening.openResult) + ")";
    }
}

bool StandardErrorIsTerminal() { return STDERR_IS_TERMINAL(); }

void ShowProgress(const LadderDatabase& database, int step) {
    std::fflush(stdout);
    std::fprintf(stderr, "\r%s: step %d, %d of %d   ", database.fileName, step,
                 database.stepsRun + 1, database.stepsToRun);
    std::fflush(stderr);
}

void ClearProgress() {
    std::fprintf(stderr, "\r%60s\r", "");
    std::fflush(stderr);
}

std::string MainSummaryLine(const LadderDatabase& database, const MainSummary& summary) {
    std::string line = std::string(database.fileName) + ": ";
    if (!summary.opening.opened)
        return line + "did not open (" + OpenFailureReason(summary.opening) + "); no step ran, " +
               Counted(database.refusedStatements, "statement refused", "statements refused");
    if (!summary.opening.existed) line += "created; ";
    line += "version " + std::to_string(summary.startVersion) + " -> ";
    if (summary.outcome.current && summary.startVersion > kMainTargetVersion)
        return line + std::to_string(summary.startVersion) + " (newer than this release), " +
               RefusedCounts(database);
    if (summary.outcome.current)
        return line + std::to_string(kMainTargetVersion) + ", " + RefusedCounts(database);
    int resume = ResumeVersion(database);
    line += std::to_string(resume) + ", " + RefusedCounts(database);
    if (database.stopped) line += "; " + Stopped(database);
    line += "; version " + std::to_string(kMainTargetVersion) +
            " not saved; the next run resumes at step " + std::to_string(resume);
    return line;
}

std::string ArbitrageSummaryLine(const LadderDatabase& database, const ArbitrageSummary& summary,
                                 const char* mainFileName) {
    std::string line = std::string(database.fileName) + ": ";
    if (!summary.opening.opened)
        return line + "did not open (" + OpenFailureReason(summary.opening) + "); not upgraded";
    if (!summary.opening.existed) line += "created; ";
    if (!summary.ran)
        return line + "not upgraded: " + (summary.notRunReason ? summary.notRunReason : "") +
               (summary.reopenFailure.empty() ? std::string()
                                              : " (" + summary.reopenFailure + ")") +
               (database.stopped ? "; " + Stopped(database) : std::string());
    const ArbitrageLadderOutcome& outcome = summary.outcome;
    line += "version " + std::to_string(outcome.startVersion) + " -> ";
    if (outcome.stamped || outcome.startVersion > kArbitrageTargetVersion) {
        int version = outcome.stamped ? kArbitrageTargetVersion : outcome.startVersion;
        return line + std::to_string(version) + ", " + RefusedCounts(database);
    }
    int resume = ResumeVersion(database);
    line += std::to_string(resume) + ", " + RefusedCounts(database);
    if (outcome.combinationsUnreadable)
        return line + "; waits at step " + std::to_string(kCombinationCopyStep) +
               ": the combinations in " + mainFileName + " could not be read";
    if (outcome.waitsForMain)
        return line + "; waits at step " + std::to_string(kCombinationCopyStep) + " until " +
               mainFileName + " is current";
    if (database.stopped) line += "; " + Stopped(database);
    line += "; version " + std::to_string(kArbitrageTargetVersion) +
            " not saved; the next run resumes at step " + std::to_string(resume);
    return line;
}

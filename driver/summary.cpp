#include "driver/summary.h"

#include <cstdio>

#include "ladder/output.h"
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
    if (database.interrupted) return InterruptedText(database) + "; nothing of that step was kept";
    return "stopped " + StopText(database) + "; nothing of that step was kept";
}

}  // namespace

int ResumeStep(const LadderDatabase& database) {
    int resume = ResumeVersion(database);
    return resume > database.storedVersion ? resume : database.storedVersion;
}

std::string ResumeWords(const LadderDatabase& database) {
    int resume = ResumeStep(database);
    if (resume < 0) return "the next run starts from the version stored in the file";
    return "the next run resumes at step " + std::to_string(resume);
}

std::string InterruptedText(const LadderDatabase& database) {
    std::string where = database.stopStep >= 0 ? "at step " + std::to_string(database.stopStep) +
                                                     " of " + database.fileName
                                               : std::string("before ") + database.fileName;
    return "interrupted " + where + ": run again to resume";
}

std::string StopText(const LadderDatabase& database) {
    std::string where = database.stopStep >= 0 ? "at step " + std::to_string(database.stopStep)
                                               : std::string("before its first step");
    std::string cause = FailureCause(database.stopCode) + std::string(" (code ") +
                        std::to_string(database.stopCode) + ")";
    if (!database.versionNotSaved) return where + ": " + cause;
    // A stamp that succeeded without moving the record has no code to tell.
    if (database.stopCode == 0) cause = "the version record did not change (a trigger, or no row)";
    return where + ": the version record of the file cannot be saved: " + cause;
}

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
    ShowProgressLine(std::string(database.fileName) + ": step " + std::to_string(step) + ", " +
                     std::to_string(database.stepsRun + 1) + " of " +
                     std::to_string(database.stepsToRun) + "   ");
}

void ClearProgress() { ClearProgressLine(); }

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
    int resume = ResumeStep(database);
    line += std::to_string(resume) + ", " + RefusedCounts(database);
    if (database.stopped)
        line += "; " + Stopped(database);
    else if (summary.startVersion > kMainTargetVersion)
        line += "; the starting version " + std::to_string(summary.startVersion) +
                " is above this release's, so no step ran";
    line +=
        "; version " + std::to_string(kMainTargetVersion) + " not saved; " + ResumeWords(database);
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
    int resume = ResumeStep(database);
    line += std::to_string(resume) + ", " + RefusedCounts(database);
    if (outcome.combinationsUnreadable)
        return line + "; waits at step " + std::to_string(kCombinationCopyStep) +
               ": the combinations in " + mainFileName + " could not be read";
    if (outcome.waitsForMain)
        return line + "; waits at step " + std::to_string(kCombinationCopyStep) + " until " +
               mainFileName + " is current";
    if (database.stopped) line += "; " + Stopped(database);
    line += "; version " + std::to_string(kArbitrageTargetVersion) + " not saved; " +
            ResumeWords(database);
    return line;
}

namespace {

std::string StopReason(const LadderDatabase& database) {
    if (database.interrupted) return InterruptedText(database);
    std::string cause = database.versionNotSaved ? std::string("its version record cannot be saved")
                                                 : std::string(FailureCause(database.stopCode));
    std::string where = database.stopStep >= 0 ? " at step " + std::to_string(database.stopStep)
                                               : std::string(" before its first step");
    return std::string(database.fileName) + " stopped" + where + " (" + cause +
           "); mend that and run again: it resumes there";
}

}  // namespace

std::string NotDoneReason(const LadderRun& run, const MainSummary& main,
                          const ArbitrageSummary& arbitrage) {
    if (run.main.stopped) return StopReason(run.main);
    if (run.arbitrage.stopped) return StopReason(run.arbitrage);
    if (!main.opening.opened)
        return std::string(run.main.fileName) + " did not open (" +
               OpenFailureReason(main.opening) + ")";
    if (!main.outcome.current)
        return std::string(run.main.fileName) + " is left at version " +
               std::to_string(ResumeStep(run.main)) + "; run again without a starting version";
    if (!arbitrage.opening.opened || (!arbitrage.ran && arbitrage.reopenFailure.size()))
        return std::string(run.arbitrage.fileName) + " did not open";
    if (arbitrage.outcome.combinationsUnreadable)
        return std::string(run.arbitrage.fileName) + " waits at step " +
               std::to_string(kCombinationCopyStep) + ": the combinations in " + run.main.fileName +
               " could not be read; run again";
    return std::string(run.arbitrage.fileName) + " is left at version " +
           std::to_string(ResumeStep(run.arbitrage)) + "; run again";
}

std::string VerdictLine(int exitCode, const std::string& notDoneBecause, int refusedStatements) {
    if (exitCode != 0) return "dbupgrade: NOT done: " + notDoneBecause;
    std::string line = "dbupgrade: done: both databases are current";
    if (refusedStatements > 0)
        line += " (" + Counted(refusedStatements, "statement", "statements") +
                " refused for what " + (refusedStatements == 1 ? "it asks" : "they ask") +
                ": normal when a column or table exists already)";
    return line;
}

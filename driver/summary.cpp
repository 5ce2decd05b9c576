#include "driver/summary.h"

#include <cstdio>

#include "driver/run_plan.h"
#include "ladder/result_codes.h"
#include "ladder/sql_text.h"
#include "text/output.h"
#include "text/tool_text.h"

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

std::string Counted(int count, Msg one, Msg many) {
    return Say(count == 1 ? one : many, {std::to_string(count)});
}

std::string RefusedCounts(const LadderDatabase& database) {
    std::string text = Counted(database.stepsRun, Msg::SummaryStepRun, Msg::SummaryStepsRun) +
                       Say(Msg::ListSeparator) +
                       Counted(database.refusedStatements, Msg::SummaryStatementRefused,
                               Msg::SummaryStatementsRefused);
    if (database.refusedInConversions > 0)
        text += Say(Msg::SummaryInConversions, {std::to_string(database.refusedInConversions),
                                                Quoted(database.firstRefusedInConversion)});
    return text;
}

std::string Stopped(const LadderDatabase& database) {
    std::string what = database.interrupted ? InterruptedText(database)
                                            : Say(Msg::SummaryStopped, {StopText(database)});
    return what + Say(Msg::ClauseSeparator) + Say(Msg::NothingKept);
}

std::string Clause(const std::string& text) { return Say(Msg::ClauseSeparator) + text; }

}  // namespace

int ResumeStep(const LadderDatabase& database) {
    int resume = ResumeVersion(database);
    return resume > database.storedVersion ? resume : database.storedVersion;
}

std::string ResumeWords(const LadderDatabase& database) {
    int resume = ResumeStep(database);
    if (resume < 0) return Say(Msg::ResumesFromStored);
    return Say(Msg::ResumesAtStep, {std::to_string(resume)});
}

std::string InterruptedText(const LadderDatabase& database) {
    if (database.stopStep < 0) return Say(Msg::InterruptedBefore, {database.fileName});
    return Say(Msg::Interrupted, {std::to_string(database.stopStep), database.fileName});
}

std::string StopWhere(const LadderDatabase& database) {
    return database.stopStep >= 0 ? Say(Msg::AtStep, {std::to_string(database.stopStep)})
                                  : Say(Msg::BeforeFirstStep);
}

std::string StopText(const LadderDatabase& database) {
    std::string cause = CauseAndCode(database.stopCode);
    if (!database.versionNotSaved) return Say(Msg::WhereAndCause, {StopWhere(database), cause});
    // A stamp that succeeded without moving the record has no code to tell.
    if (database.stopCode == 0) cause = Say(Msg::StampChangedNothing);
    return Say(Msg::VersionNotSavedCause, {StopWhere(database), cause});
}

std::string OpenFailureReason(const FileOpening& opening) {
    if (opening.isFolder) return Say(Msg::OpenFolder);
    switch (Primary(opening.openResult)) {
        case kNotADatabase: return Say(Msg::OpenNotADatabase);
        case kDamaged: return Say(Msg::OpenDamaged);
        case kCannotOpen:
        case kReadOnly: return Say(Msg::OpenNoPermission);
        case kBusy: return Say(Msg::OpenInUse);
        default: return Say(Msg::OpenRefused, {std::to_string(opening.openResult)});
    }
}

bool StandardErrorIsTerminal() { return STDERR_IS_TERMINAL(); }

void ShowProgress(const LadderDatabase& database, int step) {
    ShowProgressLine(Say(Msg::Progress, {database.fileName, std::to_string(step),
                                         std::to_string(database.stepsRun + 1),
                                         std::to_string(database.stepsToRun)}) +
                     "   ");
}

void ClearProgress() { ClearProgressLine(); }

namespace {

std::string FileStart(const LadderDatabase& database, const FileOpening& opening) {
    std::string line = Say(Msg::WhereAndCause, {database.fileName, ""});
    if (opening.opened && !opening.existed) line += Say(Msg::SummaryCreated);
    return line;
}

std::string Versions(int from, int to) {
    return Say(Msg::SummaryVersions, {std::to_string(from), std::to_string(to)});
}

std::string NotSaved(const LadderDatabase& database, int target) {
    return Clause(Say(Msg::SummaryNotSaved, {std::to_string(target)})) +
           Clause(ResumeWords(database));
}

}  // namespace

std::string MainSummaryLine(const LadderDatabase& database, const MainSummary& summary) {
    std::string line = FileStart(database, summary.opening);
    if (!summary.opening.opened)
        return line + Say(Msg::SummaryDidNotOpenNoStep,
                          {OpenFailureReason(summary.opening),
                           Counted(database.refusedStatements, Msg::SummaryStatementRefused,
                                   Msg::SummaryStatementsRefused)});
    const std::string counts = Say(Msg::ListSeparator) + RefusedCounts(database);
    if (summary.outcome.current && summary.startVersion > kMainTargetVersion)
        return line + Versions(summary.startVersion, summary.startVersion) +
               Say(Msg::SummaryNewer) + counts;
    if (summary.outcome.current)
        return line + Versions(summary.startVersion, kMainTargetVersion) + counts;
    line += Versions(summary.startVersion, ResumeStep(database)) + counts;
    if (database.stopped)
        line += Clause(Stopped(database));
    else if (summary.startVersion > kMainTargetVersion)
        line += Clause(Say(Msg::SummaryStartAbove, {std::to_string(summary.startVersion)}));
    return line + NotSaved(database, kMainTargetVersion);
}

std::string ArbitrageSummaryLine(const LadderDatabase& database, const ArbitrageSummary& summary,
                                 const char* mainFileName) {
    std::string line = FileStart(database, summary.opening);
    if (!summary.opening.opened)
        return line + Say(Msg::SummaryDidNotOpen, {OpenFailureReason(summary.opening)});
    if (!summary.ran)
        return line + Say(Msg::SummaryNotUpgraded, {summary.notRunReason}) +
               (summary.reopenFailure.empty() ? std::string()
                                              : Say(Msg::InParentheses, {summary.reopenFailure})) +
               (database.stopped ? Clause(Stopped(database)) : std::string());
    const ArbitrageLadderOutcome& outcome = summary.outcome;
    const std::string counts = Say(Msg::ListSeparator) + RefusedCounts(database);
    if (outcome.stamped || outcome.startVersion > kArbitrageTargetVersion) {
        int version = outcome.stamped ? kArbitrageTargetVersion : outcome.startVersion;
        return line + Versions(outcome.startVersion, version) + counts;
    }
    line += Versions(outcome.startVersion, ResumeStep(database)) + counts;
    const std::string copyStep = std::to_string(kCombinationCopyStep);
    if (outcome.combinationsUnreadable)
        return line + Clause(Say(Msg::SummaryCombinationsUnreadable, {copyStep, mainFileName}));
    if (outcome.waitsForMain)
        return line + Clause(Say(Msg::SummaryWaitsForMain, {copyStep, mainFileName}));
    if (database.stopped) line += Clause(Stopped(database));
    return line + NotSaved(database, kArbitrageTargetVersion);
}

namespace {

std::string StopReason(const LadderDatabase& database) {
    if (database.interrupted) return InterruptedText(database);
    std::string cause = database.versionNotSaved ? Say(Msg::NotDoneVersionRecord)
                                                 : std::string(FailureCause(database.stopCode));
    return Say(Msg::NotDoneStopped, {database.fileName, StopWhere(database), cause});
}

}  // namespace

std::string NotDoneReason(const LadderRun& run, const MainSummary& main,
                          const ArbitrageSummary& arbitrage) {
    if (run.main.stopped) return StopReason(run.main);
    if (run.arbitrage.stopped) return StopReason(run.arbitrage);
    if (!main.opening.opened)
        return Say(Msg::NotDoneDidNotOpen, {run.main.fileName, OpenFailureReason(main.opening)});
    if (!main.outcome.current)
        return Say(Msg::NotDoneLeftAt, {run.main.fileName, std::to_string(ResumeStep(run.main))});
    if (!arbitrage.opening.opened || (!arbitrage.ran && !arbitrage.reopenFailure.empty()))
        return Say(Msg::NotDoneArbitrageDidNotOpen, {run.arbitrage.fileName});
    if (!arbitrage.ran)
        return Say(Msg::NotDoneArbitrageNotRun, {run.arbitrage.fileName, arbitrage.notRunReason});
    if (arbitrage.outcome.combinationsUnreadable)
        return Say(
            Msg::NotDoneCombinationsUnreadable,
            {run.arbitrage.fileName, std::to_string(kCombinationCopyStep), run.main.fileName});
    return Say(Msg::NotDoneArbitrageLeftAt,
               {run.arbitrage.fileName, std::to_string(ResumeStep(run.arbitrage))});
}

std::string VerdictLine(int exitCode, const std::string& notDoneBecause, int refusedStatements) {
    if (exitCode != 0) return Say(Msg::VerdictNotDone, {notDoneBecause});
    if (refusedStatements == 0) return Say(Msg::VerdictDone);
    if (refusedStatements == 1) return Say(Msg::VerdictDoneOneRefused);
    return Say(Msg::VerdictDoneManyRefused, {std::to_string(refusedStatements)});
}

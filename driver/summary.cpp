/*
 * Turns the outcome of a run into text: the progress line, the lines on stops and waits, one
 * summary line per file and the closing verdict. The two summary builders begin with FileStart,
 * test the outcome's states in a fixed order and append clauses made by shared helpers such as
 * RefusedCounts, Stopped and NotSaved. VerdictLine takes its decision from ExitCodeOf and asks
 * NotDoneReason for words only when that is not kExitOk. Nothing is stored here, so each line is
 * only as complete as the record passed in; RunUpgrade closes the files and notes leftover
 * journals before it asks for the verdict.
 */
#include "driver/summary.h"

#include <cstdio>

#include "driver/exit_code.h"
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

// A statement of 160 bytes is still shown whole; from 161 on it is cut and ends in "...". GBK
// characters can take two bytes, so the cut length comes from GbkPrefixLength instead of being a
// flat 160, which could split a character.
std::string Quoted(const std::string& statement) {
    // Long statements are cut for the summary only; they are sent whole.
    const std::size_t kShown = 160;
    if (statement.size() <= kShown) return "\"" + statement + "\"";
    return "\"" + statement.substr(0, GbkPrefixLength(statement, kShown)) + "...\"";
}

// Only a count of exactly 1 takes the singular message, so 0 reads as a plural.
std::string Counted(int count, Msg one, Msg many) {
    return Say(count == 1 ? one : many, {std::to_string(count)});
}

std::string RefusedCounts(const FileOutcome& outcome) {
    std::string text = Counted(outcome.stepsRun, Msg::SummaryStepRun, Msg::SummaryStepsRun) +
                       Say(Msg::ListSeparator) +
                       Counted(outcome.refusedStatements, Msg::SummaryStatementRefused,
                               Msg::SummaryStatementsRefused);
    // The quoted statement exists only when a conversion had a refusal, so a count of 0 leaves the
    // whole clause out.
    if (outcome.refusedInConversions > 0)
        text += Say(Msg::SummaryInConversions, {std::to_string(outcome.refusedInConversions),
                                                Quoted(outcome.firstRefusedInConversion)});
    return text;
}

// A negative `resume` stands for no known step and gets the general wording. Zero is a real step
// number.
std::string ResumeWords(int resume) {
    if (resume < 0) return Say(Msg::ResumesFromStored);
    return Say(Msg::ResumesAtStep, {std::to_string(resume)});
}

std::string InterruptedText(const FileOutcome& outcome) {
    // A ladder interrupted before its first step carries step -1, as ArbitrageStaysOut sets it,
    // and then has no step number to name.
    if (outcome.stop.step < 0) return Say(Msg::InterruptedBefore, {outcome.fileName});
    return Say(Msg::Interrupted, {std::to_string(outcome.stop.step), outcome.fileName});
}

std::string StopWhere(const LadderStop& stop) {
    return stop.step >= 0 ? Say(Msg::AtStep, {std::to_string(stop.step)})
                          : Say(Msg::BeforeFirstStep);
}

// "at step 150: the disk is full (code 13)", or "at step 150: the version
// record of the file cannot be saved: ...".
std::string StopText(const LadderStop& stop) {
    std::string cause = CauseAndCode(stop.code);
    // For other causes the code explains the stop by itself. A version record that was not saved
    // needs its own sentence around the code, since the step's statements were not what failed.
    if (stop.cause != StopCause::VersionNotSaved)
        return Say(Msg::WhereAndCause, {StopWhere(stop), cause});
    // A stamp that succeeded without moving the record has no code to tell.
    if (stop.code == 0) cause = Say(Msg::StampChangedNothing);
    return Say(Msg::VersionNotSavedCause, {StopWhere(stop), cause});
}

std::string Stopped(const FileOutcome& outcome) {
    std::string what = outcome.state == OutcomeState::Interrupted
                           ? InterruptedText(outcome)
                           : Say(Msg::SummaryStopped, {StopText(outcome.stop)});
    return what + Say(Msg::ClauseSeparator) + Say(Msg::NothingKept);
}

std::string Clause(const std::string& text) { return Say(Msg::ClauseSeparator) + text; }

}  // namespace

std::string OpenFailureReason(const FileOpening& opening) {
    // Tested before the result code, because a folder gets its own wording whatever code the open
    // returned.
    if (opening.isFolder) return Say(Msg::OpenFolder);
    // The cases compare the primary code only, while the default prints the full `openResult`, so
    // an unlisted failure keeps its detail.
    switch (Primary(opening.openResult)) {
        case kNotADatabase: return Say(Msg::OpenNotADatabase);
        case kDamaged: return Say(Msg::OpenDamaged);
        case kCannotOpen:
        case kReadOnly: return Say(Msg::OpenNoPermission);
        case kBusy: return Say(Msg::OpenInUse);
        default: return Say(Msg::OpenRefused, {std::to_string(opening.openResult)});
    }
}

// UpgradePhases installs ShowProgress only when this is true; ShowProgress does not test for a
// terminal itself.
bool StandardErrorIsTerminal() { return STDERR_IS_TERMINAL(); }

void ShowProgress(const LadderDatabase& database, int step) {
    // The step under way counts as one beyond those already run: with 4 of 10 run, it shows as 5
    // of 10. The trailing spaces cover the end of a slightly longer line shown before.
    ShowProgressLine(Say(Msg::Progress, {database.fileName, std::to_string(step),
                                         std::to_string(database.stepsRun + 1),
                                         std::to_string(database.stepsToRun)}) +
                     "   ");
}

void ClearProgress() { ClearProgressLine(); }

namespace {

std::string FileStart(const FileOutcome& outcome) {
    // The empty cause leaves just the file name and its separator, so the summary lines share
    // their punctuation with the other messages.
    std::string line = Say(Msg::WhereAndCause, {outcome.fileName, ""});
    // Both tests are needed: a missing file that could not be made has `existed` false too, but
    // was not created.
    if (outcome.opening.opened && !outcome.opening.existed) line += Say(Msg::SummaryCreated);
    return line;
}

std::string Versions(int from, int to) {
    return Say(Msg::SummaryVersions, {std::to_string(from), std::to_string(to)});
}

std::string NotSaved(const FileOutcome& outcome) {
    return Clause(Say(Msg::SummaryNotSaved, {std::to_string(outcome.targetVersion)})) +
           Clause(ResumeWords(outcome.endVersion));
}

}  // namespace

// Outcomes other than Interrupted and Stopped give an empty string, which ReportTheRun takes as
// nothing to print.
std::string StopLine(const FileOutcome& outcome) {
    if (outcome.state == OutcomeState::Interrupted) return "dbupgrade: " + InterruptedText(outcome);
    if (outcome.state != OutcomeState::Stopped) return std::string();
    // A ladder that never ran sends its step again; one that ran resumes
    // where its last stamp holds.
    std::string resume = outcome.ran ? ResumeWords(outcome.endVersion) : Say(Msg::SendsStepAgain);
    return "dbupgrade: " + Say(outcome.stop.cause == StopCause::VersionNotSaved
                                   ? Msg::StoppedForVersion
                                   : Msg::FailedUnderneath,
                               {outcome.fileName, StopText(outcome.stop), resume});
}

std::string WaitLine(const FileOutcome& arbitrage, const char* mainFileName) {
    if (arbitrage.wait != WaitReason::ForMain &&
        arbitrage.wait != WaitReason::CombinationsUnreadable)
        return std::string();
    // A file at version N has step N next, so the last step that waits is one below the target
    // version.
    return "dbupgrade: " + Say(arbitrage.wait == WaitReason::CombinationsUnreadable
                                   ? Msg::StepsWaitReadable
                                   : Msg::StepsWait,
                               {arbitrage.fileName, std::to_string(kCombinationCopyStep),
                                std::to_string(kArbitrageTargetVersion - 1), mainFileName});
}

std::string MainSummaryLine(const FileOutcome& main) {
    std::string line = FileStart(main);
    if (!main.opening.opened)
        return line + Say(Msg::SummaryDidNotOpenNoStep,
                          {OpenFailureReason(main.opening),
                           Counted(main.refusedStatements, Msg::SummaryStatementRefused,
                                   Msg::SummaryStatementsRefused)});
    const std::string counts = Say(Msg::ListSeparator) + RefusedCounts(main);
    // A newer file is shown with its own version on both sides. With a start of 60 and a target of
    // 50 the line reads 60 to 60, not a step down to 50. This must come before the plain Current
    // case, which would match as well.
    if (main.state == OutcomeState::Current && main.startVersion > main.targetVersion)
        return line + Versions(main.startVersion, main.startVersion) + Say(Msg::SummaryNewer) +
               counts;
    if (main.state == OutcomeState::Current)
        return line + Versions(main.startVersion, main.targetVersion) + counts;
    line += Versions(main.startVersion, main.endVersion) + counts;
    // A stop and a start above the target are told apart here, but both lines end with the unsaved
    // target and the place to resume.
    if (IsStopped(main))
        line += Clause(Stopped(main));
    else if (main.wait == WaitReason::StartAboveTarget)
        line += Clause(Say(Msg::SummaryStartAbove, {std::to_string(main.startVersion)}));
    return line + NotSaved(main);
}

std::string ArbitrageSummaryLine(const FileOutcome& arbitrage, const char* mainFileName) {
    std::string line = FileStart(arbitrage);
    if (!arbitrage.opening.opened)
        return line + Say(Msg::SummaryDidNotOpen, {OpenFailureReason(arbitrage.opening)});
    // Without a ladder run there are no versions or counts to give, only the reason. A failed
    // second open adds its detail in parentheses, and an interrupt adds its stop clause.
    if (!arbitrage.ran)
        return line + Say(Msg::SummaryNotUpgraded, {arbitrage.notRunReason}) +
               (arbitrage.reopenFailure.empty()
                    ? std::string()
                    : Say(Msg::InParentheses, {arbitrage.reopenFailure})) +
               (IsStopped(arbitrage) ? Clause(Stopped(arbitrage)) : std::string());
    const std::string counts = Say(Msg::ListSeparator) + RefusedCounts(arbitrage);
    // A file newer than this release keeps its version.
    if (arbitrage.state == OutcomeState::Current ||
        arbitrage.startVersion > arbitrage.targetVersion) {
        // Takes the higher of the two versions: 45 against a target of 40 gives 45 to 45, while 20
        // against 40 gives 20 to 40.
        int version = arbitrage.startVersion > arbitrage.targetVersion ? arbitrage.startVersion
                                                                       : arbitrage.targetVersion;
        return line + Versions(arbitrage.startVersion, version) + counts;
    }
    line += Versions(arbitrage.startVersion, arbitrage.endVersion) + counts;
    const std::string copyStep = std::to_string(kCombinationCopyStep);
    // Both waits return early with the step and the file they wait for, in place of the NotSaved
    // clauses that end the other unfinished cases.
    if (arbitrage.wait == WaitReason::CombinationsUnreadable)
        return line + Clause(Say(Msg::SummaryCombinationsUnreadable, {copyStep, mainFileName}));
    if (arbitrage.wait == WaitReason::ForMain)
        return line + Clause(Say(Msg::SummaryWaitsForMain, {copyStep, mainFileName}));
    if (IsStopped(arbitrage)) line += Clause(Stopped(arbitrage));
    return line + NotSaved(arbitrage);
}

namespace {

std::string StopReason(const FileOutcome& outcome) {
    if (outcome.state == OutcomeState::Interrupted) return InterruptedText(outcome);
    // Shorter than StopText: the verdict gives the cause without its code, and a version record
    // that was not saved gets a fixed phrase whatever the code.
    std::string cause = outcome.stop.cause == StopCause::VersionNotSaved
                            ? Say(Msg::NotDoneVersionRecord)
                            : std::string(FailureCause(outcome.stop.code));
    return Say(Msg::NotDoneStopped, {outcome.fileName, StopWhere(outcome.stop), cause});
}

}  // namespace

// The first match wins, so the order ranks the reasons: refusal, stops, leftover journals, then
// the main file before the arbitrage file. Call it only for a run that is not done, because the
// last return names the arbitrage file without testing anything.
std::string NotDoneReason(const RunRecord& run) {
    const FileOutcome& main = run.main;
    const FileOutcome& arbitrage = run.arbitrage;
    if (run.refused) return run.refusedBecause;
    if (IsStopped(main)) return StopReason(main);
    if (IsStopped(arbitrage)) return StopReason(arbitrage);
    // `journalLeft` is set only on files that count as current, so the state tests below would
    // pass over such a file and the fallback could blame the wrong thing.
    for (const FileOutcome* file : {&main, &arbitrage})
        if (file->journalLeft) return Say(Msg::NotDoneJournalLeft, {file->fileName});
    if (!main.opening.opened)
        return Say(Msg::NotDoneDidNotOpen, {main.fileName, OpenFailureReason(main.opening)});
    if (main.state != OutcomeState::Current)
        return Say(Msg::NotDoneLeftAt, {main.fileName, std::to_string(main.endVersion)});
    // A failed second open also has `ran` false, so it must be caught before the general test for
    // a ladder that did not run.
    if (!arbitrage.opening.opened || (!arbitrage.ran && !arbitrage.reopenFailure.empty()))
        return Say(Msg::NotDoneArbitrageDidNotOpen, {arbitrage.fileName});
    if (!arbitrage.ran)
        return Say(Msg::NotDoneArbitrageNotRun, {arbitrage.fileName, arbitrage.notRunReason});
    if (arbitrage.wait == WaitReason::CombinationsUnreadable)
        return Say(Msg::NotDoneCombinationsUnreadable,
                   {arbitrage.fileName, std::to_string(kCombinationCopyStep), main.fileName});
    return Say(Msg::NotDoneArbitrageLeftAt,
               {arbitrage.fileName, std::to_string(arbitrage.endVersion)});
}

std::string VerdictLine(const RunRecord& run) {
    // Testing the exit code itself keeps the last line and the process result from disagreeing.
    if (ExitCodeOf(run) != kExitOk) return Say(Msg::VerdictNotDone, {NotDoneReason(run)});
    // Refused statements do not turn a finished run into a failed one; they only change the
    // wording. One in the main file and none in the other gives the singular message, two and one
    // give "3".
    int refused = run.main.refusedStatements + run.arbitrage.refusedStatements;
    if (refused == 0) return Say(Msg::VerdictDone);
    if (refused == 1) return Say(Msg::VerdictDoneOneRefused);
    return Say(Msg::VerdictDoneManyRefused, {std::to_string(refused)});
}

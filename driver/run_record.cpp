/*
 * Turns what a ladder left in its database object, how the file opened and what the ladder
 * reported into the outcome record of one file. The three public functions start from the same
 * base record, whose end version is the resume point, then choose a state. A stop recorded in the
 * database outranks every other state, so these functions must be called once the ladder's
 * counters and stop are final. Nothing here writes to a database.
 */
#include "driver/run_record.h"

namespace {

// Where the next run starts: never below what the file holds, even after a
// run given a lower starting version; -1 when the stored version could not
// be read.
int ResumeStep(const LadderDatabase& database) {
    int resume = ResumeVersion(database);
    // The larger of the two wins: a resume version of 120 on a file that stores 140 gives 140.
    return resume > database.storedVersion ? resume : database.storedVersion;
}

// Leaves `ran` false, the start version 0 and the wait reason None; callers set what applies to
// them.
FileOutcome Counted(const LadderDatabase& database, const FileOpening& opening, int target) {
    FileOutcome outcome;
    outcome.fileName = database.fileName;
    outcome.opening = opening;
    outcome.targetVersion = target;
    outcome.endVersion = ResumeStep(database);
    outcome.stop = database.stop;
    outcome.stepsRun = database.stepsRun;
    outcome.refusedStatements = database.refusedStatements;
    outcome.refusedInConversions = database.refusedInConversions;
    outcome.firstRefusedInConversion = database.firstRefusedInConversion;
    return outcome;
}

// Meaningful only after Stopped() has been checked, since any cause but Interrupted, even none,
// comes out as Stopped.
OutcomeState StateOfStop(const LadderStop& stop) {
    return stop.cause == StopCause::Interrupted ? OutcomeState::Interrupted : OutcomeState::Stopped;
}

}  // namespace

FileOutcome MainOutcomeOf(const LadderDatabase& database, const FileOpening& opening,
                          int startVersion, const MainLadderOutcome& ladder) {
    FileOutcome outcome = Counted(database, opening, kMainTargetVersion);
    outcome.ran = true;
    outcome.startVersion = startVersion;
    if (database.Stopped()) {
        outcome.state = StateOfStop(database.stop);
    } else if (!opening.opened) {
        outcome.state = OutcomeState::DidNotOpen;
    } else if (ladder.current) {
        outcome.state = OutcomeState::Current;
        // A start above the target is kept as the end version, so the record never reports a newer
        // file as lowered to the target.
        outcome.endVersion = startVersion > kMainTargetVersion ? startVersion : kMainTargetVersion;
    } else {
        outcome.state = OutcomeState::Waiting;
        outcome.wait = startVersion > kMainTargetVersion ? WaitReason::StartAboveTarget
                                                         : WaitReason::VersionHeldBack;
    }
    return outcome;
}

FileOutcome ArbitrageOutcomeOf(const LadderDatabase& database, const FileOpening& opening,
                               const ArbitrageLadderOutcome& ladder) {
    FileOutcome outcome = Counted(database, opening, kArbitrageTargetVersion);
    outcome.ran = true;
    outcome.startVersion = ladder.startVersion;
    // Set before the state is chosen, so a file that is then stopped keeps its wait reason.
    // Unreadable combinations win when both flags are set.
    if (ladder.combinationsUnreadable)
        outcome.wait = WaitReason::CombinationsUnreadable;
    else if (ladder.waitsForMain)
        outcome.wait = WaitReason::ForMain;
    const bool current = ladder.stamped || ladder.startVersion > kArbitrageTargetVersion;
    if (database.Stopped()) {
        outcome.state = StateOfStop(database.stop);
    } else if (!opening.opened) {
        outcome.state = OutcomeState::DidNotOpen;
    } else if (current) {
        outcome.state = OutcomeState::Current;
        outcome.endVersion = ladder.stamped ? kArbitrageTargetVersion : ladder.startVersion;
    } else {
        outcome.state = OutcomeState::Waiting;
        // Fills in a reason only when neither flag above gave one.
        if (outcome.wait == WaitReason::None) outcome.wait = WaitReason::VersionHeldBack;
    }
    return outcome;
}

FileOutcome ArbitrageNotRun(const LadderDatabase& database, const FileOpening& opening,
                            OutcomeState state, const std::string& reason) {
    FileOutcome outcome = Counted(database, opening, kArbitrageTargetVersion);
    outcome.state = database.Stopped() ? StateOfStop(database.stop) : state;
    // Tests the state asked for, not the one chosen: a stopped file that was to wait still carries
    // NotRun.
    if (state == OutcomeState::Waiting) outcome.wait = WaitReason::NotRun;
    // A file that did not open at the start says so before it says it waits.
    if (!opening.opened && outcome.state == OutcomeState::Waiting)
        outcome.state = OutcomeState::DidNotOpen;
    outcome.notRunReason = reason;
    return outcome;
}

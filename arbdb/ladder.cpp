#include "arbdb/ladder.h"

#include <vector>

#include "arbdb/steps.h"
#include "ladder/runner.h"
#include "ladder/sql_text.h"
#include "ladder/unit.h"

namespace {

// A failed statement of these steps leaves the version unstamped, so that the
// next run repeats the ladder. They land together, so that the decision is
// taken over all of them at once.
const int kLastStampGuardingStep = 3;

const char* const kStampFormat = "update verInfo set ver=%d where idx=0;";
const char* const kCreateVersionTable =
    "create table verInfo(idx integer PRIMARY KEY,ver integer);";
const char* const kInsertVersionRow = "insert into verInfo values(0,0);";

// Returns the starting version: the stored one, or 0 when the record had to
// be created or repaired.
int ReadOrCreateVersion(LadderDatabase& database) {
    ArbitrageVersionRecord record = ReadArbitrageVersionRecord(database);
    if (database.Stopped() || record.hasRow) return record.version;
    if (!record.tableFound) {
        if (RunStatement(database, kCreateVersionTable, Message::M9))
            RunStatement(database, kInsertVersionRow, Message::M8);
        return 0;
    }
    // The table is there but row 0 is not: put it back so that the stamp can
    // record the version.
    RunStatement(database, kInsertVersionRow, Message::M8);
    return 0;
}

std::vector<StepUnit> PendingUnits(int startVersion) {
    std::vector<StepUnit> units;
    StepRange steps = ArbitrageSteps();
    for (std::size_t i = 0; i < steps.count; ++i) {
        const Step* step = &steps.steps[i];
        if (startVersion > step->number) continue;
        bool guarding = step->number <= kLastStampGuardingStep;
        if (guarding && !units.empty() && units.back().back()->number <= kLastStampGuardingStep)
            units.back().push_back(step);
        else
            units.push_back(StepUnit{step});
    }
    return units;
}

// The version record says where the next run goes on: the steps below the
// copy have landed (one by one, unstamped, where the engine refused their
// transactions).
void WaitAtCombinationCopy(LadderDatabase& database, bool stampAllowed) {
    if (stampAllowed && !database.stampsHeld && !database.Stopped() &&
        SendQuietly(database, FormatSql(kStampFormat, kCombinationCopyStep)) == 0)
        database.savedVersion = kCombinationCopyStep;
    database.stepsToRun = database.stepsRun;
}

}  // namespace

const char* const kArbitrageVersionQuery = "select ver from verInfo where idx=0;";

std::vector<const Step*> ArbitrageStepsInRunOrder() {
    std::vector<const Step*> steps;
    StepRange range = ArbitrageSteps();
    for (std::size_t i = 0; i < range.count; ++i) steps.push_back(&range.steps[i]);
    return steps;
}

ArbitrageVersionRecord ReadArbitrageVersionRecord(LadderDatabase& database) {
    ArbitrageVersionRecord record;
    database.versionQuery = kArbitrageVersionQuery;
    Rows rows = LadderQuery(database, database.handle, kArbitrageVersionQuery);
    record.tableFound = static_cast<bool>(rows);
    if (rows && !rows->IsEof()) {
        record.hasRow = true;
        record.version = rows->GetInt(0);
    }
    return record;
}

ArbitrageLadderOutcome RunArbitrageLadder(LadderRun& run, bool mainCurrent) {
    LadderDatabase& database = run.arbitrage;
    ArbitrageLadderOutcome outcome;
    outcome.startVersion = ReadOrCreateVersion(database);
    int startVersion = outcome.startVersion;
    database.storedVersion = startVersion;

    std::vector<StepUnit> units = PendingUnits(startVersion);
    database.stepsToRun = CountSteps(units);
    bool stampAllowed = true;
    for (std::size_t i = 0; i < units.size() && !database.Stopped(); ++i) {
        const StepUnit& unit = units[i];
        bool copyStep = unit.front()->number == kCombinationCopyStep;
        if (copyStep && !mainCurrent) {
            outcome.waitsForMain = true;
            WaitAtCombinationCopy(database, stampAllowed);
            return outcome;
        }
        int next = i + 1 < units.size() ? units[i + 1].front()->number : kArbitrageTargetVersion;
        bool guards = unit.front()->number <= kLastStampGuardingStep;
        RunStepUnit(run, database, unit, kStampFormat, next, guards, stampAllowed);
        if (database.sourceUnreadable) {
            // The copy was undone as a whole.
            outcome.waitsForMain = true;
            outcome.combinationsUnreadable = true;
            database.sourceUnreadable = false;
            --database.stepsRun;
            WaitAtCombinationCopy(database, stampAllowed);
            return outcome;
        }
    }

    // A database newer than this release keeps its version.
    if (stampAllowed && startVersion <= kArbitrageTargetVersion) {
        std::string stamp = FormatSql(kStampFormat, kArbitrageTargetVersion);
        if (database.Stopped() || database.stampsHeld) {
            // Work that did not land must not be stamped as done.
            ReportFailure(Message::M7, stamp.c_str());
        } else {
            if (RunStatement(database, stamp, Message::M7))
                database.savedVersion = kArbitrageTargetVersion;
        }
    }
    // The last step's own stamp, read back before it committed, counts even
    // when the repeated one above was refused.
    outcome.stamped = !database.Stopped() && database.savedVersion == kArbitrageTargetVersion;
    return outcome;
}

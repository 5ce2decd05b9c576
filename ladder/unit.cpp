#include "ladder/unit.h"

#include "ladder/runner.h"
#include "ladder/sql_text.h"
#include "ladder/transaction.h"

namespace {

LadderDatabase& OtherDatabase(LadderRun& run, const LadderDatabase& database) {
    return &database == &run.main ? run.arbitrage : run.main;
}

}  // namespace

bool RunStepUnit(LadderRun& run, LadderDatabase& database, const StepUnit& unit,
                 const char* stampFormat, int nextVersion, bool rowsGuardStamp,
                 bool& stampAllowed) {
    if (database.Stopped() || unit.empty()) return false;
    LadderDatabase& other = OtherDatabase(run, database);
    const bool otherWasStopped = other.Stopped();
    const int otherRefusedBefore = other.refusedStatements;
    database.currentStep = unit.front()->number;
    database.sourceUnreadable = false;
    bool inTransaction = BeginStepTransaction(database);

    bool allSucceeded = true;
    for (const Step* step : unit) {
        database.currentStep = step->number;
        if (StopIfRequested(database) || database.sourceUnreadable) break;
        if (run.progress) run.progress(database, step->number);
        if (!RunStep(*step, run, database)) allSucceeded = false;
        ++database.stepsRun;
        // Rows of a main step that go to the arbitrage database belong to
        // the main step: when that file fails, the main step does not land
        // either, so the next run sends them again.
        if (other.Stopped() && !otherWasStopped) {
            StopDatabase(database, other.stop.code);
            // The other file has no step of its own running: name the step
            // whose row it refused.
            if (other.stop.step < 0) other.stop.step = unit.front()->number;
        }
    }
    // A refused row of this ladder is printed among this ladder's lines, so
    // it is counted with this ladder, whichever file it went to.
    database.refusedStatements += other.refusedStatements - otherRefusedBefore;
    other.refusedStatements = otherRefusedBefore;
    if (rowsGuardStamp && !allSucceeded) stampAllowed = false;

    if (inTransaction)
        EndStepTransaction(database,
                           stampAllowed ? FormatSql(stampFormat, nextVersion) : std::string(),
                           nextVersion);
    // The next run resumes at the unit, not at the step inside it.
    if (database.Stopped()) database.stop.step = unit.front()->number;
    database.currentStep = -1;
    return allSucceeded;
}

int CountSteps(const std::vector<StepUnit>& units) {
    int count = 0;
    for (const StepUnit& unit : units) count += static_cast<int>(unit.size());
    return count;
}

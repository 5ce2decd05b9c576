#include "maindb/ladder.h"

#include "ladder/runner.h"
#include "ladder/sql_text.h"
#include "ladder/unit.h"
#include "maindb/steps.h"
#include "text/output.h"

namespace {

const char* const kStampFormat = "update verinfo set dbversion=%d;";
// A version table without its row gets the row from the first stamp.
const char* const kFirstStampFormat = "insert into verinfo(dbversion,productver) values(%d,'');";

// Steps 120 and 119 land together: a stamp between them would either repeat
// 120 or skip 119 on the next run.
bool JoinsPreviousUnit(const Step& step, const StepUnit& previous) {
    return step.number == 119 && !previous.empty() && previous.back()->number == 120;
}

std::vector<StepUnit> PendingUnits(int startVersion) {
    std::vector<StepUnit> units;
    for (const Step* step : MainStepsInRunOrder()) {
        if (startVersion > step->number) continue;
        if (!units.empty() && JoinsPreviousUnit(*step, units.back()))
            units.back().push_back(step);
        else
            units.push_back(StepUnit{step});
    }
    return units;
}

// A stored version V means that steps V and above are still to run.
int LowestStep(const StepUnit& unit) {
    int lowest = unit.front()->number;
    for (const Step* step : unit)
        if (step->number < lowest) lowest = step->number;
    return lowest;
}

// Once the first stamp has put the missing row in, the later ones update it.
// (A refused first stamp stops the ladder with its step undone.)
void NoteFirstStamp(LadderDatabase& database, int version) {
    if (database.versionRowMissing && database.savedVersion == version)
        database.versionRowMissing = false;
}

}  // namespace

const char* const kMainVersionQuery = "select dbversion,productver from verinfo;";

MainVersionRecord ReadMainVersionRecord(LadderDatabase& database) {
    MainVersionRecord record;
    database.versionQuery = kMainVersionQuery;
    Rows rows = LadderQuery(database, database.handle, kMainVersionQuery);
    record.tableFound = static_cast<bool>(rows);
    if (rows && !rows->IsEof()) {
        record.hasRow = true;
        record.version = rows->GetInt(0);
        record.productVersion = ColumnText(rows.get(), 1);
    }
    // A record that could not be read says nothing of where the file stands.
    database.storedVersion = !rows && database.Stopped() ? -1 : record.version;
    database.versionRowMissing = record.tableFound && !record.hasRow;
    return record;
}

std::vector<const Step*> MainStepsInRunOrder() {
    std::vector<const Step*> steps;
    for (StepRange range : {MainSteps031To080(), MainSteps081To140(), MainSteps141To186()})
        for (std::size_t i = 0; i < range.count; ++i) steps.push_back(&range.steps[i]);
    return steps;
}

MainLadderOutcome RunMainLadder(int startVersion, LadderRun& run, PauseFn pause) {
    PrintOut("软件正在操作,请勿关闭!\n");
    LadderDatabase& database = run.main;
    std::vector<StepUnit> units = PendingUnits(startVersion);
    database.stepsToRun = CountSteps(units);

    MainLadderOutcome outcome;
    bool stampAllowed = true;
    for (std::size_t i = 0; i < units.size() && !database.Stopped(); ++i) {
        int next = i + 1 < units.size() ? LowestStep(units[i + 1]) : kMainTargetVersion;
        RunStepUnit(run, database, units[i],
                    database.versionRowMissing ? kFirstStampFormat : kStampFormat, next, false,
                    stampAllowed);
        NoteFirstStamp(database, next);
    }

    // A database newer than this release keeps its version.
    if (startVersion <= kMainTargetVersion) {
        // Work that did not land must not be stamped as done.
        bool saved = !database.Stopped() && !database.stampsHeld &&
                     SendQuietly(database, FormatSql(database.versionRowMissing ? kFirstStampFormat
                                                                                : kStampFormat,
                                                     kMainTargetVersion)) == 0;
        if (saved)
            database.savedVersion = kMainTargetVersion;
        else
            PrintOut("Save db version fail.");
    }
    // What the file holds, whatever the starting version said: a start above
    // this release runs no step and leaves an older file as old as it was.
    outcome.current = !database.Stopped() && ResumeVersion(database) >= kMainTargetVersion;
    PrintOut("Execute Finished!");
    if (pause) pause(2000);
    return outcome;
}

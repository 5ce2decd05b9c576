/*
 * Carries out the rows of a step one after another. RunStep looks for a stop request, then RunRow
 * either calls a conversion or builds the statement text and sends it to the row's database. The
 * stop states held in the run decide whether the next row still goes out.
 */
#include "ladder/step.h"

#include "ladder/runner.h"
#include "ladder/sql_text.h"
#include "ladder/stop_request.h"

namespace {

std::string ColumnInsert(const ColumnRow& c) {
    return FormatSql(
        "insert into LISTCOLUMNS values(NULL,%d,'%s',%d,%d,'%s',%d,%d,%d,%d,%d,%d,%d);", c.listId,
        c.name, c.textColour, c.backColour, c.font, c.fontSize, c.width, c.idx, c.visible,
        c.alignment, c.fontWeight, c.value12);
}

}  // namespace

bool StopIfRequested(LadderDatabase& database) {
    // A stop already recorded keeps its cause and code; the request does not overwrite it.
    if (database.Stopped() || !StopRequested()) return database.Stopped();
    database.stop = LadderStop{StopCause::Interrupted, database.currentStep, 0};
    return true;
}

LadderDatabase& TargetDatabase(Target target, LadderRun& run) {
    return target == Target::Main ? run.main : run.arbitrage;
}

std::string RowStatement(const Row& row) {
    switch (row.kind) {
        case RowKind::Statement: return row.statement;
        case RowKind::Column: return ColumnInsert(row.column);
        case RowKind::Conversion: return std::string();
    }
    return std::string();
}

bool RunRow(const Row& row, LadderRun& run) {
    if (row.kind == RowKind::Conversion) {
        // Conversions return nothing, so this row counts as succeeded here; what was refused shows
        // only in the run state.
        row.convert(run);
        return true;
    }
    return RunStatement(TargetDatabase(row.target, run), RowStatement(row), row.onFailure);
}

bool RunStep(const Step& step, LadderRun& run, LadderDatabase& owner) {
    // Only a database that fails during this step ends it, or a copy that
    // cannot read its source (the step is then undone as a whole).
    const bool mainWasStopped = run.main.Stopped();
    const bool arbitrageWasStopped = run.arbitrage.Stopped();
    bool allSucceeded = true;
    for (const Row& row : step.rows) {
        if (StopIfRequested(owner)) break;
        // A refused statement alone does not end the step; the rows after it still run.
        if (!RunRow(row, run)) allSucceeded = false;
        if ((run.main.Stopped() && !mainWasStopped) ||
            (run.arbitrage.Stopped() && !arbitrageWasStopped) || run.main.sourceUnreadable ||
            run.arbitrage.sourceUnreadable)
            break;
    }
    return allSucceeded;
}

PendingSteps StepsFrom(const std::vector<const Step*>& steps, int startVersion) {
    PendingSteps pending;
    for (const Step* step : steps) {
        // A step numbered the same as the start version is still pending: from 5, steps 4, 5 and 7
        // give count 2, lowest 5, highest 7.
        if (startVersion > step->number) continue;
        if (pending.count == 0 || step->number < pending.lowest) pending.lowest = step->number;
        if (pending.count == 0 || step->number > pending.highest) pending.highest = step->number;
        ++pending.count;
    }
    return pending;
}

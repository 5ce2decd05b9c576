#include "arbdb/ladder.h"

#include "arbdb/steps.h"
#include "ladder/runner.h"
#include "ladder/sql_text.h"

namespace {

// A failed statement of these steps leaves the version unstamped, so that the
// next run repeats the ladder.
const int kLastStampGuardingStep = 3;

const char* const kCreateVersionTable =
    "create table verInfo(idx integer PRIMARY KEY,ver integer);";
const char* const kInsertVersionRow = "insert into verInfo values(0,0);";

// Returns the starting version: the stored one, or 0 when the record had to
// be created or repaired.
int ReadOrCreateVersion(Database* database) {
    RecordSet* rows = nullptr;
    int result = database ? database->Query("select ver from verInfo where idx=0;", &rows) : 1;
    if (result != 0 || !rows) {
        if (rows) rows->Release();
        if (RunStatement(database, kCreateVersionTable, Message::M9))
            RunStatement(database, kInsertVersionRow, Message::M8);
        return 0;
    }
    if (rows->IsEof()) {
        // The table is there but row 0 is not: put it back so that the stamp
        // can record the version.
        rows->Release();
        RunStatement(database, kInsertVersionRow, Message::M8);
        return 0;
    }
    int version = rows->GetInt(0);
    rows->Release();
    return version;
}

}  // namespace

void RunArbitrageLadder(const DatabaseHandles& handles) {
    bool stampAllowed = true;
    int startVersion = ReadOrCreateVersion(handles.arbitrage);

    StepRange steps = ArbitrageSteps();
    for (std::size_t i = 0; i < steps.count; ++i) {
        const Step& step = steps.steps[i];
        if (startVersion > step.number) continue;
        bool allSucceeded = RunStep(step, handles);
        if (!allSucceeded && step.number <= kLastStampGuardingStep) stampAllowed = false;
    }

    // A database newer than this release keeps its version.
    if (stampAllowed && startVersion <= kArbitrageTargetVersion) {
        std::string stamp =
            FormatSql("update verInfo set ver=%d where idx=0;", kArbitrageTargetVersion);
        RunStatement(handles.arbitrage, stamp, Message::M7);
    }
}

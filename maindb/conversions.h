// The main database's data conversions, called from rows of the step tables.
#ifndef MAINDB_CONVERSIONS_H
#define MAINDB_CONVERSIONS_H

#include "ladder/step.h"

// Step 92: moves list 117's two new trigger columns in front of its order
// price column.
void InsertList117TriggerColumns(LadderRun& run);

// Step 145, row 2: adds ArbitrageInstrumentInfo.ticknum with the add-tick of
// ensure-order batch 1 as its default.
void AddTickNumColumn(LadderRun& run);

// Step 145, row 4: adds ArbitrageInstrumentInfo.slip with system setting 58 as
// its default.
void AddSlipColumn(LadderRun& run);

// Step 145, row 9: strategy settings onto their combinations, each
// combination's slippage from its legs, and its order type.
void TransferArbitrageSettings(LadderRun& run);

// Step 175, row 3: every entry of the moved-aside combination list into group
// 0 of the new one.
void RegroupCombinationList(LadderRun& run);

#endif

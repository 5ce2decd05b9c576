// The arbitrage database's data conversions, called from rows of the step
// tables.
#ifndef ARBDB_CONVERSIONS_H
#define ARBDB_CONVERSIONS_H

#include "ladder/step.h"

// Step 23: two ArOrderLegInfo rows per arbitrage order.
void ConvertLegRecords(LadderRun& run);

// Step 25: each order's status message becomes the numeric OrderStatus.
void ConvertOrderStatus(LadderRun& run);

// Step 28: the moved-aside grid-strategy orders into the rebuilt table, one
// order per instrument.
void ConvertGridStrategyOrders(LadderRun& run);

// Step 32, row 4: the combination tables of the main database copied into the
// arbitrage database.
void CopyCombinationTables(LadderRun& run);

// Step 32, row 29: each combination's settings written into its orders and
// leg records.
void ApplyCombinationSettingsToOrders(LadderRun& run);

#endif

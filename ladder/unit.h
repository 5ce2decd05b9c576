// Running a ladder's steps as units that land whole.
#ifndef LADDER_UNIT_H
#define LADDER_UNIT_H

#include <string>
#include <vector>

#include "ladder/run_state.h"
#include "ladder/step.h"

// Steps that must land together, in run order.
using StepUnit = std::vector<const Step*>;

// Runs the steps of `unit` on `database` in one transaction and, when the
// transaction holds and `stampAllowed` is still true after the rows, moves
// the version record to `nextVersion` with `stampFormat` just before the
// commit. When
// `rowsGuardStamp` is set, a refused statement of the unit clears
// `stampAllowed` for the rest of the run. A database failure underneath any
// row, on either database, stops `database` and rolls the unit back.
// Returns true when every statement of the unit succeeded.
bool RunStepUnit(LadderRun& run, LadderDatabase& database, const StepUnit& unit,
                 const char* stampFormat, int nextVersion, bool rowsGuardStamp, bool& stampAllowed);

// How many steps `units` hold.
int CountSteps(const std::vector<StepUnit>& units);

#endif

// The arbitrage ladder's step tables.
#ifndef ARBDB_STEPS_H
#define ARBDB_STEPS_H

#include "ladder/step.h"

// Steps 0 to 35 in ascending order.
StepRange ArbitrageSteps();

#endif

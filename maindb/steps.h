// The main ladder's step tables, one range per file.
#ifndef MAINDB_STEPS_H
#define MAINDB_STEPS_H

#include <string>

#include "ladder/step.h"

StepRange MainSteps031To080();
StepRange MainSteps081To140();
StepRange MainSteps141To186();

// Step 61 row 2: the V2 order board settings group, formatted at run time.
std::string ConfigItem13Statement();

#endif

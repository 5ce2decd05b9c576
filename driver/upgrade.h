// The tool's run sequence.
#ifndef DRIVER_UPGRADE_H
#define DRIVER_UPGRADE_H

#include <string>

#include "db/velmodb.h"
#include "driver/arguments.h"
#include "driver/exit_code.h"
#include "maindb/ladder.h"

// Runs the whole upgrade with the given factory: opens both databases, runs
// the main ladder from `startVersion` (or the stored version when
// `hasStartVersion` is false), then the arbitrage ladder. Returns the exit
// code.
// Unless `withRestorePoint` is false, the files it changes are first copied
// into a restore point (restore/restore_point.h).
int RunUpgrade(CreateVelmoDBFn factory, bool hasStartVersion, int startVersion, PauseFn pause,
               bool withRestorePoint = true);

// The usage text that --help, -h and /? print on standard output.
void PrintUsage();

// The entry point's work: argument check (a help or version request prints
// its text and touches nothing), library load, RunUpgrade.
int UpgradeMain(int argc, char** argv, PauseFn pause);

#endif

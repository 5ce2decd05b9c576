// How each database file stands before anything is written, and what a run
// would do to it: the one reading that --check, the space estimate and the
// run itself share, so that they can never disagree.
#ifndef DRIVER_RUN_PLAN_H
#define DRIVER_RUN_PLAN_H

#include <string>

#include "db/velmodb.h"
#include "driver/space_check.h"
#include "ladder/file_look.h"
#include "restore/restore_point.h"

// What the tool says when there is no velmodb.dat: it was started elsewhere.
std::string WrongFolderLine();

// The files a run with `work` before it changes: the main database when its
// steps run; the arbitrage database when it is created, when its steps run,
// or when main steps that alter it run. A file that did not open is not
// changed.
UpgradePlan PlanUpgrade(const UpgradeWork& work, const PlannedFile& main,
                        const PlannedFile& arbitrage, bool mainOpened, bool arbitrageOpened);

// The steps a run has before it, from the main ladder's starting version and
// the arbitrage file's stored version, and the sizes the space estimate
// needs, the tables the steps copy read through each look's object. A file
// that will not be worked on has no steps.
UpgradeWork PendingWork(const FileLook& main, int mainStartVersion, const FileLook& arbitrage);

// What a run has before it: its steps, the files it changes, and the space
// it would lack (empty text: enough). The run and --check both ask this.
struct RunOutlook {
    UpgradeWork work;
    UpgradePlan plan;
    SpaceShortage shortage;
};
RunOutlook PlanRun(const FileLook& main, int mainStartVersion, const FileLook& arbitrage,
                   long long combinationRows, bool withRestorePoint);

#endif

// Whether the disk holds what an upgrade needs at its peak.
#ifndef DRIVER_SPACE_CHECK_H
#define DRIVER_SPACE_CHECK_H

#include <string>

#include "ladder/step.h"

// The work a run has before it, as the files stand.
struct UpgradeWork {
    long long mainBytes = 0;
    long long arbitrageBytes = 0;
    PendingSteps mainSteps;
    PendingSteps arbitrageSteps;
};

// About how many bytes the upgrade adds to the folder's file system at its
// peak: the growth of both files and their journals.
long long SpaceNeeded(const UpgradeWork& work);

// "the upgrade needs about N MB, M MB are free" when the free bytes are
// fewer than the need; empty when they suffice or cannot be told (-1).
std::string SpaceShortage(const UpgradeWork& work, long long freeBytes);

#endif

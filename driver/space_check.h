// Whether the disks hold what an upgrade needs at its peak.
#ifndef DRIVER_SPACE_CHECK_H
#define DRIVER_SPACE_CHECK_H

#include <string>

#include "db/velmodb.h"
#include "files/file_system.h"
#include "ladder/step.h"

// The work a run has before it, as the files stand.
struct UpgradeWork {
    // Bytes in the files' pages in use (UsedBytesOf): the upgrade's growth
    // follows its data, and free pages only take some of it in.
    long long mainBytes = 0;
    long long arbitrageBytes = 0;
    PendingSteps mainSteps;
    PendingSteps arbitrageSteps;
    // Rows of the main database's combination tables, which arbitrage step
    // 32 copies into the arbitrage file.
    long long combinationRows = 0;
    // What the restore point's copies add to the folder (RestorePointBytes).
    long long restorePointBytes = 0;
};

// The rows of the main database's combination tables (0 for a table it
// cannot count).
long long CombinationRowsOf(Database* main);

// About how many bytes the upgrade adds to the folder's file system at its
// peak: the growth of both files and their journals (no restore point, no
// temporary files).
long long SpaceNeeded(const UpgradeWork& work);

// About how many bytes the engine's temporary files take at the peak: the
// sorts of the indexes that the arbitrage steps make and step 32's
// temporary tables.
long long TemporarySpaceNeeded(const UpgradeWork& work);

// The folder that the engine puts its temporary files in.
std::string TemporaryFolder();

// What is short, when anything is: `place` names what drives the need (a
// database file, or the temporary folder), `text` says "the upgrade needs
// about N MB, M MB are free" and `advice` what to do. Empty `text`: the
// space suffices (or cannot be told).
struct SpaceShortage {
    std::string place;
    std::string text;
    std::string advice;
    bool restorePointOnly = false;  // the upgrade alone would fit
};

// Compares the needs with the free space of the current folder's file
// system and, when the temporary folder is on another one, of that.
SpaceShortage FindSpaceShortage(const UpgradeWork& work);

#endif

// Whether the disks hold what an upgrade needs at its peak.
#ifndef DRIVER_SPACE_CHECK_H
#define DRIVER_SPACE_CHECK_H

#include <string>
#include <vector>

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
    // The bytes of the tables that the pending steps copy, in each file, once
    // for every step that copies one (MeasureCopies).
    long long mainCopiedBytes = 0;
    long long arbitrageCopiedBytes = 0;
};

// A table that a step copies whole, by the name it has before the run.
struct TableCopy {
    Target target;
    std::string table;
};

// The tables that the steps from `startVersion` on copy, read from their
// statements, once for each step that copies one: a table made from
// another (CREATE TABLE x AS SELECT ... FROM t), rows inserted from a select
// (INSERT INTO x SELECT ... FROM t), and a table renamed away and made again
// under its name in one step, whose rows the step then carries over (by a
// statement or a conversion). Every copy keeps its source, so each adds its
// size to the file.
std::vector<TableCopy> TablesCopied(const std::vector<const Step*>& steps, int startVersion);

// About how many bytes a table's rows take in its file: the bytes of its
// values as the engine reads them back, and a few bytes a row and a column
// for the record around them. 0 for a table that is not there or cannot be
// read.
long long TableBytesOf(Database* database, const std::string& table);

// Fills in what the copies of both ladders' pending steps add, read through
// the object of each file (null: nothing read from that file): a copy takes
// at most the file's pages in use.
void MeasureCopies(UpgradeWork& work, Database* main, int mainStartVersion, Database* arbitrage,
                   int arbitrageStartVersion);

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

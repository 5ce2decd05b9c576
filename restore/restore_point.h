// The restore point: the trader's files as they were before an upgrade,
// copied byte for byte into dbupgrade-restore/ beside them, with a manifest
// that names each copy's size, SHA-256 and version (or "absent" for a file
// the upgrade created). The manifest is written last, so a restore point
// without one does not exist; a finished upgrade adds the digests of the
// files it left, so that going back can tell whether the terminal has
// written to them since.
#ifndef RESTORE_RESTORE_POINT_H
#define RESTORE_RESTORE_POINT_H

#include <string>
#include <vector>

#include "files/durable_file.h"

extern const char* const kRestoreFolder;
extern const char* const kRestoreManifest;
// There while a restore is under way: written before the first file is
// replaced and removed after the last, so that the next --restore knows it
// has one to finish.
extern const char* const kRestoreMarker;

struct RestoreFile {
    std::string name;     // as in the current folder: "velmodb.dat"
    bool absent = false;  // the upgrade created it
    int version = 0;      // the version its upgrade started from
    FileDigest copy;      // of the copy (unless absent)
    bool upgraded = false;
    FileDigest result;  // of the file the finished upgrade left
};

struct RestorePoint {
    std::string made;  // local time, ISO 8601 with the offset
    std::string tool;  // the tool's version line
    int mainTarget = 0;
    int arbitrageTarget = 0;
    std::vector<RestoreFile> files;
};

std::string ManifestText(const RestorePoint& point);
// False when the text is not a whole manifest.
bool ParseManifest(const std::string& text, RestorePoint& point);

enum class RestorePointFound { None, Whole, Unreadable };
RestorePointFound ReadRestorePoint(RestorePoint& point);

// Replaces the manifest as one rename: a cut leaves the old one or the new.
bool WriteManifest(const RestorePoint& point, std::string& error);

// Where a copy lives in the restore folder, and its name while it is being
// written.
std::string CopyPath(const std::string& name);
std::string PartialPath(const std::string& name);

// One database file as a run is about to upgrade it.
struct PlannedFile {
    const char* name = "";
    bool exists = false;   // before the run
    bool changes = false;  // the run will write or create it
    int version = 0;       // the version its ladder starts from
};

struct UpgradePlan {
    std::vector<PlannedFile> files;
    int mainTarget = 0;
    int arbitrageTarget = 0;
};

// Whether the restore point in the folder is the one this run must keep: it
// was made for this release's upgrade, which did not finish, it covers
// every file the run changes, and those lie between its versions and the
// target. The copy then stays the state before the upgrade.
bool KeepsRestorePoint(const UpgradePlan& plan);

// The bytes that the restore point for `plan` adds to the folder's file
// system: none when the one there is kept.
long long RestorePointBytes(const UpgradePlan& plan);

// Makes the restore point for `plan` (or keeps the one there), while the
// run's objects hold both files locked. Each copy is written under a
// partial name, synced, read back against the digest of what was read, and
// renamed into place; the manifest comes last. False, with the reason, when
// it cannot be made; the folder's databases are untouched either way.
// `kept` tells which it was.
bool MakeRestorePoint(const UpgradePlan& plan, bool& kept, std::string& error);

// After a finished upgrade: the digests of the files it left.
bool RecordUpgradeResult(std::string& error);

// The run's part, between the check before writing and the first
// statement: makes or keeps the restore point for `plan` when `wanted` and
// the run changes a file, saying on standard error (and so in the log) what
// it did, or that the run goes without one. False, said with what to do,
// when it cannot be made: the run is then refused with nothing changed.
// `made` tells whether the run has a restore point to record its result in.
bool PrepareRestorePoint(const UpgradePlan& plan, bool wanted, bool& made);

// At the end of a finished upgrade that has a restore point.
void FinishRestorePoint();

// A plain run refuses while a restore is unfinished (the files may be half
// put back); true, said on standard error, then.
bool RestoreUnfinished();

// One plain-ASCII line for --check: whether there is a restore point, from
// which versions, when it was made and its size.
std::string RestorePointLine();

#endif

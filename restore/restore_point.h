// The restore point: the trader's files as they were before an upgrade,
// copied byte for byte into dbupgrade-restore/ beside them, with a manifest
// that names each copy's size, SHA-256 and version (or "absent" for a file
// the upgrade created). The manifest is written last, so a restore point
// without one does not exist.
//
// A restore point is trusted by content. While its upgrade goes on (or was
// killed, which leaves no word) it is unfinished: any run that resumes the
// upgrade carries on under it, and nothing ever replaces it. Each run under
// it that ends records the digests of the files it left; once one ends with
// both files current (or --restore has put the copies back) the point is
// finished, and it stands for the files only while they are exactly its
// copies or exactly what was recorded. When the terminal has written since,
// the next upgrade makes a new one of the files as they are then, so that
// --restore always goes back to the state right before the latest upgrade.
#ifndef RESTORE_RESTORE_POINT_H
#define RESTORE_RESTORE_POINT_H

#include <string>
#include <vector>

#include "files/durable_file.h"
#include "ladder/run_state.h"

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
    int leftVersion = 0;  // what the last run that ended under the point
    FileDigest left;      // left (with a record of `upgraded` or `left`)
};

// What the manifest records of the last run that ended under the point.
enum class RestoreRecord {
    None,        // none has ended: the upgrade goes on, or was killed
    Unfinished,  // the last one ended short of the target ("left" lines)
    Finished,    // the last one ended with the files current ("upgraded")
    AsCopied,    // the files are the copies again: --restore put them back,
                 // or a run under the point changed nothing ("files as
                 // copied")
};

struct RestorePoint {
    std::string made;  // local time, ISO 8601 with the offset
    std::string tool;  // the tool's version line
    int mainTarget = 0;
    int arbitrageTarget = 0;
    // Where the copies are: 1 under the files' own names, 2 under the names
    // with ".2". A new point goes into the slot the old one does not use, so
    // that the old copies stay whole until the new manifest replaces the old.
    int slot = 1;
    std::vector<RestoreFile> files;
    RestoreRecord record = RestoreRecord::None;
};

// Whether the point stands for the files only by their content.
bool IsFinished(const RestorePoint& point);

std::string ManifestText(const RestorePoint& point);
// False when the text is not a manifest exactly as the tool writes one.
bool ParseManifest(const std::string& text, RestorePoint& point);

enum class RestorePointFound { None, Whole, Damaged };
RestorePointFound ReadRestorePoint(RestorePoint& point);

// Replaces the manifest as one rename: a cut leaves the old one or the new.
bool WriteManifest(const RestorePoint& point, std::string& error);

// Where the copy of the file `name` of `point` lives.
std::string CopyPath(const RestorePoint& point, const std::string& name);

// Empty when the copy of `file` is there as the manifest says (a plain file
// of its size; its digest is --restore's to check), else why not.
std::string WhyCopyNotThere(const RestorePoint& point, const RestoreFile& file);

// The highest version an upgrade under `point` can leave `name` at: its
// target, or this release's when that is higher.
int HighestVersionUnder(const RestorePoint& point, const std::string& name);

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

// What a run with `plan` before it does with the restore point. The run
// and --check both ask this, so that --check says what the run will do.
enum class RestorePointChoice {
    NotNeeded,  // the run changes no file: the one there stays as it is
    Keep,       // the one there holds the files as before this upgrade
    Make,       // there is none, or a finished one that the files no longer
                // are: a new one of the files as they are now
    Refuse,     // a damaged one, or an unfinished one that the files cannot
                // have come from: the run changes nothing
};
struct RestorePointDecision {
    RestorePointChoice choice = RestorePointChoice::NotNeeded;
    RestorePointFound found = RestorePointFound::None;
    RestorePoint point;  // the one there, when whole
    std::string why;     // Refuse: why, and what to do
};
RestorePointDecision DecideRestorePoint(const UpgradePlan& plan);

// The bytes that the restore point for `plan` adds to the folder's file
// system: none unless a new one is made.
long long RestorePointBytes(const UpgradePlan& plan);

// The restore point a run works under, from its start to its end.
struct RestorePointUse {
    bool under = false;  // it records at its end what it left
    UpgradePlan plan;
    RestorePoint kept;  // the point as the run found it, when it kept one
};

// The run's part, between the check before writing and the first
// statement, while the run's objects hold both files locked: makes or keeps
// the restore point for `plan` when `wanted` and the run changes a file,
// saying on standard error (and so in the log) what it did, or that the run
// goes without one. Without `wanted` the run still carries on under a point
// that it would keep. False, said with what to do, when it cannot be made
// or kept: the run is then refused with nothing changed.
bool PrepareRestorePoint(const UpgradePlan& plan, bool wanted, RestorePointUse& use);

// At the end of a run: records in the point it worked under the digests of
// the files it left, and whether it `endedCurrent`. A run that changed no
// file leaves the point standing for the files by their content, as they
// were before it.
void FinishRestorePoint(const RestorePointUse& use, const LadderRun& run, bool endedCurrent);

// A plain run refuses while a restore is unfinished (the files may be half
// put back); true, said on standard error, then.
bool RestoreUnfinished();

// One plain-ASCII line for --check: whether there is a restore point, from
// which versions, when it was made and its size, and, when a run would be
// refused for it, why.
std::string RestorePointLine(const RestorePointDecision& decision);

#endif

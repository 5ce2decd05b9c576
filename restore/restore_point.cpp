#include "restore/restore_point.h"

#include <cstdio>
#include <sstream>

#include "arbdb/ladder.h"
#include "files/file_system.h"
#include "files/run_log.h"
#include "maindb/ladder.h"
#include "text/output.h"
#include "text/tool_text.h"
#include "text/version.h"

const char* const kRestoreFolder = "dbupgrade-restore";
const char* const kRestoreManifest = "dbupgrade-restore/manifest.txt";
const char* const kRestoreMarker = "dbupgrade-restore/restoring";

namespace {

const char* const kManifestTitle = "dbupgrade restore point";
const char* const kPartialManifest = "dbupgrade-restore/manifest.txt.partial";

std::string DigestText(const FileDigest& digest) {
    return "size " + std::to_string(digest.size) + " sha256 " + digest.sha256;
}

bool ReadDigest(std::istringstream& in, FileDigest& digest) {
    std::string sizeWord, shaWord;
    if (!(in >> sizeWord >> digest.size >> shaWord >> digest.sha256)) return false;
    return sizeWord == "size" && shaWord == "sha256" && digest.size >= 0 &&
           digest.sha256.size() == 64 &&
           digest.sha256.find_first_not_of("0123456789abcdef") == std::string::npos;
}

RestoreFile* FileNamed(RestorePoint& point, const std::string& name) {
    for (RestoreFile& file : point.files)
        if (file.name == name) return &file;
    return nullptr;
}

int TargetOf(const RestorePoint& point, std::size_t index) {
    return index == 0 ? point.mainTarget : point.arbitrageTarget;
}

bool SameDigest(const FileDigest& a, const FileDigest& b) {
    return a.size == b.size && a.sha256 == b.sha256;
}

// Copies one file into the restore folder: written under its partial name,
// synced, read back and compared with what was read from the database, and
// only then renamed to the copy's name.
bool CopyOne(const std::string& name, FileDigest& digest, std::string& error) {
    std::string partial = PartialPath(name);
    FileDigest readBack;
    std::string ignored;
    if (!CopySynced(name, partial, digest, error) || !DigestFile(partial, readBack, error)) {
        RemoveIfThere(partial, ignored);
        return false;
    }
    if (!SameDigest(digest, readBack)) {
        error = Say(Msg::ReadBackFailed, {partial});
        RemoveIfThere(partial, ignored);
        return false;
    }
    return RenameReplacing(partial, CopyPath(name), error);
}

std::string Megabytes(long long bytes) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / (1024.0 * 1024.0));
    return text;
}

}  // namespace

std::string CopyPath(const std::string& name) { return std::string(kRestoreFolder) + "/" + name; }

std::string PartialPath(const std::string& name) { return CopyPath(name) + ".partial"; }

std::string ManifestText(const RestorePoint& point) {
    std::string text = std::string(kManifestTitle) + "\n";
    text += "made " + point.made + "\n";
    text += "tool " + point.tool + "\n";
    text += "targets " + std::to_string(point.mainTarget) + " " +
            std::to_string(point.arbitrageTarget) + "\n";
    for (const RestoreFile& file : point.files) {
        if (file.absent)
            text += "absent " + file.name + "\n";
        else
            text += "copy " + file.name + " version " + std::to_string(file.version) + " " +
                    DigestText(file.copy) + "\n";
    }
    for (const RestoreFile& file : point.files)
        if (file.upgraded) text += "upgraded " + file.name + " " + DigestText(file.result) + "\n";
    return text + "end\n";
}

bool ParseManifest(const std::string& text, RestorePoint& point) {
    point = RestorePoint();
    std::istringstream lines(text);
    std::string line;
    if (!std::getline(lines, line) || line != kManifestTitle) return false;
    bool ended = false, hasTargets = false;
    while (std::getline(lines, line)) {
        if (ended) return false;
        std::istringstream in(line);
        std::string word, name;
        in >> word;
        if (word == "end") {
            ended = true;
        } else if (word == "made" || word == "tool") {
            (word == "made" ? point.made : point.tool) = line.substr(word.size() + 1);
        } else if (word == "targets") {
            hasTargets = static_cast<bool>(in >> point.mainTarget >> point.arbitrageTarget);
            if (!hasTargets) return false;
        } else if (word == "absent" || word == "copy") {
            RestoreFile file;
            if (!(in >> file.name) || FileNamed(point, file.name)) return false;
            file.absent = word == "absent";
            if (!file.absent) {
                std::string versionWord;
                if (!(in >> versionWord >> file.version) || versionWord != "version" ||
                    !ReadDigest(in, file.copy))
                    return false;
            }
            point.files.push_back(file);
        } else if (word == "upgraded") {
            RestoreFile* file = (in >> name) ? FileNamed(point, name) : nullptr;
            if (!file || !ReadDigest(in, file->result)) return false;
            file->upgraded = true;
        } else {
            return false;
        }
        std::string rest;
        if (word != "made" && word != "tool" && (in >> rest)) return false;
    }
    // A manifest without its last line was not written whole.
    return ended && hasTargets && !point.files.empty();
}

RestorePointFound ReadRestorePoint(RestorePoint& point) {
    std::string text;
    if (!ReadSmallFile(kRestoreManifest, text))
        return PathExists(kRestoreManifest) ? RestorePointFound::Unreadable
                                            : RestorePointFound::None;
    return ParseManifest(text, point) ? RestorePointFound::Whole : RestorePointFound::Unreadable;
}

bool WriteManifest(const RestorePoint& point, std::string& error) {
    return WriteSynced(kPartialManifest, ManifestText(point), error) &&
           RenameReplacing(kPartialManifest, kRestoreManifest, error) &&
           SyncFolder(kRestoreFolder, error);
}

bool KeepsRestorePoint(const UpgradePlan& plan) {
    RestorePoint point;
    if (ReadRestorePoint(point) != RestorePointFound::Whole) return false;
    if (point.mainTarget != plan.mainTarget || point.arbitrageTarget != plan.arbitrageTarget)
        return false;
    for (const RestoreFile& file : point.files) {
        // A finished upgrade's point belongs to that upgrade; a restore
        // takes the mark away again.
        if (file.upgraded) return false;
        if (!file.absent && !PathExists(CopyPath(file.name))) return false;
    }
    for (std::size_t i = 0; i < plan.files.size(); ++i) {
        const PlannedFile& planned = plan.files[i];
        if (!planned.changes) continue;
        RestoreFile* file = FileNamed(point, planned.name);
        if (!file) return false;
        if (!file->absent && planned.exists &&
            (planned.version < file->version || planned.version > TargetOf(point, i)))
            return false;
    }
    return true;
}

long long RestorePointBytes(const UpgradePlan& plan) {
    if (KeepsRestorePoint(plan)) return 0;
    long long bytes = 0;
    for (const PlannedFile& file : plan.files)
        if (file.changes && file.exists) bytes += FactsOf(file.name).size;
    return bytes;
}

bool MakeRestorePoint(const UpgradePlan& plan, bool& kept, std::string& error) {
    kept = KeepsRestorePoint(plan);
    if (kept) return true;

    // The old point goes first: a cut while the copies are replaced must not
    // leave its manifest naming copies that are no longer its own.
    if (PathExists(kRestoreManifest) &&
        (!RemoveIfThere(kRestoreManifest, error) || !SyncFolder(kRestoreFolder, error)))
        return false;
    if (!MakeFolder(kRestoreFolder, error) || !SyncFolder(".", error)) return false;

    RestorePoint point;
    point.made = LocalTimeStamp();
    point.tool = ToolVersion();
    point.mainTarget = plan.mainTarget;
    point.arbitrageTarget = plan.arbitrageTarget;
    for (const PlannedFile& planned : plan.files) {
        // A copy left from an earlier point must not pass for this one's.
        if (!planned.changes || !planned.exists) {
            if (!RemoveIfThere(CopyPath(planned.name), error)) return false;
            if (!planned.changes) continue;
        }
        RestoreFile file;
        file.name = planned.name;
        file.version = planned.version;
        file.absent = !planned.exists;
        if (!file.absent && !CopyOne(file.name, file.copy, error)) return false;
        point.files.push_back(file);
    }
    return SyncFolder(kRestoreFolder, error) && WriteManifest(point, error);
}

bool RecordUpgradeResult(std::string& error) {
    RestorePoint point;
    if (ReadRestorePoint(point) != RestorePointFound::Whole) {
        error = Say(Msg::RestorePointUnreadable, {kRestoreManifest});
        return false;
    }
    for (RestoreFile& file : point.files) {
        if (!DigestFile(file.name, file.result, error)) return false;
        file.upgraded = true;
    }
    return WriteManifest(point, error);
}

std::string RestorePointLine() {
    if (PathExists(kRestoreMarker))
        return Say(Msg::RestorePointLine, {Say(Msg::RestorePointInterrupted)});
    RestorePoint point;
    RestorePointFound found = ReadRestorePoint(point);
    if (found == RestorePointFound::None)
        return Say(Msg::RestorePointLine, {Say(Msg::RestorePointNone)});
    if (found == RestorePointFound::Unreadable)
        return Say(Msg::RestorePointLine, {Say(Msg::RestorePointUnreadable, {kRestoreManifest})});
    std::string versions;
    long long bytes = 0;
    bool finished = true;
    for (const RestoreFile& file : point.files) {
        if (!versions.empty()) versions += Say(Msg::ListSeparator);
        versions += file.absent ? Say(Msg::RestorePointFileAbsent, {file.name})
                                : Say(Msg::RestorePointFileVersion,
                                      {file.name, std::to_string(file.version)});
        bytes += file.copy.size;
        finished = finished && file.upgraded;
    }
    return Say(
        Msg::RestorePointLine,
        {Say(Msg::RestorePointWhere, {kRestoreFolder, point.made, versions, Megabytes(bytes)}) +
         Say(finished ? Msg::RestorePointFinished : Msg::RestorePointUnfinished)});
}

bool PrepareRestorePoint(const UpgradePlan& plan, bool wanted, bool& made) {
    made = false;
    if (!wanted) {
        PrintErrorLine("dbupgrade: " + Say(Msg::NoRestorePointMade));
        return true;
    }
    bool changes = false;
    for (const PlannedFile& file : plan.files) changes = changes || file.changes;
    if (!changes) return true;
    bool kept = false;
    std::string error;
    if (!MakeRestorePoint(plan, kept, error)) {
        PrintErrorLine("dbupgrade: " + Say(Msg::CannotMakeRestorePoint, {error}));
        return false;
    }
    made = true;
    PrintErrorLine("dbupgrade: " +
                   Say(kept ? Msg::KeptRestorePoint : Msg::MadeRestorePoint, {kRestoreFolder}));
    return true;
}

void FinishRestorePoint() {
    std::string error;
    if (!RecordUpgradeResult(error))
        PrintErrorLine("dbupgrade: " + Say(Msg::RestorePointUnaware, {error}));
}

bool RestoreUnfinished() {
    if (!PathExists(kRestoreMarker)) return false;
    PrintErrorLine("dbupgrade: " + Say(Msg::RestoreInterrupted));
    return true;
}

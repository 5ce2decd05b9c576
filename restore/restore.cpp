#include "restore/restore.h"

#include <string>
#include <utility>
#include <vector>

#include "files/durable_file.h"
#include "files/file_system.h"
#include "ladder/file_look.h"
#include "restore/restore_point.h"
#include "text/output.h"
#include "text/tool_text.h"

namespace {

const long long kMegabyte = 1024 * 1024;
#if defined(_WIN32)
const bool kOpenFilesCannotBeRemoved = true;
#else
const bool kOpenFilesCannotBeRemoved = false;
#endif

std::string RestoringPath(const std::string& name) { return CopyPath(name) + ".restoring"; }

RestoreResult Refuse(const std::string& why) {
    PrintErrorLine("dbupgrade: " + Say(Msg::RestoreRefused, {why}));
    return RestoreResult::Refused;
}

// The tool's own objects on the current files, held from the check until
// the files are replaced.
struct HeldFiles {
    std::vector<std::pair<std::string, Database*>> objects;
    void LetGoOf(const std::string& name) {
        for (auto& held : objects)
            if (held.second && held.first == name) {
                held.second->Close();
                held.second = nullptr;
            }
    }
    void LetGo() {
        for (auto& held : objects) LetGoOf(held.first);
        objects.clear();
    }
    ~HeldFiles() { LetGo(); }
};

// Empty when the current file may be replaced now: it is not there, it is
// held for this process, or it is damaged or no database at all (what going
// back is for; nothing else can hold such a file).
std::string WhyNotReplaceable(CreateVelmoDBFn factory, const std::string& name, HeldFiles& held) {
    FileFacts facts = FactsOf(name.c_str());
    if (!facts.exists) return std::string();
    if (facts.isFolder) return Say(Msg::RestoreIsFolder, {name});
    Database* object = factory();
    if (!object) return Say(Msg::RestoreNoObject, {name});
    held.objects.push_back({name, object});
    FileLook look = LookAtFile(object, name.c_str(), true);
    if (look.state == FileState::Damaged || look.state == FileState::NotADatabase)
        return std::string();
    std::string advice = RefusalAdvice(look);
    return advice.empty() ? advice : Say(Msg::WhereAndCause, {name, advice});
}

// Whether the current file already is as at the restore point.
bool AtRestorePoint(const RestoreFile& file, const FileDigest& current, bool exists) {
    if (file.absent) return !exists;
    return exists && current.size == file.copy.size && current.sha256 == file.copy.sha256;
}

std::string Megabytes(long long bytes) {
    return std::to_string((bytes + kMegabyte - 1) / kMegabyte);
}

}  // namespace

RestoreResult RunRestore(CreateVelmoDBFn factory, bool force) {
    RestorePoint point;
    RestorePointFound found = ReadRestorePoint(point);
    if (found == RestorePointFound::None) return Refuse(Say(Msg::NoRestorePoint));
    if (found == RestorePointFound::Unreadable)
        return Refuse(Say(Msg::ManifestUnreadable, {kRestoreManifest}));
    const bool finishing = PathExists(kRestoreMarker);

    HeldFiles held;
    for (const RestoreFile& file : point.files) {
        std::string why = WhyNotReplaceable(factory, file.name, held);
        if (!why.empty()) return Refuse(why);
    }
    if (!MayWrite(".") || !MayWrite(kRestoreFolder)) return Refuse(Say(Msg::RestoreFolderReadOnly));

    std::string error;
    for (const RestoreFile& file : point.files) {
        if (file.absent) continue;
        FileDigest copy;
        if (!DigestFile(CopyPath(file.name), copy, error))
            return Refuse(Say(Msg::RestorePointDamaged, {error}));
        if (copy.size != file.copy.size || copy.sha256 != file.copy.sha256)
            return Refuse(Say(Msg::CopyMismatch, {CopyPath(file.name)}));
    }

    // What each file needs, and whether the terminal wrote to it after the
    // upgrade finished (a restore under way has replaced some already).
    std::vector<const RestoreFile*> pending;
    std::string changedSince;
    long long bytesToWrite = 0;
    for (const RestoreFile& file : point.files) {
        bool exists = FactsOf(file.name.c_str()).exists;
        FileDigest current;
        if (exists && !DigestFile(file.name, current, error)) return Refuse(error);
        if (AtRestorePoint(file, current, exists)) continue;
        pending.push_back(&file);
        bytesToWrite += file.absent ? 0 : file.copy.size;
        bool asUpgraded =
            exists && current.size == file.result.size && current.sha256 == file.result.sha256;
        if (!finishing && file.upgraded && !asUpgraded)
            changedSince =
                changedSince.empty() ? file.name : Say(Msg::AndJoin, {changedSince, file.name});
    }
    if (!changedSince.empty() && !force)
        return Refuse(Say(Msg::ChangedSinceUpgrade, {changedSince}));
    if (pending.empty() && !finishing) {
        PrintErrorLine("dbupgrade: " + Say(Msg::AlreadyAtRestorePoint, {point.made}));
        return RestoreResult::Restored;
    }
    long long freeBytes = FreeBytesHere();
    if (freeBytes >= 0 && bytesToWrite > freeBytes)
        return Refuse(Say(Msg::RestoreNoSpace,
                          {Megabytes(bytesToWrite), std::to_string(freeBytes / kMegabyte)}));

    // Each copy is written out whole before any file is touched.
    for (const RestoreFile* file : pending) {
        if (file->absent) continue;
        FileDigest written, readBack;
        std::string ignored;
        if (!CopySynced(CopyPath(file->name), RestoringPath(file->name), written, error) ||
            !DigestFile(RestoringPath(file->name), readBack, error) ||
            readBack.sha256 != file->copy.sha256 || readBack.size != file->copy.size) {
            RemoveIfThere(RestoringPath(file->name), ignored);
            return Refuse(error.empty() ? Say(Msg::ReadBackFailed, {RestoringPath(file->name)})
                                        : error);
        }
    }
    if (!WriteSynced(kRestoreMarker, "restoring\n", error) || !SyncFolder(kRestoreFolder, error))
        return Refuse(error);

    // From here the next --restore finishes what this one leaves. The
    // journals go first, and for good: one left beside a restored file
    // would be rolled back into it. They go while the files are still held,
    // and each file is let go only right before its copy takes its place,
    // so that no other program can begin a journal of its own in between.
    // Windows keeps the engine's own journals from being removed while it
    // has them open.
    if (kOpenFilesCannotBeRemoved) held.LetGo();
    bool ok = true;
    for (const RestoreFile* file : pending)
        ok = ok && RemoveIfThere(file->name + "-journal", error);
    ok = ok && SyncFolder(".", error);
    for (const RestoreFile* file : pending) {
        held.LetGoOf(file->name);
        ok = ok && (file->absent ? RemoveIfThere(file->name, error)
                                 : RenameReplacing(RestoringPath(file->name), file->name, error));
    }
    held.LetGo();
    ok = ok && SyncFolder(".", error);
    // The upgrade's result is no longer what the folder holds.
    for (RestoreFile& file : point.files) file.upgraded = false;
    ok = ok && WriteManifest(point, error) && RemoveIfThere(kRestoreMarker, error) &&
         SyncFolder(kRestoreFolder, error);
    if (!ok) {
        PrintErrorLine("dbupgrade: " + Say(Msg::RestoreStoppedPartWay, {error}));
        return RestoreResult::StoppedPartWay;
    }

    std::string restored;
    for (const RestoreFile& file : point.files)
        restored += (restored.empty() ? "" : Say(Msg::ListSeparator)) +
                    (file.absent ? Say(Msg::RestoredFileRemoved, {file.name})
                                 : Say(Msg::RestoredFileVersion,
                                       {file.name, std::to_string(file.version)}));
    PrintErrorLine("dbupgrade: " + Say(Msg::Restored, {point.made, restored}));
    return RestoreResult::Restored;
}

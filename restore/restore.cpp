#include "restore/restore.h"

#include <string>
#include <utility>
#include <vector>

#include "arbdb/ladder.h"
#include "files/durable_file.h"
#include "files/file_system.h"
#include "ladder/file_look.h"
#include "maindb/ladder.h"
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

std::string RestoringPath(const RestorePoint& point, const std::string& name) {
    return CopyPath(point, name) + ".restoring";
}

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

// One current file as --restore finds it.
struct CurrentFile {
    bool exists = false;
    FileDigest digest;
    bool hasVersion = false;  // it reads as a database
    int version = 0;
    std::string state;  // "at version 187", or what it is instead
};

int StoredVersion(Database* object, const std::string& name) {
    LadderDatabase database;
    database.fileName = name.c_str();
    database.handle = object;
    if (name == kMainDatabaseFile) return ReadMainVersionRecord(database).version;
    return ReadArbitrageVersionRecord(database).version;
}

// Empty when the current file may be replaced now: it is not there, it is
// held for this process, or it is damaged or no database at all (what going
// back is for; nothing else can hold such a file). `now` gets what it is.
std::string WhyNotReplaceable(CreateVelmoDBFn factory, const std::string& name, HeldFiles& held,
                              CurrentFile& now) {
    FileFacts facts = FactsOf(name.c_str());
    now.exists = facts.exists;
    if (!facts.exists) return std::string();
    if (facts.isFolder) return Say(Msg::RestoreIsFolder, {name});
    Database* object = factory();
    if (!object) return Say(Msg::RestoreNoObject, {name});
    held.objects.push_back({name, object});
    FileLook look = LookAtFile(object, name.c_str(), true);
    now.state = StateWords(look);
    if (look.state == FileState::Damaged || look.state == FileState::NotADatabase)
        return std::string();
    std::string advice = RefusalAdvice(look);
    if (!advice.empty()) return Say(Msg::WhereAndCause, {name, advice});
    if (look.state == FileState::Usable) {
        now.hasVersion = true;
        now.version = StoredVersion(object, name);
        now.state = Say(Msg::AtVersion, {std::to_string(now.version)});
    }
    return std::string();
}

// Whether the current file already is as at the restore point.
bool AtRestorePoint(const RestoreFile& file, const CurrentFile& now) {
    if (file.absent) return !now.exists;
    return now.exists && now.digest.size == file.copy.size && now.digest.sha256 == file.copy.sha256;
}

bool IsAsLeft(const RestoreFile& file, const CurrentFile& now) {
    return now.digest.size == file.left.size && now.digest.sha256 == file.left.sha256;
}

// Empty when putting the copy over the current file loses nothing but what
// the point's upgrade wrote: the file is what the last run under the point
// left, or, while the point is unfinished, what that upgrade can have left
// (a killed run leaves no word). Else how the file differs.
std::string HowItDiffers(const RestorePoint& point, const RestoreFile& file,
                         const CurrentFile& now) {
    if (!now.exists) return std::string();
    switch (point.record) {
        case RestoreRecord::Finished:
            if (IsAsLeft(file, now)) return std::string();
            return Say(Msg::NotAsUpgradeLeft,
                       {file.name, now.state, std::to_string(file.leftVersion)});
        case RestoreRecord::AsCopied:
            return Say(Msg::NotAsCopied,
                       {file.name, now.state,
                        file.absent ? Say(Msg::StateMissing)
                                    : Say(Msg::AtVersion, {std::to_string(file.version)})});
        case RestoreRecord::Unfinished:
            if (IsAsLeft(file, now)) return std::string();
            break;
        case RestoreRecord::None: break;
    }
    int highest = HighestVersionUnder(point, file.name);
    if (now.hasVersion && (file.absent || now.version >= file.version) && now.version <= highest)
        return std::string();
    return Say(Msg::NotFromUnfinishedUpgrade,
               {file.name, now.state, std::to_string(file.absent ? 0 : file.version),
                std::to_string(highest)});
}

std::string Megabytes(long long bytes) {
    return std::to_string((bytes + kMegabyte - 1) / kMegabyte);
}

}  // namespace

RestoreResult RunRestore(CreateVelmoDBFn factory, bool force) {
    RestorePoint point;
    RestorePointFound found = ReadRestorePoint(point);
    if (found == RestorePointFound::None) return Refuse(Say(Msg::NoRestorePoint));
    if (found == RestorePointFound::Damaged)
        return Refuse(Say(Msg::ManifestUnreadable, {kRestoreManifest}));
    const bool finishing = PathExists(kRestoreMarker);

    HeldFiles held;
    std::vector<CurrentFile> current(point.files.size());
    for (std::size_t i = 0; i < point.files.size(); ++i) {
        std::string why = WhyNotReplaceable(factory, point.files[i].name, held, current[i]);
        if (!why.empty()) return Refuse(why);
    }
    if (!MayWrite(".") || !MayWrite(kRestoreFolder)) return Refuse(Say(Msg::RestoreFolderReadOnly));

    std::string error;
    for (const RestoreFile& file : point.files) {
        if (file.absent) continue;
        std::string why = WhyCopyNotThere(point, file);
        if (!why.empty()) return Refuse(why);
        FileDigest copy;
        if (!DigestFile(CopyPath(point, file.name), copy, error))
            return Refuse(Say(Msg::RestorePointDamaged, {error}));
        if (copy.size != file.copy.size || copy.sha256 != file.copy.sha256)
            return Refuse(Say(Msg::CopyMismatch, {CopyPath(point, file.name)}));
    }

    // What each file needs, and how it differs from what the point's upgrade
    // left (a restore under way has replaced some already).
    std::vector<const RestoreFile*> pending;
    std::string differences;
    long long bytesToWrite = 0;
    for (std::size_t i = 0; i < point.files.size(); ++i) {
        const RestoreFile& file = point.files[i];
        CurrentFile& now = current[i];
        if (now.exists && !DigestFile(file.name, now.digest, error)) return Refuse(error);
        if (AtRestorePoint(file, now)) continue;
        pending.push_back(&file);
        bytesToWrite += file.absent ? 0 : file.copy.size;
        std::string differs = finishing ? std::string() : HowItDiffers(point, file, now);
        if (!differs.empty())
            differences += (differences.empty() ? "" : Say(Msg::ClauseSeparator)) + differs;
    }
    if (!differences.empty() && !force)
        return Refuse(Say(Msg::ForcePutsCopiesOver, {differences, point.made}));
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
        std::string restoring = RestoringPath(point, file->name);
        FileDigest written, readBack;
        std::string ignored;
        if (!CopySynced(CopyPath(point, file->name), restoring, written, error) ||
            !DigestFile(restoring, readBack, error) || readBack.sha256 != file->copy.sha256 ||
            readBack.size != file->copy.size) {
            RemoveIfThere(restoring, ignored);
            return Refuse(error.empty() ? Say(Msg::ReadBackFailed, {restoring}) : error);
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
        ok = ok &&
             (file->absent ? RemoveIfThere(file->name, error)
                           : RenameReplacing(RestoringPath(point, file->name), file->name, error));
    }
    held.LetGo();
    ok = ok && SyncFolder(".", error);
    // The files are the copies now, and the point stands for them only
    // while they stay so: a terminal that writes to them after this makes
    // the next upgrade take a new restore point.
    point.record = RestoreRecord::AsCopied;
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

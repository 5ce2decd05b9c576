/*
 * Reads, copies, writes, renames and removes files, turning a system failure into one sentence
 * through Failure. Reads share one loop, ReadThrough, which digests each piece and hands it to a
 * callback that copies, collects or ignores it. New files are filled through a NewFile and
 * finished by SyncAndClose. CopySynced and WriteSynced write straight to the name they are given,
 * so keeping the old file until the new one is complete takes a temporary name, then
 * RenameReplacing, then SyncFolder.
 */
#include "files/durable_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "files/held_file.h"
#include "files/sha256.h"
#include "text/tool_text.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

const std::size_t kChunk = 64 * 1024;

std::string Failure(Msg what, const std::string& path, const std::string& cause) {
    return Say(Msg::FileCannot, {Say(what), path, cause});
}

// Reads `path` through the descriptor held for it, handing each piece to
// `take` (false stops it).
template <typename Take>
bool ReadThrough(const std::string& path, FileDigest& digest, std::string& error, Take take) {
    HeldFile file(path, HeldFile::Access::Read);
    if (!file.IsOpen()) {
        error = Failure(Msg::VerbRead, path, LastSystemError());
        return false;
    }
    std::vector<char> buffer(kChunk);
    Sha256 hash;
    long long offset = 0;
    bool ok = true;
    for (;;) {
        // A short read is not the end, since ReadAt may cut a piece at the lock bytes on Windows;
        // only 0 ends the loop. A file of 150000 bytes arrives as 65536, 65536 and 18928, then 0.
        long long got = file.ReadAt(buffer.data(), buffer.size(), offset);
        if (got < 0) {
            error = Failure(Msg::VerbRead, path, LastSystemError());
            ok = false;
            break;
        }
        if (got == 0) break;
        hash.Add(buffer.data(), static_cast<std::size_t>(got));
        // A callback that returns false must set `error` itself. The refused piece is already in
        // the hash but not in `offset`, so the digest counts only when the result is true.
        if (!take(buffer.data(), static_cast<std::size_t>(got))) {
            ok = false;
            break;
        }
        offset += got;
    }
    digest.size = offset;
    digest.sha256 = hash.HexDigest();
    return ok;
}

// Syncs and closes a file written so far with `ok`; the first failure is the
// one told.
bool SyncAndClose(NewFile& out, const std::string& path, bool ok, std::string& error) {
    // Once a write has failed the sync is skipped, but the file is still closed and the earlier
    // message kept.
    if (ok && !out.Sync()) {
        error = Failure(Msg::VerbSync, path, LastSystemError());
        ok = false;
    }
    // Close stands left of `&&` so that it runs even when `ok` is already false.
    if (!out.Close() && ok) {
        error = Failure(Msg::VerbWrite, path, LastSystemError());
        ok = false;
    }
    return ok;
}

}  // namespace

bool DigestFile(const std::string& path, FileDigest& digest, std::string& error) {
    return ReadThrough(path, digest, error, [](const char*, std::size_t) { return true; });
}

bool CopySynced(const std::string& from, const std::string& to, FileDigest& digest,
                std::string& error) {
    // Opening `to` removes the old file before `from` is read, so the two must name different
    // files. After a failure an empty or partial `to` can remain.
    NewFile out(to);
    if (!out.IsOpen()) {
        error = Failure(Msg::VerbWrite, to, LastSystemError());
        return false;
    }
    bool ok = ReadThrough(from, digest, error, [&](const char* data, std::size_t size) {
        if (out.WriteAll(data, size)) return true;
        error = Failure(Msg::VerbWrite, to, LastSystemError());
        return false;
    });
    return SyncAndClose(out, to, ok, error);
}

bool WriteSynced(const std::string& path, const std::string& text, std::string& error) {
    NewFile out(path);
    if (!out.IsOpen()) {
        error = Failure(Msg::VerbWrite, path, LastSystemError());
        return false;
    }
    bool ok = out.WriteAll(text.data(), text.size());
    // The cause is taken before SyncAndClose, whose close could replace the system's last error.
    if (!ok) error = Failure(Msg::VerbWrite, path, LastSystemError());
    return SyncAndClose(out, path, ok, error);
}

// Missing and unreadable files look alike here, as the message is dropped. After a failed read
// `text` may hold the pieces that came before it.
bool ReadSmallFile(const std::string& path, std::string& text) {
    text.clear();
    FileDigest ignored;
    std::string error;
    return ReadThrough(path, ignored, error, [&](const char* data, std::size_t size) {
        text.append(data, size);
        return true;
    });
}

// Any failure to look at the name counts as absent, unlike FactsOf, which goes by the kind of
// error.
bool PathExists(const std::string& path) {
#if defined(_WIN32)
    struct _stat64 info;
    return _stat64(path.c_str(), &info) == 0;
#else
    struct stat info;
    return stat(path.c_str(), &info) == 0;
#endif
}

#if defined(_WIN32)

bool RenameReplacing(const std::string& from, const std::string& to, std::string& error) {
    // Without a flag that allows copying, a move to another volume fails instead of becoming a
    // copy that could stop halfway.
    if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    error = Failure(Msg::VerbRename, from,
                    LastSystemError() + Say(Msg::InParentheses, {Say(Msg::RenameTo, {to})}));
    return false;
}

bool RemoveIfThere(const std::string& path, std::string& error) {
    if (DeleteFileA(path.c_str())) return true;
    DWORD code = GetLastError();
    // A missing parent folder also means there is no file to remove; ENOENT covers both cases on
    // POSIX.
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) return true;
    SetLastError(code);
    error = Failure(Msg::VerbRemove, path, LastSystemError());
    return false;
}

bool MakeFolder(const std::string& path, std::string& error) {
    // One level only: the parent must exist. A plain file of that name also gives
    // ERROR_ALREADY_EXISTS, hence true.
    if (CreateDirectoryA(path.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS)
        return true;
    error = Failure(Msg::VerbMakeFolder, path, LastSystemError());
    return false;
}

bool SyncFolder(const std::string& path, std::string&) { return SyncFolderNames(path); }

#else

bool RenameReplacing(const std::string& from, const std::string& to, std::string& error) {
    // POSIX rename swaps the name in one step, and fails when the two paths lie on different file
    // systems.
    if (rename(from.c_str(), to.c_str()) == 0) return true;
    error = Failure(Msg::VerbRename, from,
                    LastSystemError() + Say(Msg::InParentheses, {Say(Msg::RenameTo, {to})}));
    return false;
}

bool RemoveIfThere(const std::string& path, std::string& error) {
    if (unlink(path.c_str()) == 0 || errno == ENOENT) return true;
    error = Failure(Msg::VerbRemove, path, LastSystemError());
    return false;
}

bool MakeFolder(const std::string& path, std::string& error) {
    if (mkdir(path.c_str(), 0755) == 0 || errno == EEXIST) return true;
    error = Failure(Msg::VerbMakeFolder, path, LastSystemError());
    return false;
}

bool SyncFolder(const std::string& path, std::string& error) {
    // Syncing a file does not by itself store its name, so this belongs after the renames it is to
    // make last.
    if (SyncFolderNames(path)) return true;
    error = Failure(Msg::VerbSyncFolder, path, LastSystemError());
    return false;
}

#endif

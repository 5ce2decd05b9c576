#include "files/durable_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "files/sha256.h"
#include "text/tool_text.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

const std::size_t kChunk = 64 * 1024;

std::string Failure(Msg what, const std::string& path, const std::string& cause) {
    return Say(Msg::FileCannot, {Say(what), path, cause});
}

#if defined(_WIN32)

// The engine locks a few bytes at 1 GiB (its lock-byte page, which never
// holds data); the system refuses reads there while the tool's own
// connection holds the lock, and the copy gets zeros in their place.
const long long kLockBytes = 0x40000000LL;
const long long kLockBytesEnd = kLockBytes + 512;

std::string SystemCause() {
    DWORD code = GetLastError();
    char text[256] = {0};
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, code, 0, text, sizeof text, nullptr);
    while (length > 0 &&
           (text[length - 1] == '\r' || text[length - 1] == '\n' || text[length - 1] == '.'))
        text[--length] = '\0';
    std::string cause = length ? text : "system error";
    return cause + " (" + std::to_string(code) + ")";
}

using Handle = HANDLE;
const HANDLE kNoHandle = INVALID_HANDLE_VALUE;

HANDLE OpenForReading(const std::string& path) {
    return CreateFileA(path.c_str(), GENERIC_READ,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

HANDLE OpenForWriting(const std::string& path) {
    return CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Bytes read (0 at the end), -1 on failure.
long long ReadAt(HANDLE file, char* buffer, std::size_t size, long long offset) {
    if (offset < kLockBytesEnd && offset + static_cast<long long>(size) > kLockBytes) {
        // Read around the locked bytes in pieces that each lie wholly on
        // one side of them.
        if (offset < kLockBytes)
            size = static_cast<std::size_t>(kLockBytes - offset);
        else if (offset >= kLockBytes)
            size = static_cast<std::size_t>(kLockBytesEnd - offset);
    }
    OVERLAPPED at = {};
    at.Offset = static_cast<DWORD>(offset & 0xffffffff);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD got = 0;
    if (ReadFile(file, buffer, static_cast<DWORD>(size), &got, &at)) return got;
    DWORD code = GetLastError();
    if (code == ERROR_HANDLE_EOF) return 0;
    if (code == ERROR_LOCK_VIOLATION && offset >= kLockBytes && offset < kLockBytesEnd) {
        std::memset(buffer, 0, size);
        return static_cast<long long>(size);
    }
    return -1;
}

bool WriteAll(HANDLE file, const char* data, std::size_t size) {
    while (size > 0) {
        DWORD wrote = 0;
        DWORD piece = size > kChunk ? static_cast<DWORD>(kChunk) : static_cast<DWORD>(size);
        if (!WriteFile(file, data, piece, &wrote, nullptr) || wrote == 0) return false;
        data += wrote;
        size -= wrote;
    }
    return true;
}

bool SyncFile(HANDLE file) { return FlushFileBuffers(file) != 0; }
bool CloseFile(HANDLE file) { return CloseHandle(file) != 0; }

// Locks belong to each handle here: a read of its own leaves the engine's
// locks alone.
void CloseAfterReading(HANDLE file) { CloseHandle(file); }

#else

std::string SystemCause() { return std::strerror(errno); }

using Handle = int;
const int kNoHandle = -1;

int OpenForReading(const std::string& path) { return open(path.c_str(), O_RDONLY | O_CLOEXEC); }

int OpenForWriting(const std::string& path) {
    return open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
}

long long ReadAt(int file, char* buffer, std::size_t size, long long offset) {
    for (;;) {
        ssize_t got = pread(file, buffer, size, static_cast<off_t>(offset));
        if (got >= 0) return got;
        if (errno != EINTR) return -1;
    }
}

bool WriteAll(int file, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t wrote = write(file, data, size);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) {
            if (wrote == 0) errno = ENOSPC;
            return false;
        }
        data += wrote;
        size -= static_cast<std::size_t>(wrote);
    }
    return true;
}

bool SyncFile(int file) {
    while (fsync(file) != 0)
        if (errno != EINTR) return false;
    return true;
}

bool CloseFile(int file) { return close(file) == 0; }

// Closing any descriptor of a file drops every lock this process holds on it,
// the engine's too: a database file read while the tool holds it would be
// left open to the terminal for the rest of the run. Descriptors read from
// stay open until the process ends (a few in a run).
void CloseAfterReading(int file) {
    static std::vector<int> keptOpen;
    keptOpen.push_back(file);
}

#endif

// Reads `path` through, handing each piece to `take` (false stops it).
template <typename Take>
bool ReadThrough(const std::string& path, FileDigest& digest, std::string& error, Take take) {
    Handle file = OpenForReading(path);
    if (file == kNoHandle) {
        error = Failure(Msg::VerbRead, path, SystemCause());
        return false;
    }
    std::vector<char> buffer(kChunk);
    Sha256 hash;
    long long offset = 0;
    bool ok = true;
    for (;;) {
        long long got = ReadAt(file, buffer.data(), buffer.size(), offset);
        if (got < 0) {
            error = Failure(Msg::VerbRead, path, SystemCause());
            ok = false;
            break;
        }
        if (got == 0) break;
        hash.Add(buffer.data(), static_cast<std::size_t>(got));
        if (!take(buffer.data(), static_cast<std::size_t>(got))) {
            ok = false;
            break;
        }
        offset += got;
    }
    CloseAfterReading(file);
    digest.size = offset;
    digest.sha256 = hash.HexDigest();
    return ok;
}

// Syncs and closes a file written so far with `ok`; the first failure is the
// one told.
bool SyncAndClose(Handle out, const std::string& path, bool ok, std::string& error) {
    if (ok && !SyncFile(out)) {
        error = Failure(Msg::VerbSync, path, SystemCause());
        ok = false;
    }
    if (!CloseFile(out) && ok) {
        error = Failure(Msg::VerbWrite, path, SystemCause());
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
    Handle out = OpenForWriting(to);
    if (out == kNoHandle) {
        error = Failure(Msg::VerbWrite, to, SystemCause());
        return false;
    }
    bool ok = ReadThrough(from, digest, error, [&](const char* data, std::size_t size) {
        if (WriteAll(out, data, size)) return true;
        error = Failure(Msg::VerbWrite, to, SystemCause());
        return false;
    });
    return SyncAndClose(out, to, ok, error);
}

bool WriteSynced(const std::string& path, const std::string& text, std::string& error) {
    Handle out = OpenForWriting(path);
    if (out == kNoHandle) {
        error = Failure(Msg::VerbWrite, path, SystemCause());
        return false;
    }
    bool ok = WriteAll(out, text.data(), text.size());
    if (!ok) error = Failure(Msg::VerbWrite, path, SystemCause());
    return SyncAndClose(out, path, ok, error);
}

bool ReadSmallFile(const std::string& path, std::string& text) {
    text.clear();
    FileDigest ignored;
    std::string error;
    return ReadThrough(path, ignored, error, [&](const char* data, std::size_t size) {
        text.append(data, size);
        return true;
    });
}

bool PathExists(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

#if defined(_WIN32)

bool RenameReplacing(const std::string& from, const std::string& to, std::string& error) {
    if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    error = Failure(Msg::VerbRename, from,
                    SystemCause() + Say(Msg::InParentheses, {Say(Msg::RenameTo, {to})}));
    return false;
}

bool RemoveIfThere(const std::string& path, std::string& error) {
    if (DeleteFileA(path.c_str())) return true;
    DWORD code = GetLastError();
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) return true;
    SetLastError(code);
    error = Failure(Msg::VerbRemove, path, SystemCause());
    return false;
}

bool MakeFolder(const std::string& path, std::string& error) {
    if (CreateDirectoryA(path.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS)
        return true;
    error = Failure(Msg::VerbMakeFolder, path, SystemCause());
    return false;
}

// The file system keeps its folders in its own journal, written through
// with each rename (MOVEFILE_WRITE_THROUGH); a folder has no sync of its
// own here.
bool SyncFolder(const std::string&, std::string&) { return true; }

#else

bool RenameReplacing(const std::string& from, const std::string& to, std::string& error) {
    if (rename(from.c_str(), to.c_str()) == 0) return true;
    error = Failure(Msg::VerbRename, from,
                    SystemCause() + Say(Msg::InParentheses, {Say(Msg::RenameTo, {to})}));
    return false;
}

bool RemoveIfThere(const std::string& path, std::string& error) {
    if (unlink(path.c_str()) == 0 || errno == ENOENT) return true;
    error = Failure(Msg::VerbRemove, path, SystemCause());
    return false;
}

bool MakeFolder(const std::string& path, std::string& error) {
    if (mkdir(path.c_str(), 0755) == 0 || errno == EEXIST) return true;
    error = Failure(Msg::VerbMakeFolder, path, SystemCause());
    return false;
}

bool SyncFolder(const std::string& path, std::string& error) {
    int folder = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) {
        error = Failure(Msg::VerbSyncFolder, path, SystemCause());
        return false;
    }
    bool ok = SyncFile(folder);
    if (!ok) error = Failure(Msg::VerbSyncFolder, path, SystemCause());
    close(folder);
    return ok;
}

#endif

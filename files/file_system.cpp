#include "files/file_system.h"

#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "files/held_file.h"

#if defined(_WIN32)
#include <io.h>
#include <windows.h>
#else
#include <sys/statvfs.h>
#include <unistd.h>
#endif

namespace {

// The sizes of files of 2 GiB and more are read whole on the 32-bit build
// too.
#if defined(_WIN32)
using Stat = struct _stat64;
int StatOf(const char* path, Stat& info) { return _stat64(path, &info); }
#else
using Stat = struct stat;
int StatOf(const char* path, Stat& info) { return stat(path, &info); }
#endif

unsigned long long BigEndian(const unsigned char* bytes, int count) {
    unsigned long long value = 0;
    for (int i = 0; i < count; ++i) value = value << 8 | bytes[i];
    return value;
}

}  // namespace

FileFacts FactsOf(const char* path) {
    FileFacts facts;
    Stat info;
    if (StatOf(path, info) != 0) {
        // Only a name that is not there at all is missing; one that cannot
        // be looked at (a link loop, no search permission) is there and will
        // not open.
        facts.exists = errno != ENOENT;
        return facts;
    }
    facts.exists = true;
    facts.isFolder = (info.st_mode & S_IFMT) == S_IFDIR;
    facts.isRegular = (info.st_mode & S_IFMT) == S_IFREG;
    facts.size = static_cast<long long>(info.st_size);
    return facts;
}

long long UsedBytesOf(const char* path) {
    FileFacts facts = FactsOf(path);
    if (!facts.exists || facts.isFolder) return 0;
    HeldFile file(path, HeldFile::Access::Read);
    if (!file.IsOpen()) return facts.size;
    unsigned char header[100];
    long long got = file.ReadAt(reinterpret_cast<char*>(header), sizeof header, 0);
    bool read = got == static_cast<long long>(sizeof header);
    static const char kMagic[] = "SQLite format 3";
    for (int i = 0; read && i < 16; ++i) read = header[i] == static_cast<unsigned char>(kMagic[i]);
    if (!read) return facts.size;
    long long pageSize = static_cast<long long>(BigEndian(header + 16, 2));
    if (pageSize == 1) pageSize = 65536;
    if (pageSize < 512) return facts.size;
    // The page count in the header holds only when the engine that last
    // wrote the file kept it (its change counter matches); else the size
    // tells it.
    long long pages = static_cast<long long>(BigEndian(header + 28, 4));
    if (pages == 0 || BigEndian(header + 24, 4) != BigEndian(header + 92, 4))
        pages = facts.size / pageSize;
    long long freePages = static_cast<long long>(BigEndian(header + 36, 4));
    if (freePages > pages) freePages = pages;
    return (pages - freePages) * pageSize;
}

#if defined(_WIN32)

bool MayWrite(const char* path) { return _access(path, 2) == 0; }

WriteAccess ProbeWriteAccess(const char* path) {
    HeldFile file(path, HeldFile::Access::ReadWrite);
    if (file.IsOpen())
        return FolderTakesNewFile(path) ? WriteAccess::Granted : WriteAccess::ReadOnly;
    switch (file.OpenError()) {
        // A program that opened the file without sharing write access (the
        // terminal holds its files so) or holds a byte-range lock on it.
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION: return WriteAccess::InUse;
        case ERROR_ACCESS_DENIED: {
            DWORD attributes = GetFileAttributesA(path);
            if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
                return WriteAccess::ReadOnly;
            return WriteAccess::NoPermission;
        }
        case ERROR_WRITE_PROTECT: return WriteAccess::ReadOnly;
        default: return WriteAccess::Granted;
    }
}

long long FreeBytesHere() {
    ULARGE_INTEGER available;
    if (!GetDiskFreeSpaceExA(".", &available, nullptr, nullptr)) return -1;
    return static_cast<long long>(available.QuadPart);
}

#else

bool MayWrite(const char* path) { return access(path, W_OK) == 0; }

WriteAccess ProbeWriteAccess(const char* path) {
    HeldFile file(path, HeldFile::Access::ReadWrite);
    if (file.IsOpen()) {
        // The journal is made beside the file.
        return access(".", W_OK | X_OK) == 0 || errno != EACCES ? WriteAccess::Granted
                                                                : WriteAccess::ReadOnly;
    }
    switch (file.OpenError()) {
        case EROFS: return WriteAccess::ReadOnly;
        case ETXTBSY: return WriteAccess::InUse;
        case EACCES:
        case EPERM: {
            struct stat info;
            // Read-only is a file anyone may read and nobody may write; any
            // other refusal is this user's.
            if (stat(path, &info) == 0 && (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 &&
                (info.st_mode & (S_IRUSR | S_IRGRP | S_IROTH)) != 0)
                return WriteAccess::ReadOnly;
            return WriteAccess::NoPermission;
        }
        default: return WriteAccess::Granted;
    }
}

long long FreeBytesHere() {
    struct statvfs info;
    if (statvfs(".", &info) != 0) return -1;
    return static_cast<long long>(info.f_bavail) * static_cast<long long>(info.f_frsize);
}

#endif

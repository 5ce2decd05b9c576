#include "files/file_system.h"

#include <sys/stat.h>

#include <cerrno>
#include <string>

#if defined(_WIN32)
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>
#endif

FileFacts FactsOf(const char* path) {
    FileFacts facts;
    struct stat info;
    if (stat(path, &info) != 0) {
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

#if defined(_WIN32)

bool MayWrite(const char* path) { return _access(path, 2) == 0; }

// Whether a new file can be made in the folder of `path`, as the engine
// makes the journal there: neither the file's attributes nor the folder's
// read-only attribute (which Windows ignores for folders) tell it, the
// folder's permissions do. Asked by making a file that is gone again when
// its handle closes (also when the process dies).
bool FolderTakesNewFile(const char* path) {
    std::string probe(path);
    std::string::size_type slash = probe.find_last_of("/\\");
    probe = (slash == std::string::npos ? std::string() : probe.substr(0, slash + 1)) +
            "dbupgrade-write-check.tmp";
    HANDLE file = CreateFileA(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        CloseHandle(file);
        return true;
    }
    DWORD error = GetLastError();
    return error != ERROR_ACCESS_DENIED && error != ERROR_WRITE_PROTECT;
}

WriteAccess ProbeWriteAccess(const char* path) {
    HANDLE file = CreateFileA(path, GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        CloseHandle(file);
        return FolderTakesNewFile(path) ? WriteAccess::Granted : WriteAccess::ReadOnly;
    }
    switch (GetLastError()) {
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
    int file = open(path, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (file >= 0) {
        close(file);
        // The journal is made beside the file.
        return access(".", W_OK | X_OK) == 0 || errno != EACCES ? WriteAccess::Granted
                                                                : WriteAccess::ReadOnly;
    }
    switch (errno) {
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

#include "driver/file_system.h"

#include <sys/stat.h>

#include <cerrno>

#if defined(_WIN32)
#include <io.h>
#include <windows.h>
#else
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
    facts.size = static_cast<long long>(info.st_size);
    return facts;
}

#if defined(_WIN32)

bool MayWrite(const char* path) { return _access(path, 2) == 0; }

long long FreeBytesHere() {
    ULARGE_INTEGER available;
    if (!GetDiskFreeSpaceExA(".", &available, nullptr, nullptr)) return -1;
    return static_cast<long long>(available.QuadPart);
}

#else

bool MayWrite(const char* path) { return access(path, W_OK) == 0; }

long long FreeBytesHere() {
    struct statvfs info;
    if (statvfs(".", &info) != 0) return -1;
    return static_cast<long long>(info.f_bavail) * static_cast<long long>(info.f_frsize);
}

#endif

// Preloaded into a run of the tool (LD_PRELOAD): the Nth read, write or sync
// of a database file or its journal fails once with EIO, as a failing disk
// does. DISK_FAULT_READ, DISK_FAULT_WRITE and DISK_FAULT_SYNC give N; the
// engine reaches the disk through pread64, pwrite64 and fdatasync here.
#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

long Wanted(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::atol(value) : 0;
}

bool IsDatabaseFile(int descriptor) {
    char link[64];
    char target[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", descriptor);
    ssize_t length = readlink(link, target, sizeof target - 1);
    if (length <= 0) return false;
    target[length] = '\0';
    return std::strstr(target, ".dat") != nullptr;
}

// True once, at the wanted call of this kind on a database file.
bool FailsNow(int descriptor, const char* name, long& calls) {
    long wanted = Wanted(name);
    return wanted > 0 && IsDatabaseFile(descriptor) && ++calls == wanted;
}

template <typename Function>
Function Next(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

long reads = 0;
long writes = 0;
long syncs = 0;

}  // namespace

extern "C" {

ssize_t pread64(int descriptor, void* buffer, size_t count, off_t offset) {
    static auto next = Next<ssize_t (*)(int, void*, size_t, off_t)>("pread64");
    if (FailsNow(descriptor, "DISK_FAULT_READ", reads)) {
        errno = EIO;
        return -1;
    }
    return next(descriptor, buffer, count, offset);
}

ssize_t pwrite64(int descriptor, const void* buffer, size_t count, off_t offset) {
    static auto next = Next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite64");
    if (FailsNow(descriptor, "DISK_FAULT_WRITE", writes)) {
        errno = EIO;
        return -1;
    }
    return next(descriptor, buffer, count, offset);
}

int fdatasync(int descriptor) {
    static auto next = Next<int (*)(int)>("fdatasync");
    if (FailsNow(descriptor, "DISK_FAULT_SYNC", syncs)) {
        errno = EIO;
        return -1;
    }
    return next(descriptor);
}

}  // extern "C"

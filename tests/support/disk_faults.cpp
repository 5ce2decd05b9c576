// Preloaded into a run of the tool (LD_PRELOAD): the Nth read, write or sync
// of a database file or its journal fails once with EIO, as a failing disk
// does. DISK_FAULT_READ, DISK_FAULT_WRITE and DISK_FAULT_SYNC give N; the
// engine reaches the disk through pread64, pwrite64 and fdatasync here.
// DISK_FAULT_REPORT names a file that gets one line when the fault fires:
// "<read|write|sync> N <the file it failed>", so that a test can tell a case
// that met its fault from one whose run never came that far.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

long Wanted(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::atol(value) : 0;
}

// The path behind a descriptor, or "" when it cannot be told.
std::string PathOf(int descriptor) {
    char link[64];
    char target[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", descriptor);
    ssize_t length = readlink(link, target, sizeof target - 1);
    if (length <= 0) return std::string();
    return std::string(target, static_cast<size_t>(length));
}

bool IsDatabaseFile(const std::string& path) { return path.find(".dat") != std::string::npos; }

// Written with plain open and write, which this library leaves alone.
void ReportFired(const char* kind, long call, const std::string& path) {
    const char* report = std::getenv("DISK_FAULT_REPORT");
    if (!report || !*report) return;
    int file = open(report, O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (file < 0) return;
    std::string line = std::string(kind) + " " + std::to_string(call) + " " + path + "\n";
    ssize_t written = write(file, line.data(), line.size());
    (void)written;
    close(file);
}

// True once, at the wanted call of this kind on a database file.
bool FailsNow(int descriptor, const char* name, const char* kind, long& calls) {
    long wanted = Wanted(name);
    if (wanted <= 0) return false;
    std::string path = PathOf(descriptor);
    if (!IsDatabaseFile(path) || ++calls != wanted) return false;
    ReportFired(kind, wanted, path);
    return true;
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
    if (FailsNow(descriptor, "DISK_FAULT_READ", "read", reads)) {
        errno = EIO;
        return -1;
    }
    return next(descriptor, buffer, count, offset);
}

ssize_t pwrite64(int descriptor, const void* buffer, size_t count, off_t offset) {
    static auto next = Next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite64");
    if (FailsNow(descriptor, "DISK_FAULT_WRITE", "write", writes)) {
        errno = EIO;
        return -1;
    }
    return next(descriptor, buffer, count, offset);
}

int fdatasync(int descriptor) {
    static auto next = Next<int (*)(int)>("fdatasync");
    if (FailsNow(descriptor, "DISK_FAULT_SYNC", "sync", syncs)) {
        errno = EIO;
        return -1;
    }
    return next(descriptor);
}

}  // extern "C"

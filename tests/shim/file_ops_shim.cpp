// Preloaded into runs of the tool by the restore point's kill and power-cut
// tests: it sees the tool's own file work (not the engine's, which the
// stand-in's power log records) through the system calls the tool makes.
//   FILE_OPS_RECORD=FILE  appends, in the power log's format, every open for
//                         writing, write, sync, rename and delete the tool
//                         itself makes, a folder's sync as R, a rename as
//                         "N <from>" with the new path on the next line, and
//                         "K <n>" before the tool's nth sync, rename or
//                         delete;
//   FILE_OPS_KILL_AT=N    kills the process (SIGKILL) just before that nth
//                         sync, rename or delete.
// Calls made from any other object than the tool's executable (the engine,
// the C library itself) pass through untouched.
#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace {

struct Tracked {
    std::string path;
    long long offset = 0;
    bool folder = false;
};

struct Shim {
    bool ready = false;
    std::uintptr_t toolStart = 0, toolEnd = 0;
    int record = -1;
    long killAt = 0;
    long counted = 0;
    std::map<int, Tracked> files;
    int (*open)(const char*, int, ...) = nullptr;
    ssize_t (*write)(int, const void*, size_t) = nullptr;
    int (*fsync)(int) = nullptr;
    int (*close)(int) = nullptr;
    int (*rename)(const char*, const char*) = nullptr;
    int (*unlink)(const char*) = nullptr;
};

int FindTool(dl_phdr_info* info, size_t, void* data) {
    Shim* shim = static_cast<Shim*>(data);
    // The first object is the executable.
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        if (segment.p_type != PT_LOAD || !(segment.p_flags & PF_X)) continue;
        std::uintptr_t start = info->dlpi_addr + segment.p_vaddr;
        if (!shim->toolStart || start < shim->toolStart) shim->toolStart = start;
        if (start + segment.p_memsz > shim->toolEnd) shim->toolEnd = start + segment.p_memsz;
    }
    return 1;
}

Shim& Get() {
    // Never destroyed: files are closed after the static destructors have run.
    static Shim& shim = *new Shim;
    if (shim.ready) return shim;
    shim.ready = true;
    shim.open = reinterpret_cast<int (*)(const char*, int, ...)>(dlsym(RTLD_NEXT, "open"));
    shim.write = reinterpret_cast<ssize_t (*)(int, const void*, size_t)>(dlsym(RTLD_NEXT, "write"));
    shim.fsync = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fsync"));
    shim.close = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "close"));
    shim.rename = reinterpret_cast<int (*)(const char*, const char*)>(dlsym(RTLD_NEXT, "rename"));
    shim.unlink = reinterpret_cast<int (*)(const char*)>(dlsym(RTLD_NEXT, "unlink"));
    dl_iterate_phdr(FindTool, &shim);
    if (const char* path = std::getenv("FILE_OPS_RECORD"))
        shim.record = shim.open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (const char* kill = std::getenv("FILE_OPS_KILL_AT")) shim.killAt = std::atol(kill);
    return shim;
}

bool FromTool(void* caller) {
    Shim& shim = Get();
    std::uintptr_t at = reinterpret_cast<std::uintptr_t>(caller);
    return at >= shim.toolStart && at < shim.toolEnd;
}

std::string Absolute(const char* path) {
    if (path[0] == '/') return path;
    char folder[4096];
    if (!getcwd(folder, sizeof folder)) return path;
    std::string absolute = folder;
    std::string relative = path;
    if (relative == ".") return absolute;
    return absolute + "/" + relative;
}

void Record(const std::string& line, const void* data = nullptr, size_t size = 0) {
    Shim& shim = Get();
    if (shim.record < 0) return;
    std::string entry = line + "\n";
    if (size) entry.append(static_cast<const char*>(data), size);
    shim.write(shim.record, entry.data(), entry.size());
}

// One of the calls a cut is tried before.
void Count() {
    Shim& shim = Get();
    ++shim.counted;
    Record("K " + std::to_string(shim.counted));
    if (shim.counted == shim.killAt) raise(SIGKILL);
}

}  // namespace

extern "C" {

// The mode argument that comes with O_CREAT.
#define MODE_OF(flags, mode)                                    \
    do {                                                        \
        if ((flags)&O_CREAT) {                                  \
            va_list arguments;                                  \
            va_start(arguments, flags);                         \
            mode = static_cast<mode_t>(va_arg(arguments, int)); \
            va_end(arguments);                                  \
        }                                                       \
    } while (0)

static int OpenTracked(void* caller, const char* path, int flags, mode_t mode) {
    Shim& shim = Get();
    int fd = shim.open(path, flags, mode);
    if (fd < 0 || !FromTool(caller)) return fd;
    if (flags & O_DIRECTORY) {
        shim.files[fd] = Tracked{Absolute(path), 0, true};
    } else if (flags & (O_WRONLY | O_RDWR)) {
        shim.files[fd] = Tracked{Absolute(path), 0, false};
        Record("O " + shim.files[fd].path);
        if (flags & O_TRUNC) Record("T 0 " + shim.files[fd].path);
    }
    return fd;
}

int open(const char* path, int flags, ...) {
    mode_t mode = 0;
    MODE_OF(flags, mode);
    return OpenTracked(__builtin_return_address(0), path, flags, mode);
}

int open64(const char* path, int flags, ...) {
    mode_t mode = 0;
    MODE_OF(flags, mode);
    return OpenTracked(__builtin_return_address(0), path, flags, mode);
}

ssize_t write(int fd, const void* data, size_t size) {
    void* caller = __builtin_return_address(0);
    Shim& shim = Get();
    ssize_t wrote = shim.write(fd, data, size);
    auto tracked = shim.files.find(fd);
    if (wrote > 0 && FromTool(caller) && tracked != shim.files.end()) {
        Record("W " + std::to_string(tracked->second.offset) + " " + std::to_string(wrote) + " " +
                   tracked->second.path,
               data, static_cast<size_t>(wrote));
        tracked->second.offset += wrote;
    }
    return wrote;
}

int fsync(int fd) {
    void* caller = __builtin_return_address(0);
    Shim& shim = Get();
    auto tracked = shim.files.find(fd);
    bool mine = FromTool(caller) && tracked != shim.files.end();
    if (mine) Count();
    int result = shim.fsync(fd);
    if (result == 0 && mine)
        Record(tracked->second.folder ? "R " + tracked->second.path + "/."
                                      : "S " + tracked->second.path);
    return result;
}

int close(int fd) {
    Shim& shim = Get();
    shim.files.erase(fd);
    return shim.close(fd);
}

int rename(const char* from, const char* to) {
    void* caller = __builtin_return_address(0);
    Shim& shim = Get();
    bool mine = FromTool(caller);
    if (mine) Count();
    int result = shim.rename(from, to);
    if (result == 0 && mine) Record("N " + Absolute(from) + "\n" + Absolute(to));
    return result;
}

int unlink(const char* path) {
    void* caller = __builtin_return_address(0);
    Shim& shim = Get();
    bool mine = FromTool(caller);
    if (mine) Count();
    int result = shim.unlink(path);
    if (result == 0 && mine) Record("D " + Absolute(path));
    return result;
}

}  // extern "C"

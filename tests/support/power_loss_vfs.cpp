// The recording file layer behind VELMODB_POWER_LOG (see power_loss_vfs.h).
//
// It wraps the engine's default file layer and hands every call on
// unchanged, so a recorded run does what a plain run does; it only notes,
// after each call that succeeded, what the operating system now holds. The
// record is a sequence of entries, each a line (the path last, as the engine
// names the file) and, for a write, the bytes written right after it:
//   X <n>                      Execute number n of the process starts
//   O <path>                   a database file, journal or WAL was opened
//   W <offset> <length> <path> then <length> bytes: a write
//   T <size> <path>            the file was truncated to <size> bytes
//   S <path>                   a sync of the file returned: all its writes
//                              so far are on the disk
//   R <path>                   the folder holding <path> was synced: which
//                              files it holds is on the disk
//   D <path>                   the file was deleted
// Temporary files (statement journals, sorter files) are not recorded:
// nothing reads them after a power cut.
//
// Folder syncs are done inside the engine's own file layer (on the first
// sync of a new journal, and on a delete that asks for one), out of reach of
// a wrapper; on POSIX the layer lets its system calls be replaced, and the
// one that opens a folder for its sync is watched. Windows has no folder
// syncs, so its record holds no R entries.
//
// Each entry is flushed at once, so the record of a process that dies is
// complete. The stand-in is used from one thread; the record is not locked.
#include "power_loss_vfs.h"

#include <sqlite3.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

const char* const kVfsName = "velmodb-power-log";

// The kinds of file that hold data a power cut must not lose.
const int kLastingFiles =
    SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_SUPER_JOURNAL | SQLITE_OPEN_WAL;

using OpenDirectoryCall = int (*)(const char*, int*);

struct Recorder {
    std::FILE* log = nullptr;
    bool broken = false;
    sqlite3_vfs* inner = nullptr;
    sqlite3_vfs vfs;
    OpenDirectoryCall openDirectory = nullptr;
    // Set when the engine opened a folder to sync it during the current call.
    bool folderSynced = false;
};

Recorder& Rec() {
    static Recorder recorder;
    return recorder;
}

void Record(const std::string& line, const void* data = nullptr, std::size_t size = 0) {
    Recorder& r = Rec();
    if (!r.log || r.broken) return;
    std::string entry = line + "\n";
    bool ok = std::fwrite(entry.data(), 1, entry.size(), r.log) == entry.size();
    if (ok && size) ok = std::fwrite(data, 1, size, r.log) == size;
    if (ok) ok = std::fflush(r.log) == 0;
    if (!ok) {
        // A record with a gap would rebuild disks that never existed: say so
        // once and record nothing more.
        r.broken = true;
        std::fprintf(stderr, "velmodb: cannot write the power log; it stops here\n");
    }
}

void RecordFolderSync(const char* path) {
    Recorder& r = Rec();
    if (!r.folderSynced) return;
    r.folderSynced = false;
    Record(std::string("R ") + path);
}

// Called by the engine's POSIX file layer right before it syncs a folder
// with the descriptor this returns.
int WatchedOpenDirectory(const char* path, int* fd) {
    Recorder& r = Rec();
    int rc = r.openDirectory(path, fd);
    if (rc == SQLITE_OK) r.folderSynced = true;
    return rc;
}

// The engine's file object of the default layer lives right behind ours.
struct LoggedFile {
    sqlite3_file base;
    sqlite3_file* inner;
    const char* path;  // null for a file that is not recorded
};

const int kInnerOffset = static_cast<int>((sizeof(LoggedFile) + alignof(std::max_align_t) - 1) /
                                          alignof(std::max_align_t) * alignof(std::max_align_t));

sqlite3_file* Inner(sqlite3_file* file) { return reinterpret_cast<LoggedFile*>(file)->inner; }
const char* PathOf(sqlite3_file* file) { return reinterpret_cast<LoggedFile*>(file)->path; }

int Close(sqlite3_file* file) {
    sqlite3_file* inner = Inner(file);
    return inner->pMethods ? inner->pMethods->xClose(inner) : SQLITE_OK;
}

int Read(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
    return Inner(file)->pMethods->xRead(Inner(file), buffer, amount, offset);
}

int Write(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset) {
    int rc = Inner(file)->pMethods->xWrite(Inner(file), buffer, amount, offset);
    if (rc == SQLITE_OK && PathOf(file))
        Record("W " + std::to_string(offset) + " " + std::to_string(amount) + " " + PathOf(file),
               buffer, static_cast<std::size_t>(amount));
    return rc;
}

int Truncate(sqlite3_file* file, sqlite3_int64 size) {
    int rc = Inner(file)->pMethods->xTruncate(Inner(file), size);
    if (rc == SQLITE_OK && PathOf(file)) Record("T " + std::to_string(size) + " " + PathOf(file));
    return rc;
}

int Sync(sqlite3_file* file, int flags) {
    Rec().folderSynced = false;
    int rc = Inner(file)->pMethods->xSync(Inner(file), flags);
    if (rc == SQLITE_OK && PathOf(file)) {
        Record(std::string("S ") + PathOf(file));
        RecordFolderSync(PathOf(file));
    }
    Rec().folderSynced = false;
    return rc;
}

int FileSize(sqlite3_file* file, sqlite3_int64* size) {
    return Inner(file)->pMethods->xFileSize(Inner(file), size);
}
int Lock(sqlite3_file* file, int level) { return Inner(file)->pMethods->xLock(Inner(file), level); }
int Unlock(sqlite3_file* file, int level) {
    return Inner(file)->pMethods->xUnlock(Inner(file), level);
}
int CheckReservedLock(sqlite3_file* file, int* out) {
    return Inner(file)->pMethods->xCheckReservedLock(Inner(file), out);
}
int FileControl(sqlite3_file* file, int op, void* argument) {
    return Inner(file)->pMethods->xFileControl(Inner(file), op, argument);
}
int SectorSize(sqlite3_file* file) { return Inner(file)->pMethods->xSectorSize(Inner(file)); }
int DeviceCharacteristics(sqlite3_file* file) {
    return Inner(file)->pMethods->xDeviceCharacteristics(Inner(file));
}
int ShmMap(sqlite3_file* file, int page, int pageSize, int extend, void volatile** out) {
    return Inner(file)->pMethods->xShmMap(Inner(file), page, pageSize, extend, out);
}
int ShmLock(sqlite3_file* file, int offset, int n, int flags) {
    return Inner(file)->pMethods->xShmLock(Inner(file), offset, n, flags);
}
void ShmBarrier(sqlite3_file* file) { Inner(file)->pMethods->xShmBarrier(Inner(file)); }
int ShmUnmap(sqlite3_file* file, int deleteFlag) {
    return Inner(file)->pMethods->xShmUnmap(Inner(file), deleteFlag);
}
int Fetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** out) {
    return Inner(file)->pMethods->xFetch(Inner(file), offset, amount, out);
}
int Unfetch(sqlite3_file* file, sqlite3_int64 offset, void* page) {
    return Inner(file)->pMethods->xUnfetch(Inner(file), offset, page);
}

// Version 3, as both the POSIX and the Windows layers are: the engine then
// uses exactly the features it uses without the recorder (WAL, memory maps).
const sqlite3_io_methods kLoggedMethods = {
    3,
    Close,
    Read,
    Write,
    Truncate,
    Sync,
    FileSize,
    Lock,
    Unlock,
    CheckReservedLock,
    FileControl,
    SectorSize,
    DeviceCharacteristics,
    ShmMap,
    ShmLock,
    ShmBarrier,
    ShmUnmap,
    Fetch,
    Unfetch,
};

int Open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    sqlite3_vfs* inner = Rec().inner;
    LoggedFile* logged = reinterpret_cast<LoggedFile*>(file);
    logged->inner = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + kInnerOffset);
    logged->inner->pMethods = nullptr;
    logged->path = name && (flags & kLastingFiles) ? name : nullptr;
    int rc = inner->xOpen(inner, name, logged->inner, flags, outFlags);
    // The engine calls xClose on a file whose methods are set, even when the
    // open failed; the inner file's own methods decide that.
    file->pMethods = logged->inner->pMethods ? &kLoggedMethods : nullptr;
    if (rc == SQLITE_OK && logged->path) Record(std::string("O ") + logged->path);
    return rc;
}

int Delete(sqlite3_vfs*, const char* name, int syncFolder) {
    sqlite3_vfs* inner = Rec().inner;
    Rec().folderSynced = false;
    int rc = inner->xDelete(inner, name, syncFolder);
    if (rc == SQLITE_OK) {
        Record(std::string("D ") + name);
        RecordFolderSync(name);
    }
    Rec().folderSynced = false;
    return rc;
}

int Access(sqlite3_vfs*, const char* name, int flags, int* out) {
    return Rec().inner->xAccess(Rec().inner, name, flags, out);
}
int FullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
    return Rec().inner->xFullPathname(Rec().inner, name, size, out);
}
void* DlOpen(sqlite3_vfs*, const char* name) { return Rec().inner->xDlOpen(Rec().inner, name); }
void DlError(sqlite3_vfs*, int size, char* out) { Rec().inner->xDlError(Rec().inner, size, out); }
void (*DlSym(sqlite3_vfs*, void* handle, const char* symbol))(void) {
    return Rec().inner->xDlSym(Rec().inner, handle, symbol);
}
void DlClose(sqlite3_vfs*, void* handle) { Rec().inner->xDlClose(Rec().inner, handle); }
int Randomness(sqlite3_vfs*, int size, char* out) {
    return Rec().inner->xRandomness(Rec().inner, size, out);
}
int Sleep(sqlite3_vfs*, int microseconds) { return Rec().inner->xSleep(Rec().inner, microseconds); }
int CurrentTime(sqlite3_vfs*, double* out) { return Rec().inner->xCurrentTime(Rec().inner, out); }
int GetLastError(sqlite3_vfs*, int size, char* out) {
    return Rec().inner->xGetLastError(Rec().inner, size, out);
}
int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) {
    return Rec().inner->xCurrentTimeInt64(Rec().inner, out);
}
int SetSystemCall(sqlite3_vfs*, const char* name, sqlite3_syscall_ptr call) {
    return Rec().inner->xSetSystemCall(Rec().inner, name, call);
}
sqlite3_syscall_ptr GetSystemCall(sqlite3_vfs*, const char* name) {
    return Rec().inner->xGetSystemCall(Rec().inner, name);
}
const char* NextSystemCall(sqlite3_vfs*, const char* name) {
    return Rec().inner->xNextSystemCall(Rec().inner, name);
}

}  // namespace

const char* StartPowerLog(const char* path) {
    Recorder& r = Rec();
    if (r.inner) return r.log ? kVfsName : nullptr;
    if (sqlite3_initialize() != SQLITE_OK) {
        std::fprintf(stderr, "velmodb: power log: the engine does not start\n");
        return nullptr;
    }
    r.inner = sqlite3_vfs_find(nullptr);
    if (!r.inner || r.inner->iVersion < 3) {
        std::fprintf(stderr, "velmodb: power log: no default file layer to record\n");
        return nullptr;
    }
    r.log = std::fopen(path, "ab");
    if (!r.log) {
        std::fprintf(stderr, "velmodb: cannot open power log %s\n", path);
        return nullptr;
    }

    sqlite3_vfs& vfs = r.vfs;
    std::memset(&vfs, 0, sizeof vfs);
    vfs.iVersion = 3;
    vfs.szOsFile = kInnerOffset + r.inner->szOsFile;
    vfs.mxPathname = r.inner->mxPathname;
    vfs.zName = kVfsName;
    vfs.xOpen = Open;
    vfs.xDelete = Delete;
    vfs.xAccess = Access;
    vfs.xFullPathname = FullPathname;
    vfs.xDlOpen = DlOpen;
    vfs.xDlError = DlError;
    vfs.xDlSym = DlSym;
    vfs.xDlClose = DlClose;
    vfs.xRandomness = Randomness;
    vfs.xSleep = Sleep;
    vfs.xCurrentTime = CurrentTime;
    vfs.xGetLastError = GetLastError;
    vfs.xCurrentTimeInt64 = CurrentTimeInt64;
    vfs.xSetSystemCall = SetSystemCall;
    vfs.xGetSystemCall = GetSystemCall;
    vfs.xNextSystemCall = NextSystemCall;
    if (sqlite3_vfs_register(&vfs, 0) != SQLITE_OK) {
        std::fprintf(stderr, "velmodb: power log: cannot register the recording file layer\n");
        std::fclose(r.log);
        r.log = nullptr;
        return nullptr;
    }

    // The POSIX layer opens a folder only to sync it.
    sqlite3_syscall_ptr openDirectory = r.inner->xGetSystemCall(r.inner, "openDirectory");
    if (openDirectory) {
        r.openDirectory = reinterpret_cast<OpenDirectoryCall>(openDirectory);
        if (r.inner->xSetSystemCall(r.inner, "openDirectory",
                                    reinterpret_cast<sqlite3_syscall_ptr>(WatchedOpenDirectory)) !=
            SQLITE_OK) {
            // Without it every created journal would seem lost in a cut.
            std::fprintf(stderr, "velmodb: power log: cannot watch the folder syncs\n");
            std::fclose(r.log);
            r.log = nullptr;
            sqlite3_vfs_unregister(&vfs);
            return nullptr;
        }
    }
    return kVfsName;
}

void PowerLogExecute(long number) { Record("X " + std::to_string(number)); }

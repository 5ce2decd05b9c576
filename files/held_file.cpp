#include "files/held_file.h"

#include <cerrno>
#include <cstring>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

const std::size_t kWritePiece = 64 * 1024;

}  // namespace

#if defined(_WIN32)

namespace {

// The engine locks a few bytes at 1 GiB (its lock-byte page, which never
// holds data); the system refuses reads there while the tool's own
// connection holds the lock, and a read gets zeros in their place.
const long long kLockBytes = 0x40000000LL;
const long long kLockBytesEnd = kLockBytes + 512;

}  // namespace

HeldFile::HeldFile(const std::string& path, Access access) {
    DWORD wanted = access == Access::ReadWrite ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ;
    file_ =
        CreateFileA(path.c_str(), wanted, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    opened_ = file_ != INVALID_HANDLE_VALUE;
    if (!opened_) openError_ = GetLastError();
}

HeldFile::~HeldFile() {
    if (opened_) CloseHandle(file_);
}

long long HeldFile::ReadAt(char* buffer, std::size_t size, long long offset) const {
    if (offset < kLockBytesEnd && offset + static_cast<long long>(size) > kLockBytes) {
        // Read around the locked bytes in pieces that each lie wholly on
        // one side of them.
        if (offset < kLockBytes)
            size = static_cast<std::size_t>(kLockBytes - offset);
        else
            size = static_cast<std::size_t>(kLockBytesEnd - offset);
    }
    OVERLAPPED at = {};
    at.Offset = static_cast<DWORD>(offset & 0xffffffff);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD got = 0;
    if (ReadFile(file_, buffer, static_cast<DWORD>(size), &got, &at)) return got;
    DWORD code = GetLastError();
    if (code == ERROR_HANDLE_EOF) return 0;
    if (code == ERROR_LOCK_VIOLATION && offset >= kLockBytes && offset < kLockBytesEnd) {
        std::memset(buffer, 0, size);
        return static_cast<long long>(size);
    }
    return -1;
}

// The name is removed first and the file made anew, never opened through:
// a link of that name (left in the restore folder, or a hard link a backup
// made) would otherwise have its target emptied and written, a database file
// among them.
NewFile::NewFile(const std::string& path) {
    file_ = INVALID_HANDLE_VALUE;
    if (DeleteFileA(path.c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND)
        file_ = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
    opened_ = file_ != INVALID_HANDLE_VALUE;
}

NewFile::~NewFile() {
    if (opened_) CloseHandle(file_);
}

bool NewFile::WriteAll(const char* data, std::size_t size) {
    while (size > 0) {
        DWORD wrote = 0;
        DWORD piece =
            size > kWritePiece ? static_cast<DWORD>(kWritePiece) : static_cast<DWORD>(size);
        if (!WriteFile(file_, data, piece, &wrote, nullptr) || wrote == 0) return false;
        data += wrote;
        size -= wrote;
    }
    return true;
}

bool NewFile::Sync() { return FlushFileBuffers(file_) != 0; }

bool NewFile::Close() {
    if (!opened_) return false;
    opened_ = false;
    return CloseHandle(file_) != 0;
}

// Asked by making a file that is gone again when its handle closes (also
// when the process dies).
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

// The file system keeps its folders in its own journal, written through
// with each rename (MOVEFILE_WRITE_THROUGH); a folder has no sync of its
// own here.
bool SyncFolderNames(const std::string&) { return true; }

std::string LastSystemError() {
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

#else

namespace {

// A descriptor kept for the run, with the file it was opened on.
struct KeptDescriptor {
    int descriptor = -1;
    dev_t device = 0;
    ino_t inode = 0;
    bool readWrite = false;
};

std::vector<KeptDescriptor>& Kept() {
    static std::vector<KeptDescriptor> kept;
    return kept;
}

// Lets go of the descriptors of files that have no name left: nobody can
// open such a file, so its locks keep no one out, and a long-lived process
// (the tests) would gather them without end.
void LetGoOfNamelessFiles() {
    std::vector<KeptDescriptor>& kept = Kept();
    for (std::size_t i = 0; i < kept.size();) {
        struct stat info;
        if (fstat(kept[i].descriptor, &info) == 0 && info.st_nlink == 0) {
            close(kept[i].descriptor);
            kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

// The descriptor kept for the file that `path` names now, opened when there
// is none that allows `readWrite`; -1, errno set, when it does not open.
int DescriptorFor(const std::string& path, bool readWrite) {
    struct stat named;
    if (stat(path.c_str(), &named) == 0)
        for (const KeptDescriptor& kept : Kept())
            if (kept.device == named.st_dev && kept.inode == named.st_ino &&
                (kept.readWrite || !readWrite))
                return kept.descriptor;
    // O_NONBLOCK keeps a pipe of that name from holding the run; it changes
    // nothing for a plain file.
    int descriptor =
        open(path.c_str(), (readWrite ? O_RDWR : O_RDONLY) | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) return -1;
    int saved = errno;
    LetGoOfNamelessFiles();
    KeptDescriptor kept;
    kept.descriptor = descriptor;
    kept.readWrite = readWrite;
    struct stat opened;
    if (fstat(descriptor, &opened) == 0) {
        kept.device = opened.st_dev;
        kept.inode = opened.st_ino;
    }
    Kept().push_back(kept);
    errno = saved;
    return descriptor;
}

}  // namespace

HeldFile::HeldFile(const std::string& path, Access access) {
    file_ = DescriptorFor(path, access == Access::ReadWrite);
    opened_ = file_ >= 0;
    if (!opened_) openError_ = static_cast<unsigned long>(errno);
}

// The descriptor stays with the file for the run.
HeldFile::~HeldFile() {}

long long HeldFile::ReadAt(char* buffer, std::size_t size, long long offset) const {
    for (;;) {
        ssize_t got = pread(file_, buffer, size, static_cast<off_t>(offset));
        if (got >= 0) return got;
        if (errno != EINTR) return -1;
    }
}

// The name is removed first and the file made anew, never opened through:
// a link of that name (left in the restore folder, or a hard link a backup
// made) would otherwise have its target emptied and written, a database file
// among them.
NewFile::NewFile(const std::string& path) {
    file_ = -1;
    if (unlink(path.c_str()) == 0 || errno == ENOENT)
        file_ = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    opened_ = file_ >= 0;
}

NewFile::~NewFile() {
    if (opened_) close(file_);
}

bool NewFile::WriteAll(const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t wrote = write(file_, data, size < kWritePiece ? size : kWritePiece);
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

bool NewFile::Sync() {
    while (fsync(file_) != 0)
        if (errno != EINTR) return false;
    return true;
}

bool NewFile::Close() {
    if (!opened_) return false;
    opened_ = false;
    return close(file_) == 0;
}

bool SyncFolderNames(const std::string& path) {
    int folder = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return false;
    bool ok = true;
    while (ok && fsync(folder) != 0) ok = errno == EINTR;
    int saved = errno;
    close(folder);
    errno = saved;
    return ok;
}

std::string LastSystemError() { return std::strerror(errno); }

#endif

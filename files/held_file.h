// The one owner of the descriptors (handles on Windows) that the tool opens
// on the database files, their journals and what lies in dbupgrade-restore/:
// nothing else in the tool opens those names.
//
// On Linux and every other POSIX system, closing any descriptor of a file
// drops every lock this process holds on it, the database library's among
// them: one read of a held file through a descriptor of its own, closed
// after, lets the terminal write in the middle of the run. So a file is
// opened here once, and that descriptor is kept until the process ends;
// every later read or probe of the same file goes through it. Only a
// descriptor of a file that no longer has a name anywhere is let go (no other
// program can open it). On Windows locks belong to each handle, and a handle
// kept open would stand in the way of replacing the file: a handle is closed
// after each use there.
#ifndef FILES_HELD_FILE_H
#define FILES_HELD_FILE_H

#include <cstddef>
#include <string>

#if defined(_WIN32)
using NativeFile = void*;  // a HANDLE
#else
using NativeFile = int;
#endif

// One use of the descriptor kept for an existing file.
class HeldFile {
public:
    enum class Access { Read, ReadWrite };
    HeldFile(const std::string& path, Access access);
    ~HeldFile();
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

    bool IsOpen() const { return opened_; }
    // What the system said when the file did not open (errno, or
    // GetLastError on Windows).
    unsigned long OpenError() const { return openError_; }
    // Bytes read into `buffer` from `offset` on: 0 at the end, -1 on failure.
    long long ReadAt(char* buffer, std::size_t size, long long offset) const;

private:
    NativeFile file_;
    bool opened_ = false;
    unsigned long openError_ = 0;
};

// A file written afresh (a file of that name is removed first, a link never
// followed), for the restore point's copies and records: closed once
// written and synced, since nothing holds a file while it is being made.
class NewFile {
public:
    explicit NewFile(const std::string& path);
    ~NewFile();
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    bool IsOpen() const { return opened_; }
    bool WriteAll(const char* data, std::size_t size);
    bool Sync();
    // True when the system took the file's last bytes without a complaint.
    bool Close();

private:
    NativeFile file_;
    bool opened_ = false;
};

// Makes the names in a folder last through a power cut; "." is the current
// folder.
bool SyncFolderNames(const std::string& path);

#if defined(_WIN32)
// Whether a new file can be made in the folder of `path`, as the engine
// makes the journal there: neither the file's attributes nor the folder's
// read-only attribute (which Windows ignores for folders) tell it, the
// folder's permissions do.
bool FolderTakesNewFile(const char* path);
#endif

// The system's words for the last failure of a call above.
std::string LastSystemError();

#endif

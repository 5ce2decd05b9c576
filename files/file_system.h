// What the tool needs to know of the files and the folder it works in, the
// same on every platform.
#ifndef FILES_FILE_SYSTEM_H
#define FILES_FILE_SYSTEM_H

struct FileFacts {
    bool exists = false;  // also when the name is there but cannot be looked at
    bool isFolder = false;
    bool isRegular = false;  // a plain file (links followed)
    long long size = 0;      // bytes, 64-bit on every platform
};

FileFacts FactsOf(const char* path);

// Whether this process may write the file (and so the engine its changes).
bool MayWrite(const char* path);

// Whether this process could open an existing file for writing now, as the
// operating system tells it. The file is opened through files/held_file.h,
// so that the probe never lets go of a lock the library holds on it.
enum class WriteAccess {
    Granted,       // or nothing the system says stands against it
    InUse,         // another program holds it without sharing write access
    ReadOnly,      // the file's read-only attribute or mode, a read-only disk,
                   // or a folder in which the journal cannot be made
    NoPermission,  // this user may not write it
};
WriteAccess ProbeWriteAccess(const char* path);

// A database file's pages in use (page count less free pages, times the
// page size), read from its header through the descriptor held for it; its
// size when it has no header the engine would read; 0 when it is missing.
long long UsedBytesOf(const char* path);

// Bytes free for this process on the file system of the current folder; -1
// when it cannot be told.
long long FreeBytesHere();

#endif

// What the tool needs to know of the files and the folder it works in, the
// same on every platform.
#ifndef DRIVER_FILE_SYSTEM_H
#define DRIVER_FILE_SYSTEM_H

struct FileFacts {
    bool exists = false;  // also when the name is there but cannot be looked at
    bool isFolder = false;
    long long size = 0;  // bytes
};

FileFacts FactsOf(const char* path);

// Whether this process may write the file (and so the engine its changes).
bool MayWrite(const char* path);

// Bytes free for this process on the file system of the current folder; -1
// when it cannot be told.
long long FreeBytesHere();

#endif

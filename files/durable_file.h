// The tool's own file work beside the databases (the restore point and the
// restore), done so that a kill or a power cut at any moment leaves either
// the old or the new file under each name: every new file is written whole,
// synced, and only then renamed into place, and the folder is synced after.
// Paths are narrow and relative to the current folder.
#ifndef FILES_DURABLE_FILE_H
#define FILES_DURABLE_FILE_H

#include <string>

struct FileDigest {
    long long size = 0;
    std::string sha256;  // 64 lowercase hex digits
};

// Reads a whole file and digests it, through the descriptor held for it
// (files/held_file.h), so that a read of a database file never lets go of
// the engine's lock on it. A file the engine holds locked is read all the
// same (its lock covers bytes the engine never stores data in).
bool DigestFile(const std::string& path, FileDigest& digest, std::string& error);

// Writes `to` afresh (replacing a file of that name) with the bytes of
// `from`, syncs it, and gives the digest of what was read.
bool CopySynced(const std::string& from, const std::string& to, FileDigest& digest,
                std::string& error);

// Writes `path` afresh with `text` and syncs it.
bool WriteSynced(const std::string& path, const std::string& text, std::string& error);

// The whole of a small file; false when it is not there or cannot be read.
bool ReadSmallFile(const std::string& path, std::string& text);

// Renames `from` to `to`, replacing `to` when it is there.
bool RenameReplacing(const std::string& from, const std::string& to, std::string& error);

// Removes a file; true also when there was none.
bool RemoveIfThere(const std::string& path, std::string& error);

// Makes the folder when it is missing.
bool MakeFolder(const std::string& path, std::string& error);

// Makes the names in a folder (files created, renamed or removed) last
// through a power cut. "." is the current folder.
bool SyncFolder(const std::string& path, std::string& error);

bool PathExists(const std::string& path);

#endif

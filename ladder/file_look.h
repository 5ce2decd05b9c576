// How each database file stands before anything is written: opened through
// the library and checked, or refused for a cause. The run, --check and
// --restore all look at the files this way.
#ifndef LADDER_FILE_LOOK_H
#define LADDER_FILE_LOOK_H

#include <string>

#include "db/velmodb.h"
#include "files/file_system.h"

extern const char* const kMainDatabaseFile;
extern const char* const kArbitrageDatabaseFile;

// "the disk is full (code 13)".
std::string CauseAndCode(int code);

enum class FileState {
    Missing,       // no such name
    NotAFile,      // a folder (or a name that cannot be looked at): it does not open,
                   // and the ladders report each of its statements
    Usable,        // it opened and passed the check before writing
    InUse,         // another program holds it
    ReadOnly,      // the file, its folder or its disk cannot be written
    NoPermission,  // this user may not open or write it
    Damaged,       // the engine found it damaged, or a read of it failed
    NotADatabase,  // there is a file, but no database in it
    Empty,         // a database without a single table (a file of no bytes is one)
    Failed,        // the library or the disk failed otherwise (see `code`)
};

// One file as the look found it.
struct FileLook {
    const char* fileName = "";
    FileFacts facts;
    FileState state = FileState::Missing;
    int code = 0;         // the library's result behind a refusal or a failed open
    bool opened = false;  // the library opened it (the check may still refuse it)
    bool hasVersion = false;
    int version = 0;  // the stored one, or the one a file without a record starts from
    // The object the look opened the file through, while the caller keeps it
    // open: null when the file did not open.
    Database* database = nullptr;
};

// A file that exists as a file but cannot be used now: a run is refused.
bool IsRefused(const FileLook& look);

// "the file is in use by another program: close the terminal and run again"
// and the like, ending with what to do; empty when the file is not refused.
std::string RefusalAdvice(const FileLook& look);

// The line that refuses a run for the file: the file, the advice, and then
// `outcome` ("nothing was changed").
std::string RefusalLine(const FileLook& look, const std::string& outcome);

// The reason in a few words, for --check and the summary ("in use by another
// program", "it is a folder").
std::string StateWords(const FileLook& look);

// Opens an existing file on `database` (mode 2, never creating it) and, when
// it opened, makes the check before writing: with `forRun` the one that keeps
// the write lock until the object is closed, else the one that lets it go.
// A missing file is not opened; a name that is no file is opened as the
// ladders open it (so that it fails the same way).
FileLook LookAtFile(Database* database, const char* fileName, bool forRun);

// A velmodb.dat that opened and passed its check but holds no table (of no
// bytes, or a database without a schema) holds none of the terminal's data:
// upgraded, it would only become a file of empty tables that the terminal
// takes for its own. Marks such a look Empty, so that the run refuses it
// before anything is written; --restore, which puts a copy over such a
// file, does not ask.
void LookForData(Database* database, FileLook& look);

// Creates a missing file on `database` (mode 6) and makes the check before
// writing that keeps the write lock; a file that cannot be made counts as
// read-only (its folder cannot be written).
FileLook CreateAndCheck(Database* database, const char* fileName);

#endif

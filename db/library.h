// Loading the database library at run time and finding its factory.
//
// The library that belongs to the databases is the one in their folder: the
// terminal runs on it and wrote the files through it. So it is loaded by full
// path from the current folder when that holds one, else from the tool's own
// folder. On Windows nothing else is tried: the system's search (PATH, the
// system folders) could reach some other copy of that name.
#ifndef DB_LIBRARY_H
#define DB_LIBRARY_H

#include <string>

#include "db/velmodb.h"

// The library's file name on this platform.
const char* DatabaseLibraryName();

// Why the library could not be used, for the caller to put into words.
struct LoadFailure {
    enum class Kind { NotFound, WillNotLoad, NoFactory };
    Kind kind = Kind::NotFound;
    std::string path;    // WillNotLoad, NoFactory: the library file
    std::string detail;  // WillNotLoad: the platform's reason
    // NotFound: where it was looked for (empty: that folder cannot be
    // told), and whether the platform's library path was tried last.
    std::string here;
    std::string besideTool;
    bool libraryPathTried = false;
};

// The tool's own file name, as a message tells where to copy it.
const char* ToolFileName();

// Loads the library and looks up CreateVelmoDB. On failure returns null and
// says why in `failure`. The library stays loaded for the rest of the
// process.
CreateVelmoDBFn LoadDatabaseFactory(LoadFailure& failure);

// The full path of the library LoadDatabaseFactory loaded, and whether it is
// the project's stand-in (it has an export of its own for that).
std::string LoadedLibraryPath();
bool LoadedLibraryIsStandIn();

// "PATH", or "PATH (project stand-in library)": how the log names it, in
// one fixed form whatever the language.
std::string LoadedLibraryText();

#endif

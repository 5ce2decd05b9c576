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

// Loads the library and looks up CreateVelmoDB. On failure returns null and
// puts a one-line reason into `error`, naming where it was looked for. The
// library stays loaded for the rest of the process.
CreateVelmoDBFn LoadDatabaseFactory(std::string& error);

// "PATH", or "PATH (project stand-in library)": how the log and --check name
// the library that LoadDatabaseFactory loaded, by its full path.
std::string LoadedLibraryText();

#endif

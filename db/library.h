// Loading the database library at run time and finding its factory.
#ifndef DB_LIBRARY_H
#define DB_LIBRARY_H

#include <string>

#include "db/velmodb.h"

// The library's bare name as the platform's loader is given it.
const char* DatabaseLibraryName();

// Loads the library by its bare name and looks up CreateVelmoDB. On failure
// returns null and puts a one-line reason into `error`. The library stays
// loaded for the rest of the process.
CreateVelmoDBFn LoadDatabaseFactory(std::string& error);

#endif

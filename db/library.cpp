#include "db/library.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace {
const char* const kFactoryName = "CreateVelmoDB";
}

#if defined(_WIN32)

const char* DatabaseLibraryName() { return "velmodb.dll"; }

CreateVelmoDBFn LoadDatabaseFactory(std::string& error) {
    HMODULE library = LoadLibraryA(DatabaseLibraryName());
    if (!library) {
        error = std::string("cannot load the database library ") + DatabaseLibraryName() +
                " (Windows error " + std::to_string(GetLastError()) + ")";
        return nullptr;
    }
    FARPROC factory = GetProcAddress(library, kFactoryName);
    if (!factory) {
        error = std::string("the database library ") + DatabaseLibraryName() + " has no export " +
                kFactoryName;
        return nullptr;
    }
    return reinterpret_cast<CreateVelmoDBFn>(reinterpret_cast<void*>(factory));
}

#else

const char* DatabaseLibraryName() { return "libvelmodb.so"; }

CreateVelmoDBFn LoadDatabaseFactory(std::string& error) {
    void* library = dlopen(DatabaseLibraryName(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* reason = dlerror();
        error = std::string("cannot load the database library ") + DatabaseLibraryName() + ": " +
                (reason ? reason : "unknown reason");
        return nullptr;
    }
    void* factory = dlsym(library, kFactoryName);
    if (!factory) {
        error = std::string("the database library ") + DatabaseLibraryName() + " has no export " +
                kFactoryName;
        return nullptr;
    }
    return reinterpret_cast<CreateVelmoDBFn>(factory);
}

#endif

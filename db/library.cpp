#include "db/library.h"

#include <vector>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

const char* const kFactoryName = "CreateVelmoDB";
// Only the project's stand-in library has it; the terminal maker's library
// is the one without.
const char* const kStandInIdentityExport = "VelmoStandInIdentity";

// What LoadDatabaseFactory loaded.
struct LoadedLibrary {
    std::string path;  // the full path of the file
    bool standIn = false;
};
LoadedLibrary loaded;

}  // namespace

#if defined(_WIN32)

namespace {

const char* const kToolFileName = "dbupgrade.exe";
const char kSeparator = '\\';

// Paths are held as UTF-8 and reach Windows through its wide calls, so that
// a folder whose name the system's code page cannot spell (a Chinese name on
// a Western system) still loads; they are shown in the code page's text.
std::string Utf8Of(const wchar_t* text, int length) {
    int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    if (size <= 0) return "";
    std::string converted(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, length, &converted[0], size, nullptr, nullptr);
    return converted;
}

std::wstring WideOf(const std::string& utf8) {
    int length = static_cast<int>(utf8.size());
    int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, nullptr, 0);
    if (size <= 0) return std::wstring();
    std::wstring converted(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, &converted[0], size);
    return converted;
}

std::string Shown(const std::string& utf8) {
    std::wstring wide = WideOf(utf8);
    int length = static_cast<int>(wide.size());
    int size = WideCharToMultiByte(CP_ACP, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
    if (size <= 0) return utf8;
    std::string converted(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide.data(), length, &converted[0], size, nullptr, nullptr);
    return converted;
}

std::string CurrentFolder() {
    DWORD size = GetCurrentDirectoryW(0, nullptr);
    if (size == 0) return "";
    std::vector<wchar_t> buffer(size);
    DWORD length = GetCurrentDirectoryW(size, buffer.data());
    return length == 0 || length >= size ? "" : Utf8Of(buffer.data(), static_cast<int>(length));
}

// GetModuleFileNameW says nothing of a path cut short but that it filled the
// whole buffer, so the buffer grows until the path fits.
std::string ModulePath(HMODULE module) {
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        DWORD length = GetModuleFileNameW(module, buffer.data(), DWORD(buffer.size()));
        if (length == 0) return "";
        if (length < buffer.size()) return Utf8Of(buffer.data(), static_cast<int>(length));
        if (buffer.size() >= 32768) return "";
        buffer.resize(buffer.size() * 2);
    }
}

std::string ToolFolder() {
    std::string tool = ModulePath(nullptr);
    std::string::size_type cut = tool.find_last_of("\\/");
    return cut == std::string::npos ? "" : tool.substr(0, cut);
}

bool IsFileThere(const std::string& path) {
    DWORD attributes = GetFileAttributesW(WideOf(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// A full path, so the loader takes that very file; the altered search lets a
// library from the terminal's folder find the libraries it needs there too.
void* OpenLibrary(const std::string& path, std::string& why) {
    HMODULE library = LoadLibraryExW(WideOf(path).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!library) why = "Windows error " + std::to_string(GetLastError());
    return library;
}

void* FindExport(void* library, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

std::string PathLoaded(void* library, void*, const std::string& asked) {
    std::string path = ModulePath(static_cast<HMODULE>(library));
    return path.empty() ? asked : path;
}

}  // namespace

const char* DatabaseLibraryName() { return "velmodb.dll"; }

#else

namespace {

// Paths here are the file system's bytes, shown as they are.
std::string Shown(const std::string& path) { return path; }

}  // namespace

namespace {

const char* const kToolFileName = "dbupgrade";
const char kSeparator = '/';

std::string CurrentFolder() {
    std::vector<char> buffer(4096);
    return getcwd(buffer.data(), buffer.size()) ? std::string(buffer.data()) : std::string();
}

std::string ToolFolder() {
    std::vector<char> buffer(4096);
    ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length <= 0 || static_cast<size_t>(length) >= buffer.size()) return "";
    std::string tool(buffer.data(), static_cast<size_t>(length));
    std::string::size_type cut = tool.rfind('/');
    return cut == std::string::npos ? "" : tool.substr(0, cut == 0 ? 1 : cut);
}

bool IsFileThere(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

void* OpenLibrary(const std::string& path, std::string& why) {
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* reason = dlerror();
        why = reason ? reason : "unknown reason";
    }
    return library;
}

void* FindExport(void* library, const char* name) { return dlsym(library, name); }

// A bare name is found along the library path; the loader knows where.
std::string PathLoaded(void*, void* symbol, const std::string& asked) {
    Dl_info info;
    if (dladdr(symbol, &info) == 0 || !info.dli_fname || !*info.dli_fname) return asked;
    return info.dli_fname;
}

}  // namespace

const char* DatabaseLibraryName() { return "libvelmodb.so"; }

#endif

namespace {

std::string InFolder(const std::string& folder) {
    if (folder.empty()) return "";
    bool endsInSeparator = folder.back() == '/' || folder.back() == kSeparator;
    return folder + (endsInSeparator ? "" : std::string(1, kSeparator)) + DatabaseLibraryName();
}

CreateVelmoDBFn FactoryOf(void* library, const std::string& path, LoadFailure& failure) {
    void* factory = FindExport(library, kFactoryName);
    if (!factory) {
        failure.kind = LoadFailure::Kind::NoFactory;
        failure.path = Shown(path);
        return nullptr;
    }
    loaded.path = PathLoaded(library, factory, path);
    loaded.standIn = FindExport(library, kStandInIdentityExport) != nullptr;
    return reinterpret_cast<CreateVelmoDBFn>(factory);
}

CreateVelmoDBFn LoadFrom(const std::string& path, LoadFailure& failure) {
    std::string why;
    void* library = OpenLibrary(path, why);
    if (!library) {
        failure.kind = LoadFailure::Kind::WillNotLoad;
        failure.path = Shown(path);
        failure.detail = why;
        return nullptr;
    }
    return FactoryOf(library, path, failure);
}

}  // namespace

const char* ToolFileName() { return kToolFileName; }

// A library in one of the two folders that does not load is not passed over
// for the other: a tool of the test kit started in the terminal's folder
// would otherwise reach the terminal's files through its own stand-in.
CreateVelmoDBFn LoadDatabaseFactory(LoadFailure& failure) {
    std::string here = InFolder(CurrentFolder());
    std::string besideTool = InFolder(ToolFolder());
    if (!here.empty() && IsFileThere(here)) return LoadFrom(here, failure);
    if (!besideTool.empty() && IsFileThere(besideTool)) return LoadFrom(besideTool, failure);
#if !defined(_WIN32)
    // Here the platform's library path may still hold it.
    std::string why;
    void* library = OpenLibrary(DatabaseLibraryName(), why);
    if (library) return FactoryOf(library, DatabaseLibraryName(), failure);
    failure.libraryPathTried = true;
#endif
    failure.kind = LoadFailure::Kind::NotFound;
    failure.here = Shown(here);
    failure.besideTool = Shown(besideTool);
    return nullptr;
}

std::string LoadedLibraryPath() { return Shown(loaded.path); }
bool LoadedLibraryIsStandIn() { return loaded.standIn; }

std::string LoadedLibraryText() {
    return Shown(loaded.path) + (loaded.standIn ? " (project stand-in library)" : "");
}

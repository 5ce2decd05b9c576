#include "files/run_log.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>

#if defined(_WIN32)
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "db/library.h"
#include "text/output.h"
#include "text/text_encoding.h"
#include "text/tool_text.h"
#include "text/version.h"

const char* const kRunLogFile = "dbupgrade.log";
const char* const kOldRunLogFile = "dbupgrade.log.1";

namespace {

std::FILE* logFile = nullptr;
// The last text written to the log ended a line.
bool atLineStart = true;

void GiveUp(Msg what, const char* name, const std::string& reason) {
    if (logFile) std::fclose(logFile);
    logFile = nullptr;
    SetOutputTap(nullptr);
    PrintErrorLine("dbupgrade: " + Say(Msg::LogCannot, {Say(what, {kRunLogFile}), name, reason}));
}

void GiveUp(Msg what) { GiveUp(what, kRunLogFile, std::strerror(errno)); }

// What a name in the folder is, the name itself and not what a link points
// at: the log is written only as a regular file, so that a link, a junction
// or a device of its name never sends a run's output out of the folder.
// A regular file with more than one name (a hard link) is refused too: the
// bytes behind the log's name would lie under another name elsewhere.
enum class Kind { Missing, Regular, Link, HardLink, Folder, Other, Unknown };

struct NameFacts {
    Kind kind = Kind::Unknown;
    long long size = 0;
};

// Empty when the name may be written.
std::string WhyNotWritten(Kind kind) {
    switch (kind) {
        case Kind::Link: return Say(Msg::LogIsLink);
        case Kind::HardLink: return Say(Msg::LogIsHardLink);
        case Kind::Folder: return Say(Msg::LogIsFolder);
        case Kind::Other: return Say(Msg::LogNotRegular);
        default: return std::string();
    }
}

#if defined(_WIN32)

NameFacts FactsOfName(const char* name) {
    NameFacts facts;
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(name, GetFileExInfoStandard, &data)) {
        DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            facts.kind = Kind::Missing;
        return facts;
    }
    DWORD attributes = data.dwFileAttributes;
    facts.kind = attributes & FILE_ATTRIBUTE_REPARSE_POINT ? Kind::Link
                 : attributes & FILE_ATTRIBUTE_DIRECTORY   ? Kind::Folder
                 : attributes & FILE_ATTRIBUTE_DEVICE      ? Kind::Other
                                                           : Kind::Regular;
    facts.size = static_cast<long long>(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
    return facts;
}

// The reparse point itself is opened, never what it leads to, and refused
// when it is one: between the look above and the open the name may change.
std::FILE* OpenForAppending(std::string& reason) {
    HANDLE handle = CreateFileA(
        kRunLogFile, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        reason = "Windows error " + std::to_string(GetLastError());
        return nullptr;
    }
    BY_HANDLE_FILE_INFORMATION information;
    if (!GetFileInformationByHandle(handle, &information) ||
        GetFileType(handle) != FILE_TYPE_DISK ||
        (information.dwFileAttributes &
         (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE))) {
        CloseHandle(handle);
        reason = WhyNotWritten(Kind::Other);
        return nullptr;
    }
    if (information.nNumberOfLinks > 1) {
        CloseHandle(handle);
        reason = WhyNotWritten(Kind::HardLink);
        return nullptr;
    }
    int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_APPEND | _O_BINARY);
    if (descriptor < 0) {
        CloseHandle(handle);
        reason = std::strerror(errno);
        return nullptr;
    }
    std::FILE* file = _fdopen(descriptor, "ab");
    if (!file) {
        reason = std::strerror(errno);
        _close(descriptor);
    }
    return file;
}

#else

NameFacts FactsOfName(const char* name) {
    NameFacts facts;
    struct stat info;
    if (lstat(name, &info) != 0) {
        if (errno == ENOENT) facts.kind = Kind::Missing;
        return facts;
    }
    facts.kind = S_ISLNK(info.st_mode)    ? Kind::Link
                 : S_ISDIR(info.st_mode)  ? Kind::Folder
                 : !S_ISREG(info.st_mode) ? Kind::Other
                 : info.st_nlink > 1      ? Kind::HardLink
                                          : Kind::Regular;
    facts.size = static_cast<long long>(info.st_size);
    return facts;
}

// O_NOFOLLOW and the check of what was opened (a regular file of one name)
// hold even when the name changed since the look above; O_NONBLOCK keeps a
// pipe of that name from holding the run until someone reads it.
std::FILE* OpenForAppending(std::string& reason) {
    int descriptor = open(
        kRunLogFile, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (descriptor < 0) {
        reason = errno == ELOOP ? WhyNotWritten(Kind::Link) : std::strerror(errno);
        return nullptr;
    }
    struct stat info;
    Kind kind = fstat(descriptor, &info) != 0 ? Kind::Unknown
                : !S_ISREG(info.st_mode)      ? Kind::Other
                : info.st_nlink > 1           ? Kind::HardLink
                                              : Kind::Regular;
    if (kind != Kind::Regular) {
        close(descriptor);
        reason = WhyNotWritten(kind == Kind::HardLink ? kind : Kind::Other);
        return nullptr;
    }
    fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    std::FILE* file = fdopen(descriptor, "ab");
    if (!file) {
        reason = std::strerror(errno);
        close(descriptor);
    }
    return file;
}

#endif

// The library's path as the system gives it: on Windows in the code page of
// the terminal's text, elsewhere already UTF-8.
std::string LibraryForLog() {
#if defined(_WIN32)
    return GbkToUtf8(LoadedLibraryText());
#else
    return LoadedLibraryText();
#endif
}

void Write(const std::string& text) {
    if (!logFile || text.empty()) return;
    if (std::fwrite(text.data(), 1, text.size(), logFile) != text.size() ||
        std::fflush(logFile) != 0) {
        GiveUp(Msg::LogVerbWrite);
        return;
    }
    atLineStart = text.back() == '\n';
}

// Standard output runs on without line breaks of its own (the version line
// into the notice, failures into the closing line); a line of standard error
// starts on a line of its own in the log.
void Tap(bool toStandardError, const std::string& text) {
    if (toStandardError && !atLineStart) Write("\n");
    // Both streams carry GBK (the tool's own Chinese text too); the log is
    // UTF-8 throughout.
    Write(GbkToUtf8(text));
}

}  // namespace

std::string LocalTimeStamp() {
    std::time_t now = std::time(nullptr);
    std::tm local = *std::localtime(&now);
    std::tm utc = *std::gmtime(&now);
    // mktime reads its argument as local time: the UTC fields of now, read
    // so, lie as far before now as the local time runs ahead of UTC.
    utc.tm_isdst = local.tm_isdst;
    long offset = static_cast<long>(std::difftime(now, std::mktime(&utc)));
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S", &local);
    char zone[48];
    long minutes = (offset < 0 ? -offset : offset) / 60;
    std::snprintf(zone, sizeof zone, "%c%02ld:%02ld", offset < 0 ? '-' : '+', minutes / 60,
                  minutes % 60);
    return std::string(stamp) + zone;
}

void StartRunLog(const std::string& argument) {
    NameFacts log = FactsOfName(kRunLogFile);
    if (std::string why = WhyNotWritten(log.kind); !why.empty()) {
        GiveUp(Msg::LogVerbOpen, kRunLogFile, why);
        return;
    }
    if (log.kind == Kind::Regular && log.size > kRunLogRotateBytes) {
        if (std::string why = WhyNotWritten(FactsOfName(kOldRunLogFile).kind); !why.empty()) {
            GiveUp(Msg::LogVerbRotateInto, kOldRunLogFile, why);
            return;
        }
        std::remove(kOldRunLogFile);
        if (std::rename(kRunLogFile, kOldRunLogFile) != 0) {
            GiveUp(Msg::LogVerbRotate);
            return;
        }
    }
    std::string reason;
    logFile = OpenForAppending(reason);
    if (!logFile) {
        GiveUp(Msg::LogVerbOpen, kRunLogFile, reason);
        return;
    }
    atLineStart = true;
    SetOutputTap(&Tap);
    Write(LocalTimeStamp() + " " + ToolVersion() + ", library: " + LibraryForLog() +
          ", arguments: " + (argument.empty() ? std::string("(none)") : GbkToUtf8(argument)) +
          "\n");
}

void EndRunLog(int exitCode) {
    if (!logFile) return;
    if (!atLineStart) Write("\n");
    Write("exit " + std::to_string(exitCode) + "\n");
    if (logFile) std::fclose(logFile);
    logFile = nullptr;
    SetOutputTap(nullptr);
}

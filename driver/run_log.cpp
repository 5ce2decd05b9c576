#include "driver/run_log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "driver/file_system.h"
#include "driver/text_encoding.h"
#include "driver/version.h"
#include "ladder/output.h"

const char* const kRunLogFile = "dbupgrade.log";
const char* const kOldRunLogFile = "dbupgrade.log.1";

namespace {

std::FILE* logFile = nullptr;
// The last text written to the log ended a line.
bool atLineStart = true;

void GiveUp(const char* what) {
    std::string reason = std::strerror(errno);
    if (logFile) std::fclose(logFile);
    logFile = nullptr;
    SetOutputTap(nullptr);
    PrintErrorLine(std::string("dbupgrade: cannot ") + what + " " + kRunLogFile + " (" + reason +
                   "); the run goes on without it");
}

void Write(const std::string& text) {
    if (!logFile || text.empty()) return;
    if (std::fwrite(text.data(), 1, text.size(), logFile) != text.size() ||
        std::fflush(logFile) != 0) {
        GiveUp("write");
        return;
    }
    atLineStart = text.back() == '\n';
}

// Standard output runs on without line breaks of its own (the version line
// into the notice, failures into the closing line); a line of standard error
// starts on a line of its own in the log.
void Tap(bool toStandardError, const std::string& text) {
    if (toStandardError && !atLineStart) Write("\n");
    Write(toStandardError ? text : GbkToUtf8(text));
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
    FileFacts facts = FactsOf(kRunLogFile);
    if (facts.exists && !facts.isFolder && facts.size > kRunLogRotateBytes) {
        std::remove(kOldRunLogFile);
        if (std::rename(kRunLogFile, kOldRunLogFile) != 0) {
            GiveUp("rotate");
            return;
        }
    }
    logFile = std::fopen(kRunLogFile, "ab");
    if (!logFile) {
        GiveUp("open");
        return;
    }
    atLineStart = true;
    SetOutputTap(&Tap);
    Write(LocalTimeStamp() + " " + ToolVersion() + ", arguments: " +
          (argument.empty() ? std::string("(none)") : GbkToUtf8(argument)) + "\n");
}

void EndRunLog(int exitCode) {
    if (!logFile) return;
    if (!atLineStart) Write("\n");
    Write("exit " + std::to_string(exitCode) + "\n");
    if (logFile) std::fclose(logFile);
    logFile = nullptr;
    SetOutputTap(nullptr);
}

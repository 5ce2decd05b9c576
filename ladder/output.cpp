#include "ladder/output.h"

#include <cstdio>

#if defined(_WIN32)
#include <io.h>
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

OutputTap tap = nullptr;

// Both streams show on one screen: what stderr writes lands where stdout's
// text stopped.
bool sharedScreen = false;
// Where stdout's text stopped on that screen: at the start of a line, or
// after an unterminated line (the terminal's conventions end most of its
// lines without a break).
bool stdoutAtLineStart = true;
// The progress line is on the screen, its cursor at its end.
bool progressShown = false;

bool BothStreamsOnOneScreen() {
#if defined(_WIN32)
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0 &&
           GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
#else
    struct stat out;
    struct stat err;
    return isatty(1) && isatty(2) && fstat(1, &out) == 0 && fstat(2, &err) == 0 &&
           out.st_rdev == err.st_rdev;
#endif
}

void WriteError(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

void WipeProgress() {
    if (!progressShown) return;
    WriteError("\r" + std::string(70, ' ') + "\r");
    progressShown = false;
}

// Stderr's own text starts on a line of its own, never after stdout's.
void StartOwnLine() {
    if (sharedScreen && !stdoutAtLineStart) {
        WriteError("\n");
        stdoutAtLineStart = true;
    }
}

}  // namespace

void SetOutputTap(OutputTap newTap) { tap = newTap; }

void NoteSharedScreen() { sharedScreen = BothStreamsOnOneScreen(); }

void PrintOut(const std::string& text) {
    if (sharedScreen) WipeProgress();
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
    if (!text.empty()) stdoutAtLineStart = text.back() == '\n';
    if (tap) tap(false, text);
}

void PrintErrorLine(const std::string& line) {
    std::fflush(stdout);
    WipeProgress();
    StartOwnLine();
    WriteError(line + "\n");
    if (tap) tap(true, line + "\n");
}

void ShowProgressLine(const std::string& text) {
    std::fflush(stdout);
    StartOwnLine();
    WriteError("\r" + text);
    progressShown = true;
}

void ClearProgressLine() { WipeProgress(); }

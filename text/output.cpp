#include "text/output.h"

#include <cstdio>
#include <string>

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

// The tool's own Chinese text is GBK. A Windows console is given it as
// UTF-16 through its own output, so that it shows whatever code page the
// console is set to; files and pipes get the GBK bytes.
bool WriteToConsole(std::FILE* stream, const std::string& text) {
#if defined(_WIN32)
    bool ascii = true;
    for (char c : text) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    if (ascii) return false;
    HANDLE console = GetStdHandle(stream == stderr ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    if (!GetConsoleMode(console, &mode)) return false;
    const UINT kGbk = 936;
    int size = static_cast<int>(text.size());
    int wide = MultiByteToWideChar(kGbk, 0, text.data(), size, nullptr, 0);
    if (wide <= 0) return false;
    std::wstring converted(static_cast<size_t>(wide), L'\0');
    MultiByteToWideChar(kGbk, 0, text.data(), size, &converted[0], wide);
    std::fflush(stream);
    DWORD written = 0;
    return WriteConsoleW(console, converted.data(), static_cast<DWORD>(converted.size()), &written,
                         nullptr) != 0;
#else
    (void)stream;
    (void)text;
    return false;
#endif
}

// A stream whose write failed (a pipe into a program that has exited, a full
// disk): what would go there is dropped from then on, and the run goes on;
// the log still gets every line.
bool outClosed = false;
bool errorClosed = false;

bool& ClosedFlag(std::FILE* stream) { return stream == stderr ? errorClosed : outClosed; }

void WriteBytes(std::FILE* stream, const std::string& text) {
    bool& closed = ClosedFlag(stream);
    if (closed) return;
    std::fwrite(text.data(), 1, text.size(), stream);
    if (std::fflush(stream) != 0 || std::ferror(stream)) {
        closed = true;
        std::clearerr(stream);
    }
}

// What standard output holds comes first, before a line of standard error.
void FlushOut() {
    if (!outClosed) std::fflush(stdout);
}

void WriteTo(std::FILE* stream, const std::string& text) {
    if (ClosedFlag(stream) || !WriteToConsole(stream, text)) WriteBytes(stream, text);
}

void WriteError(const std::string& text) { WriteTo(stderr, text); }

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
    WriteBytes(stdout, text);
    if (!text.empty()) stdoutAtLineStart = text.back() == '\n';
    if (tap) tap(false, text);
}

void PrintErrorLine(const std::string& line) {
    FlushOut();
    WipeProgress();
    StartOwnLine();
    WriteError(line + "\n");
    if (tap) tap(true, line + "\n");
}

void ShowProgressLine(const std::string& text) {
    FlushOut();
    StartOwnLine();
    WriteError("\r" + text);
    progressShown = true;
}

void ClearProgressLine() { WipeProgress(); }

void PrintToolText(const std::string& text) {
    WriteTo(stdout, text);
    if (!text.empty()) stdoutAtLineStart = text.back() == '\n';
}

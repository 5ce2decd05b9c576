#include "ladder/output.h"

#include <cstdio>

namespace {

OutputTap tap = nullptr;

}  // namespace

void SetOutputTap(OutputTap newTap) { tap = newTap; }

void PrintOut(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
    if (tap) tap(false, text);
}

void PrintErrorLine(const std::string& line) {
    std::fflush(stdout);
    std::string text = line + "\n";
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
    if (tap) tap(true, text);
}

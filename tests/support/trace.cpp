/*
 * Splits each line of a statement trace at its first three tabs into file, kind, result and text,
 * undoes the escapes in the text, and gathers the Executes of a whole trace in order.
 */
#include "support/trace.h"

#include <cstdlib>
#include <sstream>

#include "support/test_support.h"

namespace {

std::string Unescape(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept.
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        char c = text[++i];
        out += c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : c;
    }
    return out;
}

}  // namespace

bool ParseTraceLine(const std::string& line, TracedStatement& statement) {
    std::size_t a = line.find('\t');
    std::size_t b = a == std::string::npos ? a : line.find('\t', a + 1);
    std::size_t c = b == std::string::npos ? b : line.find('\t', b + 1);
    // The kind is exactly one character, so the second tab stands two after the first: at 2 and 4
    // when the file is "db".
    if (c == std::string::npos || b != a + 2) return false;
    statement.file = line.substr(0, a);
    statement.kind = line[a + 1];
    statement.result = std::atoi(line.substr(b + 1, c - b - 1).c_str());
    statement.text = Unescape(line.substr(c + 1));
    return true;
}

std::vector<TracedStatement> ReadTracedExecutes(const std::string& path) {
    std::vector<TracedStatement> executes;
    std::istringstream lines(ReadFile(path));
    std::string line;
    while (std::getline(lines, line)) {
        TracedStatement statement;
        if (ParseTraceLine(line, statement) && statement.kind == 'E') executes.push_back(statement);
    }
    return executes;
}

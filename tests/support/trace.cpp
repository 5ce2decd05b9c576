#include "support/trace.h"

#include <sstream>

#include "support/test_support.h"

namespace {

std::string Unescape(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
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

std::vector<TracedStatement> ReadTracedExecutes(const std::string& path) {
    std::vector<TracedStatement> executes;
    std::istringstream lines(ReadFile(path));
    std::string line;
    while (std::getline(lines, line)) {
        std::size_t a = line.find('\t');
        std::size_t b = line.find('\t', a + 1);
        std::size_t c = line.find('\t', b + 1);
        if (c == std::string::npos || line.substr(a + 1, b - a - 1) != "E") continue;
        TracedStatement statement;
        statement.file = line.substr(0, a);
        statement.result = std::stoi(line.substr(b + 1, c - b - 1));
        statement.text = Unescape(line.substr(c + 1));
        executes.push_back(statement);
    }
    return executes;
}

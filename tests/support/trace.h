// The statement trace that the stand-in writes with VELMODB_TRACE, read back.
#ifndef TESTS_SUPPORT_TRACE_H
#define TESTS_SUPPORT_TRACE_H

#include <string>
#include <vector>

struct TracedStatement {
    std::string file;  // as given to Open
    char kind = 'E';   // E: Execute, Q: Query
    int result = 0;
    std::string text;  // tab, newline, carriage return and backslash unescaped
};

// One line of a trace; false when it is not one.
bool ParseTraceLine(const std::string& line, TracedStatement& statement);

// The Executes of a trace, in order: the Nth is the one VELMODB_FAULTS's
// exec#N, full#N and kill#N reach.
std::vector<TracedStatement> ReadTracedExecutes(const std::string& path);

#endif

// The closing summary and the progress line on standard error: what support
// staff read to tell what happened. Standard output keeps the terminal's
// conventions, so none of it may reach there.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/database_content.h"
#include "support/parallel_tool_runs.h"
#include "support/test_support.h"

namespace {

const char* const kMain = "velmodb.dat";
const char* const kArb = "NewArbitrage.dat";

const std::string& SmallSampleDir() { return SharedSamplePair("--small"); }

// Nothing of the tool's own words on standard output: no summary, no
// progress, no line of its own.
void ExpectOnlyTerminalOutput(const ToolRun& run, const std::string& label) {
    for (const char* ownText :
         {"velmodb.dat: ", "NewArbitrage.dat: ", "dbupgrade: ", " steps run", "\r"})
        EXPECT_EQ(run.out.find(ownText), std::string::npos) << label << ": " << ownText;
}

void ExpectNoProgress(const std::string& err, const std::string& label) {
    EXPECT_EQ(err.find('\r'), std::string::npos) << label;
    EXPECT_EQ(err.find(": step "), std::string::npos) << label;
}

void ExpectContains(const std::string& text, const std::string& part, const std::string& label) {
    EXPECT_NE(text.find(part), std::string::npos) << label << ": no \"" << part << "\" in\n"
                                                  << text;
}

}  // namespace

TEST(ClosingSummary, OneLinePerDatabaseSaysWhatHappened) {
    struct Case {
        const char* label;
        std::function<void(const std::string& dir)> prepare;
        const char* faults;
        int exitCode;
        std::vector<std::string> mainLine;  // parts of the line, in no order
        std::vector<std::string> arbitrageLine;
        const char* verdict;  // the last line, up to where it says why
    };
    auto samplePair = [](const std::string& dir) { CopyPair(SmallSampleDir(), dir); };
    const Case cases[] = {
        {"clean upgrade",
         samplePair,
         "",
         0,
         {"velmodb.dat: version 30 -> 187, 155 steps run"},
         {"NewArbitrage.dat: version 0 -> 36, 36 steps run"},
         "dbupgrade: done: both databases are current (4 statements refused for what they ask: "
         "normal when a column or table exists already)"},
        // A folder in velmodb.dat's place does not open; the arbitrage file
        // is created and waits for the main database before the copy.
        {"main a folder",
         [](const std::string& dir) { std::filesystem::create_directory(dir + "/" + kMain); },
         "",
         5,
         {"velmodb.dat: did not open (it is a folder); no step ran, ", " statements refused"},
         {"NewArbitrage.dat: created; version 0 -> 32", "waits at step 32"},
         "dbupgrade: NOT done: velmodb.dat did not open (it is a folder)"},
        {"refused inside a conversion",
         samplePair,
         "exec~insert into CombInstrumentList",
         0,
         {"velmodb.dat: version 30 -> 187",
          "inside data conversions, the first \"insert into CombInstrumentList values("},
         {"NewArbitrage.dat: version 0 -> 36"},
         "dbupgrade: done: both databases are current ("},
        {"main stamp refused",
         samplePair,
         "exec~update verinfo set dbversion=150;",
         4,
         {"velmodb.dat: version 30 -> 149",
          "stopped at step 149: the version record of the file "
          "cannot be saved"},
         {"NewArbitrage.dat: not upgraded: it waits until velmodb.dat has been upgraded"},
         "dbupgrade: NOT done: velmodb.dat stopped at step 149 (its version record cannot be "
         "saved); mend that and run again: it resumes there"},
    };
    const size_t count = sizeof cases / sizeof cases[0];
    std::vector<std::unique_ptr<ScratchDir>> dirs;
    std::vector<ToolJob> jobs;
    for (const Case& c : cases) {
        dirs.push_back(std::make_unique<ScratchDir>());
        c.prepare(dirs.back()->path());
        std::vector<std::string> env;
        if (*c.faults) env.push_back(std::string("VELMODB_FAULTS=") + c.faults);
        jobs.push_back({dirs.back()->path(), {}, env});
    }
    std::vector<ToolRun> runs = RunToolsTogether(jobs);

    for (size_t i = 0; i < count; ++i) {
        const Case& c = cases[i];
        const ToolRun& run = runs[i];
        EXPECT_EQ(run.exitCode, c.exitCode) << c.label << "\n" << run.err;
        EXPECT_TRUE(OnlyToolLines(run.err)) << c.label << "\n" << run.err;
        ExpectOnlyTerminalOutput(run, c.label);
        ExpectNoProgress(run.err, c.label);
        EXPECT_NE(run.out.find("Execute Finished!"), std::string::npos) << c.label;

        // The summary closes standard error: the main line, then the
        // arbitrage line.
        size_t mainAt = run.err.rfind("\nvelmodb.dat: ");
        mainAt = mainAt == std::string::npos ? 0 : mainAt + 1;
        size_t arbitrageAt = run.err.find("\nNewArbitrage.dat: ", mainAt);
        ASSERT_NE(arbitrageAt, std::string::npos) << c.label << "\n" << run.err;
        std::string mainLine = run.err.substr(mainAt, arbitrageAt - mainAt);
        std::string arbitrageLine = run.err.substr(arbitrageAt + 1);
        ASSERT_FALSE(arbitrageLine.empty());
        // The verdict alone follows the summary.
        std::string verdict = arbitrageLine.substr(arbitrageLine.find('\n') + 1);
        arbitrageLine = arbitrageLine.substr(0, arbitrageLine.find('\n') + 1);
        EXPECT_EQ(verdict.rfind(c.verdict, 0), 0u) << c.label << "\n" << verdict;
        EXPECT_EQ(verdict.find('\n'), verdict.size() - 1) << c.label << "\n" << verdict;
        for (const std::string& part : c.mainLine) ExpectContains(mainLine, part, c.label);
        for (const std::string& part : c.arbitrageLine)
            ExpectContains(arbitrageLine, part, c.label);
    }
}

// A database refused before anything is written gets its one line, and
// nothing else is said.
TEST(ClosingSummary, ReadOnlyFileGetsItsRefusalLineOnly) {
    std::string why = WhyNoUnprivilegedRun();
    if (!why.empty()) GTEST_SKIP() << why;
    ScratchDir dir;
    ScratchDir output;
    CopyPair(SmallSampleDir(), dir.path());
    chmod(dir.File(kMain).c_str(), 0444);
    chmod(dir.path().c_str(), 0755);
    ToolRun run = RunToolUnprivileged(dir.path(), output.path());
    EXPECT_EQ(run.exitCode, 3) << run.err;
    EXPECT_EQ(run.out, "");
    // The folder is not the user's, so the log cannot be written there.
    EXPECT_EQ(run.err,
              "dbupgrade: cannot open dbupgrade.log (Permission denied); the run goes on without "
              "it\n"
              "dbupgrade: velmodb.dat: the file is read-only (or its folder or disk cannot be "
              "written): "
              "give write access and run again; nothing was changed\n"
              "dbupgrade: NOT done: velmodb.dat cannot be used now (read-only); nothing was "
              "changed\n");
}

// Progress goes to a terminal only; installers that capture standard error
// in a file see the summary alone. Standard output is the same either way.
TEST(Progress, ShownOnlyWhenStandardErrorIsATerminal) {
    if (std::system("script --version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no script(1) here to give the tool a pseudo-terminal";
    ScratchDir toFile;
    ScratchDir toTerminal;
    ScratchDir output;
    CopyPair(SmallSampleDir(), toFile.path());
    CopyPair(SmallSampleDir(), toTerminal.path());

    // script(1) runs the command on a pseudo-terminal and copies what the
    // terminal showed to its own standard output, here a file.
    std::string inner = "cd '" + toTerminal.path() + "' && '" + DBUPGRADE_BINARY + "' >'" +
                        output.File("stdout") + "'";
    std::string command = "script -qfec \"" + inner + "\" /dev/null >'" + output.File("terminal") +
                          "' 2>&1 </dev/null";
    int status = std::system(command.c_str());
    ToolRun plain = RunTool(toFile.path(), {});

    EXPECT_EQ(status, 0) << command;
    std::string terminal = ReadFile(output.File("terminal"));
    ExpectContains(terminal, "\rvelmodb.dat: step ", "terminal");
    ExpectContains(terminal, " of 155", "terminal");
    ExpectContains(terminal, "\rNewArbitrage.dat: step ", "terminal");
    // Cleared before the summary, which still closes the output.
    ExpectContains(terminal, "\rvelmodb.dat: version 30 -> 187", "terminal");
    ExpectNoProgress(plain.err, "standard error to a file");
    EXPECT_TRUE(ReadFile(output.File("stdout")) == plain.out)
        << "standard output differs when standard error is a terminal";
}

namespace {

// The lines a terminal ends up showing for what it was sent: a carriage
// return goes back to the start of the line, later text overwrites earlier
// text cell by cell (one byte a cell is close enough here).
std::vector<std::string> ScreenLines(const std::string& sent) {
    std::vector<std::string> lines(1);
    size_t column = 0;
    for (char c : sent) {
        if (c == '\r') {
            column = 0;
        } else if (c == '\n') {
            lines.emplace_back();
            column = 0;
        } else {
            std::string& line = lines.back();
            if (line.size() <= column) line.resize(column + 1, ' ');
            line[column++] = c;
        }
    }
    for (std::string& line : lines) line.erase(line.find_last_not_of(' ') + 1);
    return lines;
}

}  // namespace

// Both streams on one terminal: stdout's lines are not ended, so the
// progress line, the summary and the verdict make room for them; nothing
// stdout printed is overwritten, and stdout's bytes stay the same.
TEST(Progress, NeverOverwritesStandardOutputOnOneTerminal) {
    if (std::system("script --version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no script(1) here to give the tool a pseudo-terminal";
    ScratchDir toTerminal;
    ScratchDir toFile;
    ScratchDir output;
    CopyPair(SmallSampleDir(), toTerminal.path());
    CopyPair(SmallSampleDir(), toFile.path());
    std::string inner = "cd '" + toTerminal.path() + "' && '" + DBUPGRADE_BINARY + "'";
    std::string command = "script -qfec \"" + inner + "\" /dev/null >'" + output.File("terminal") +
                          "' 2>&1 </dev/null";
    int status = std::system(command.c_str());
    ToolRun plain = RunTool(toFile.path(), {});
    EXPECT_EQ(status, 0) << command;

    std::vector<std::string> screen = ScreenLines(ReadFile(output.File("terminal")));
    auto shown = [&screen](const std::string& text) {
        for (const std::string& line : screen)
            if (line.find(text) != std::string::npos) return true;
        return false;
    };
    // Each refused statement's text, whole, as stdout printed it.
    size_t at = 0;
    int statements = 0;
    while ((at = plain.out.find("fail", at)) != std::string::npos) {
        size_t open = plain.out.find('[', at);
        size_t close = plain.out.find(']', open);
        ASSERT_NE(close, std::string::npos);
        EXPECT_TRUE(shown(plain.out.substr(open, close - open + 1)))
            << plain.out.substr(open, close - open + 1);
        at = close;
        ++statements;
    }
    EXPECT_GT(statements, 0);
    // The summary and the verdict each start a line of their own.
    auto lineStartingWith = [&screen](const std::string& start) {
        for (const std::string& line : screen)
            if (line.rfind(start, 0) == 0) return true;
        return false;
    };
    EXPECT_TRUE(lineStartingWith("velmodb.dat: version 30 -> 187"));
    EXPECT_TRUE(lineStartingWith("NewArbitrage.dat: version 0 -> 36"));
    while (!screen.empty() && screen.back().empty()) screen.pop_back();
    ASSERT_FALSE(screen.empty());
    EXPECT_EQ(screen.back().rfind("dbupgrade: done: both databases are current", 0), 0u)
        << screen.back();
}

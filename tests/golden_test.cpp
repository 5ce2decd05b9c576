// The golden records: what the tool prints on databases that fail in known
// ways, and every statement of a full upgrade of the sample pair with its
// result, compared byte for byte with tests/golden/. A changed statement, a
// changed failure message or a step gated differently changes one of them.
// They are regenerated with scripts/update_golden.sh, only for a deliberate
// change of the statements.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/parallel_tool_runs.h"
#include "support/test_support.h"

namespace {

std::string Golden(const std::string& name) {
    return ReadFile(std::string(SOURCE_DIR) + "/tests/golden/" + name);
}

// Where two records part, for a readable failure.
std::string FirstDifference(const std::string& expected, const std::string& actual) {
    size_t at = 0;
    while (at < expected.size() && at < actual.size() && expected[at] == actual[at]) ++at;
    size_t lineStart = expected.rfind('\n', at == 0 ? 0 : at - 1);
    lineStart = lineStart == std::string::npos ? 0 : lineStart + 1;
    return "first difference at byte " + std::to_string(at) + "; expected from there: \"" +
           expected.substr(lineStart, 200) + "\"\nactual: \"" + actual.substr(lineStart, 200) +
           "\"";
}

void ExpectSameBytes(const std::string& name, const std::string& actual) {
    std::string expected = Golden(name);
    ASSERT_FALSE(expected.empty()) << "tests/golden/" << name << " is missing";
    EXPECT_TRUE(expected == actual) << name << ": " << FirstDifference(expected, actual);
}

TEST(GoldenRecords, OutputOnDatabasesThatFailInKnownWays) {
    ScratchDir work;
    struct Case {
        const char* golden;
        const char* start;
        bool emptyArbitrageFile;
    } cases[] = {{"all-fail-0.out", "0", false},
                 {"all-fail-120.out", "120", false},
                 {"all-fail-188.out", "188", false},
                 {"arb-empty.out", "0", true}};
    std::vector<ToolJob> jobs;
    for (const Case& c : cases) {
        std::string dir = work.File(c.golden);
        mkdir(dir.c_str(), 0755);
        mkdir((dir + "/velmodb.dat").c_str(), 0755);
        if (c.emptyArbitrageFile)
            std::ofstream(dir + "/NewArbitrage.dat").close();
        else
            mkdir((dir + "/NewArbitrage.dat").c_str(), 0755);
        jobs.push_back({dir, {c.start}, {}});
    }
    std::vector<ToolRun> runs = RunToolsTogether(jobs);
    for (size_t i = 0; i < jobs.size(); ++i) {
        // The main database did not open: the run says so in its exit code.
        EXPECT_EQ(runs[i].exitCode, 5) << cases[i].golden << ": " << runs[i].err;
        ExpectSameBytes(cases[i].golden, runs[i].out);
    }
}

TEST(GoldenRecords, StatementsOfAFullUpgradeOfTheSamplePair) {
    ScratchDir dir;
    MakeSamplePair(dir.path(), "");
    std::string trace = dir.File("trace.txt");
    ToolRun run = RunTool(dir.path(), {}, {"VELMODB_TRACE=" + trace});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    ExpectSameBytes("sample-upgrade.out", run.out);
    ExpectSameBytes("sample-upgrade.trace", ReadFile(trace));
}

}  // namespace

// The golden records: what the tool prints on databases that fail in known
// ways, and every statement of a full upgrade of the sample pair with its
// result, compared byte for byte with tests/golden/. A changed statement, a
// changed failure message or a step gated differently changes one of them.
// They are regenerated with scripts/update_golden.sh, only for a deliberate
// change of the statements.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "arbdb/ladder.h"
#include "ladder/step.h"
#include "ladder/transaction.h"
#include "maindb/ladder.h"
#include "support/parallel_tool_runs.h"
#include "support/test_support.h"
#include "support/trace.h"
#include "text/text_encoding.h"

namespace {

// A golden file is GBK, as the tool prints and sends it. What a mismatch
// shows is turned into UTF-8 here, so that whoever changed the statements
// reads text rather than bytes.
const char* const kGoldenDir = "tests/golden/";

std::string Golden(const std::string& name) {
    return ReadFile(std::string(SOURCE_DIR) + "/" + kGoldenDir + name);
}

// Lines with their line breaks, so that a missing break at the end differs.
std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t from = 0; from < text.size();) {
        std::size_t end = text.find('\n', from);
        end = end == std::string::npos ? text.size() : end + 1;
        lines.push_back(text.substr(from, end - from));
        from = end;
    }
    return lines;
}

std::string WithoutBreak(const std::string& line) {
    return !line.empty() && line.back() == '\n' ? line.substr(0, line.size() - 1) : line;
}

struct Ladder {
    const char* name;
    const char* file;
    const char* stamp;  // the version stamp up to its number
    std::vector<const Step*> steps;
};

const std::vector<Ladder>& Ladders() {
    static const std::vector<Ladder> ladders = {
        {"main", "velmodb.dat", "update verinfo set dbversion=", MainStepsInRunOrder()},
        {"arbitrage", "NewArbitrage.dat", "update verInfo set ver=", ArbitrageStepsInRunOrder()}};
    return ladders;
}

// "main step 40", "arbitrage step 11 or 12"; "" for none.
std::string StepsNamed(const Ladder& ladder, std::vector<int> numbers) {
    if (numbers.empty()) return "";
    std::sort(numbers.begin(), numbers.end());
    std::string text = std::string(ladder.name) + " step ";
    for (std::size_t i = 0; i < numbers.size(); ++i)
        text += (i == 0                    ? ""
                 : i + 1 == numbers.size() ? " or "
                                           : ", ") +
                std::to_string(numbers[i]);
    return text;
}

// The steps among `steps` with a row that sends one of `texts` exactly.
std::vector<int> StepsSending(const std::vector<const Step*>& steps,
                              const std::vector<std::string>& texts) {
    std::vector<int> found;
    for (const Step* step : steps)
        for (const Row& row : step->rows)
            if (row.kind != RowKind::Conversion &&
                std::find(texts.begin(), texts.end(), RowStatement(row)) != texts.end()) {
                found.push_back(step->number);
                break;
            }
    return found;
}

// The statement of a line: a trace line's text, or what a printed line
// quotes between brackets; "" for none.
std::string StatementOf(const std::string& line, bool isTrace) {
    if (isTrace) {
        TracedStatement statement;
        return ParseTraceLine(WithoutBreak(line), statement) ? statement.text : "";
    }
    std::size_t open = line.find('['), close = line.rfind(']');
    if (open == std::string::npos || close == std::string::npos || close < open) return "";
    return line.substr(open + 1, close - open - 1);
}

// A printed line does not say where it comes from: the steps whose rows
// send its statement.
std::string StepOfPrintedStatement(const std::vector<std::string>& texts) {
    std::string named;
    for (const Ladder& ladder : Ladders()) {
        std::string steps = StepsNamed(ladder, StepsSending(ladder.steps, texts));
        if (!steps.empty()) named += (named.empty() ? "" : " or ") + steps;
    }
    return named;
}

// A traced statement belongs to the step whose transaction on its ladder's
// file holds line `at`. That transaction stamps version V and the one before
// it stamped P, so the step is among those numbered from P to V - 1 (steps
// 120 and 119 land together); the row that sends one of `texts` tells which.
std::string StepOfTraceLine(const std::vector<std::string>& lines, std::size_t at,
                            const std::vector<std::string>& texts) {
    for (const Ladder& ladder : Ladders()) {
        int previousStamp = -1, stamp = -1;
        std::size_t begin = lines.size();
        for (std::size_t i = 0; i < lines.size(); ++i) {
            TracedStatement s;
            if (!ParseTraceLine(WithoutBreak(lines[i]), s) || s.kind != 'E' ||
                s.file != ladder.file)
                continue;
            if (s.text == kBeginTransaction) {
                if (i > at) break;
                begin = i;
                stamp = -1;
            } else if (s.text.rfind(ladder.stamp, 0) == 0) {
                stamp = std::atoi(s.text.c_str() + std::strlen(ladder.stamp));
            } else if (s.text == kCommitTransaction || s.text == kRollbackTransaction) {
                if (begin <= at && at <= i && stamp >= 0) {
                    std::vector<const Step*> unit;
                    for (const Step* step : ladder.steps)
                        if (step->number >= previousStamp && step->number < stamp)
                            unit.push_back(step);
                    std::vector<int> numbers = StepsSending(unit, texts);
                    if (numbers.empty())
                        for (const Step* step : unit) numbers.push_back(step->number);
                    return StepsNamed(ladder, numbers);
                }
                if (stamp >= 0) previousStamp = stamp;
                begin = lines.size();
            }
        }
    }
    return "";
}

// A long line (a batch of rows) is shown from a little before the byte
// `from`, cut at the start of a GBK character.
std::string Shown(const std::vector<std::string>& lines, std::size_t at, std::size_t from) {
    if (at >= lines.size()) return "(no such line: the record ends before it)";
    const std::size_t kBefore = 80, kWidth = 240;
    std::string line = WithoutBreak(lines[at]);
    bool broken = line.size() < lines[at].size();
    std::size_t start = 0;
    while (line.size() > kWidth && from > kBefore && start < from - kBefore)
        start += static_cast<unsigned char>(line[start]) >= 0x81 ? 2 : 1;
    std::size_t end = start;
    while (end < line.size() && end - start < kWidth)
        end += static_cast<unsigned char>(line[end]) >= 0x81 ? 2 : 1;
    end = std::min(end, line.size());
    return (start > 0 ? "..." : "") + GbkToUtf8(line.substr(start, end - start)) +
           (end < line.size() ? "..." : "") + (broken ? "" : "  (no line break at its end)");
}

// Empty when the records are equal; otherwise where they first part.
std::string Mismatch(const std::string& name, const std::string& expected,
                     const std::string& actual, bool isTrace) {
    if (expected == actual) return "";
    std::vector<std::string> want = LinesOf(expected), got = LinesOf(actual);
    std::size_t at = 0;
    while (at < want.size() && at < got.size() && want[at] == got[at]) ++at;
    std::size_t column = 0;
    if (at < want.size() && at < got.size())
        while (column < want[at].size() && column < got[at].size() &&
               want[at][column] == got[at][column])
            ++column;

    // A changed statement is in no step's rows any more; the other side's is.
    std::vector<std::string> texts;
    for (const std::vector<std::string>* side : {&want, &got})
        if (at < side->size()) texts.push_back(StatementOf((*side)[at], isTrace));
    std::string step = isTrace ? StepOfTraceLine(at < want.size() ? want : got, at, texts)
                               : StepOfPrintedStatement(texts);

    std::string text = kGoldenDir + name + ":" + std::to_string(at + 1) +
                       (step.empty() ? "" : " (" + step + ")") + ": the first line that differs" +
                       (column > 0 ? ", from byte " + std::to_string(column + 1) : "") +
                       "\n  expected: " + Shown(want, at, column) +
                       "\n  actual:   " + Shown(got, at, column) + "\n";
    if (want.size() != got.size())
        text += "  the record has " + std::to_string(want.size()) + " lines, the run gave " +
                std::to_string(got.size()) + "\n";
    return text +
           "If the change is meant, run scripts/update_golden.sh and read the diff of "
           "every file it rewrites (docs/testing.md, \"Golden records\").";
}

void ExpectSameAsGolden(const std::string& name, const std::string& actual) {
    std::string expected = Golden(name);
    ASSERT_FALSE(expected.empty()) << kGoldenDir << name << " is missing";
    bool isTrace = name.size() > 6 && name.compare(name.size() - 6, 6, ".trace") == 0;
    std::string mismatch = Mismatch(name, expected, actual, isTrace);
    EXPECT_TRUE(mismatch.empty()) << mismatch;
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
        ExpectSameAsGolden(cases[i].golden, runs[i].out);
    }
}

TEST(GoldenRecords, StatementsOfAFullUpgradeOfTheSamplePair) {
    ScratchDir dir;
    MakeSamplePair(dir.path(), "");
    std::string trace = dir.File("trace.txt");
    ToolRun run = RunTool(dir.path(), {}, {"VELMODB_TRACE=" + trace});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    ExpectSameAsGolden("sample-upgrade.out", run.out);
    ExpectSameAsGolden("sample-upgrade.trace", ReadFile(trace));
}

}  // namespace

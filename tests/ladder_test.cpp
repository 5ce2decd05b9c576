// Main ladder mechanics: messages, quoting, statement building, step order
// and gating, the stamp.
#include "maindb/ladder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>

#include "arbdb/steps.h"
#include "ladder/runner.h"
#include "ladder/sql_text.h"
#include "ladder/transaction.h"
#include "support/recording_database.h"
#include "support/test_support.h"
#include "text/messages.h"

namespace {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

// The runs checked below open their output with this text, even one from version 188 that sends no
// statement at all.
const std::string kNotice = "软件正在操作,请勿关闭!\n";
// 187 is one above the last step number, 186. RunAllFail keeps this statement in its list, so
// exact comparisons have to count it.
const std::string kStamp = "update verinfo set dbversion=187;";

TEST(FailureMessages, EachFormatByteForByte) {
    struct Case {
        Message message;
        const char* printed;
    } cases[] = {
        {Message::M1, "\n Execute sql fail: [X]"},
        {Message::M2, "\n Execute Sql fail: [X]"},
        {Message::M3, "\n Execute sql fail:[X]"},
        {Message::M4, "\n Execute Sql fail:[X]"},
        {Message::M5, "Execute Sql fail -[X].\n"},
        {Message::M6, "Execute Sql fail -[X]"},
        {Message::M7, "ExeSql fail.[X]"},
        {Message::M8, "ExeSql fail. [X]"},
        {Message::M9, "Exesql fail. [X]"},
        {Message::M10, "Execute Sql fail -[X]. \n"},
        {Message::None, ""},
    };
    // Each capture is closed before the next one opens, because googletest allows one stdout
    // capture at a time. Message::None has to print nothing at all.
    for (const Case& c : cases) {
        CaptureStdout();
        ReportFailure(c.message, "X");
        EXPECT_EQ(GetCapturedStdout(), c.printed);
    }
}

TEST(FailureMessages, StatementWithPercentSignsIsPrintedAsIs) {
    CaptureStdout();
    // The statement is data and never a format string: if it were passed to printf as the format,
    // "%s" and "%n" would read arguments that do not exist.
    ReportFailure(Message::M1, "select '%s %d %n';");
    EXPECT_EQ(GetCapturedStdout(), "\n Execute sql fail: [select '%s %d %n';]");
}

TEST(StatementText, QuotesAreDoubled) {
    // Every quote is doubled on its own, including ones that already stand in pairs: the three
    // quotes here become six. A null pointer counts as empty text.
    EXPECT_EQ(QuoteDoubled("a'b''c"), "a''b''''c");
    EXPECT_EQ(QuoteDoubled("'"), "''");
    EXPECT_EQ(QuoteDoubled(""), "");
    EXPECT_EQ(QuoteDoubled(nullptr), "");
    EXPECT_EQ(QuoteDoubled("委托价格"), "委托价格");
}

TEST(StatementText, LongStatementsAreNeverCutShort) {
    // The marker "end" sits behind 5000 characters, so a result cut at a smaller fixed size would
    // lose it along with the where clause.
    std::string title(5000, 'x');
    title += "end";
    std::string sql = FormatSql("update t set name='%s' where id=%d;", title.c_str(), 7);
    EXPECT_EQ(sql, "update t set name='" + title + "' where id=7;");
    EXPECT_EQ(FormatSql("%lf|%f|%.5f", 3.0, 0.2, 1.234567), "3.000000|0.200000|1.23457");
    EXPECT_EQ(FormatSql("%d", INT_MIN), "-2147483648");
}

TEST(StatementText, FirstByteCodeIsASignedByte) {
    EXPECT_EQ(FirstByteCode("1"), 49);
    EXPECT_EQ(FirstByteCode("3x"), 51);
    EXPECT_EQ(FirstByteCode(""), 0);
    EXPECT_EQ(FirstByteCode(nullptr), 0);
    // The byte is read as signed on every platform: 0xB0 is 176, and 176 - 256 = -80. Empty and
    // null text both give 0.
    EXPECT_EQ(FirstByteCode("\xB0\xA1"), -80);
}

// A quoted statement is cut for the summary on a character boundary, so
// that its last character never loses its second byte.
TEST(StatementText, GbkTextIsCutBetweenCharacters) {
    // Two characters of two bytes each. A limit of 3 falls inside the second one, so the prefix
    // goes back to 2. With "a" in front, the boundaries move to 1, 3 and 5, so a limit of 2 gives
    // 1 and a limit of 3 is kept whole.
    const std::string twoCharacters = "\xCE\xAF\xCD\xD0";  // 委托
    struct Case {
        std::string text;
        std::size_t limit;
        std::size_t length;
    } cases[] = {
        {"abc", 2, 2},
        {"abc", 10, 3},
        {twoCharacters, 3, 2},
        {twoCharacters, 4, 4},
        {"a" + twoCharacters, 2, 1},
        {"a" + twoCharacters, 3, 3},
        {"\x80" + twoCharacters, 2, 1},  // 0x80 and 0xFF stand alone
        {"\xFF\xFF", 1, 1},
        {"\xCE", 5, 1},  // a lone lead byte at the end
        {"", 4, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GbkPrefixLength(c.text, c.limit), c.length) << c.text << " / " << c.limit;
}

TEST(StepOrder, AllStepsOnceWith120Before119AndNo128) {
    std::vector<int> numbers;
    for (const Step* step : MainStepsInRunOrder()) numbers.push_back(step->number);
    ASSERT_EQ(numbers.size(), 155u);
    std::vector<int> expected;
    for (int n = 31; n <= 186; ++n)
        if (n != 128) expected.push_back(n);
    // Before the swap, step n stands at index n - 31, so 119 is at 88 and 120 at 89. The missing
    // 128 comes later and does not shift them.
    std::swap(expected[118 - 31 + 1], expected[118 - 31 + 2]);  // 119, 120 -> 120, 119
    EXPECT_EQ(numbers, expected);
}

// What one run left behind: everything it printed, and the statements the main database received,
// in order and without the begins. Statements for the arbitrage database are not kept here.
struct LadderOutput {
    std::string out;
    std::vector<std::string> mainStatements;
};

// Runs the ladder against two databases that refuse everything. A refused statement is still
// recorded, so the list shows what the ladder tried to send. The null last argument means no pause
// function.
LadderOutput RunAllFail(int startVersion) {
    RecordingDatabase mainDb(true);
    RecordingDatabase arbitrageDb(true);
    LadderRun run = MakeRun(&mainDb, &arbitrageDb);
    CaptureStdout();
    RunMainLadder(startVersion, run, nullptr);
    // The database refuses every step's begin, so the step statements go out
    // one by one, as on a database that did not open.
    std::vector<std::string> statements;
    for (const std::string& sql : mainDb.executed)
        if (sql != kBeginTransaction) statements.push_back(sql);
    // Reading the captured text also ends the capture, which has to happen before a test calls
    // this function again.
    return LadderOutput{GetCapturedStdout(), statements};
}

// The expected main-database statements of one step, built from its table rows. Conversion rows
// and rows for the other database are left out. An unknown step number gives an empty list.
std::vector<std::string> StatementsOf(int stepNumber) {
    for (const Step* step : MainStepsInRunOrder()) {
        if (step->number != stepNumber) continue;
        std::vector<std::string> out;
        for (const Row& row : step->rows)
            if (row.kind != RowKind::Conversion && row.target == Target::Main)
                out.push_back(RowStatement(row));
        return out;
    }
    return {};
}

bool StartsWith(const std::vector<std::string>& all, const std::vector<std::string>& head) {
    // The size check comes first because std::equal reads as many elements of `all` as `head` has.
    // An empty head matches any list.
    return all.size() >= head.size() && std::equal(head.begin(), head.end(), all.begin());
}

bool Contains(const std::vector<std::string>& all, const std::string& statement) {
    return std::find(all.begin(), all.end(), statement) != all.end();
}

TEST(StepGating, StartVersionChoosesTheFirstStep) {
    // 119: step 120 first, then 119.
    LadderOutput from119 = RunAllFail(119);
    std::vector<std::string> head = StatementsOf(120);
    std::vector<std::string> step119 = StatementsOf(119);
    head.insert(head.end(), step119.begin(), step119.end());
    EXPECT_TRUE(StartsWith(from119.mainStatements, head));

    // 120: step 120 runs, step 119 does not.
    LadderOutput from120 = RunAllFail(120);
    EXPECT_TRUE(StartsWith(from120.mainStatements, StatementsOf(120)));
    // One statement of step 119 stands for the whole step, so the step needs at least one
    // main-database row for front() to be valid.
    EXPECT_FALSE(Contains(from120.mainStatements, step119.front()));

    // 128: there is no step 128; 129 comes first.
    EXPECT_TRUE(StartsWith(RunAllFail(128).mainStatements, StatementsOf(129)));

    // 186: only step 186, then the stamp.
    std::vector<std::string> only186 = StatementsOf(186);
    only186.push_back(kStamp);
    EXPECT_EQ(RunAllFail(186).mainStatements, only186);
}

TEST(StepGating, VersionsBelow31RunEveryStep) {
    std::size_t full = RunAllFail(0).mainStatements.size();
    EXPECT_EQ(RunAllFail(-5).mainStatements.size(), full);
    EXPECT_EQ(RunAllFail(INT_MIN).mainStatements.size(), full);
    EXPECT_EQ(RunAllFail(31).mainStatements.size(), full);
    // Starting at 32 leaves out step 31, so the count has to drop. This also shows that the equal
    // counts above are not simply the same for every start version.
    EXPECT_LT(RunAllFail(32).mainStatements.size(), full);
}

TEST(VersionStamp, SentUpToTheTargetAndNeverAbove) {
    LadderOutput at = RunAllFail(187);
    // No step is left at 187, yet the stamp is still sent, and its refusal adds "Save db version
    // fail." to the output. From 188 on, neither the stamp nor that message appears.
    EXPECT_EQ(at.mainStatements, std::vector<std::string>{kStamp});
    EXPECT_EQ(at.out, kNotice + "Save db version fail.Execute Finished!");

    LadderOutput above = RunAllFail(188);
    EXPECT_TRUE(above.mainStatements.empty());
    EXPECT_EQ(above.out, kNotice + "Execute Finished!");
    EXPECT_TRUE(RunAllFail(INT_MAX).mainStatements.empty());
}

TEST(VersionStamp, SuccessfulStampPrintsNothingAndPauseFollows) {
    RecordingDatabase mainDb(false);
    RecordingDatabase arbitrageDb(false);
    LadderRun run = MakeRun(&mainDb, &arbitrageDb);
    // Static, so that the lambda can set it without a capture and still convert to a plain
    // function pointer. It is reset on the next line because its value outlives a single run of
    // the test.
    static int pausedFor;
    pausedFor = 0;
    CaptureStdout();
    RunMainLadder(186, run, [](int ms) { pausedFor = ms; });
    EXPECT_EQ(GetCapturedStdout(), kNotice + "Execute Finished!");
    EXPECT_EQ(pausedFor, 2000);
}

TEST(StatementRunner, FailedRowIsReportedAndLaterRowsStillRun) {
    RecordingDatabase db(true);
    CaptureStdout();
    LadderRun run = MakeRun(&db, nullptr);
    EXPECT_FALSE(RunStatement(run.main, "a;", Message::M5));
    EXPECT_FALSE(RunStatement(run.main, "b;", Message::M6));
    EXPECT_FALSE(RunStatement(run.main, "c;", Message::None));
    // The arbitrage side has no database behind it. The statement fails and is reported like a
    // refused one, but nothing is recorded.
    EXPECT_FALSE(RunStatement(run.arbitrage, "d;", Message::M1));
    // The messages run together as they are printed: M5 ends its own line, M6 does not, and M1
    // begins with a line break. "c;" was sent but leaves no trace, since its message is None.
    EXPECT_EQ(GetCapturedStdout(),
              "Execute Sql fail -[a;].\nExecute Sql fail -[b;]\n Execute sql fail: [d;]");
    EXPECT_EQ(db.executed, (std::vector<std::string>{"a;", "b;", "c;"}));
}

TEST(StepRows, ColumnRowsAndStep61GiveTheirExactText) {
    // The values follow the column order of the statement after its leading NULL. Texts are quoted
    // and numbers are not.
    Row column = Lc(Target::Main, 123, "最低价", 3289650, 6579300, "黑体", 20, 61, 0, 1, 1, 700, 0,
                    Message::M1);
    EXPECT_EQ(RowStatement(column),
              "insert into LISTCOLUMNS values(NULL,123,'最低价',3289650,6579300,'黑体',20,61,0,1,1,"
              "700,0);");
    std::vector<std::string> step61 = StatementsOf(61);
    EXPECT_TRUE(Contains(step61, "insert into configitems values(13,'V2下单板设置')"));
}

}  // namespace

namespace {

// Each step number is written once, beside its rows, and the run order is
// the order of the tables. The terminal's releases ran step 120 before step
// 119, so the tables list them so (and the two land as one unit); nothing
// else may break the ascending order, and there never was a step 128.
TEST(StepTables, NumbersAreUniqueAndAscendInRunOrder) {
    std::vector<int> main;
    for (const Step* step : MainStepsInRunOrder()) main.push_back(step->number);
    ASSERT_EQ(main.size(), 155u);
    EXPECT_EQ(main.front(), 31);
    EXPECT_EQ(main.back(), 186);
    EXPECT_EQ(std::count(main.begin(), main.end(), 128), 0);
    // Each neighbouring pair must be a step of one or one of four exceptions: 118 to 120, 120 to
    // 119, 119 to 121, and 127 to 129. A new step appended at the end also changes the count and
    // the last number checked above.
    for (size_t i = 1; i < main.size(); ++i) {
        bool pair = main[i - 1] == 120 && main[i] == 119;
        bool afterPair = main[i - 1] == 119 && main[i] == 121;
        bool ascending = main[i] == main[i - 1] + 1 || (main[i - 1] == 127 && main[i] == 129);
        bool beforePair = main[i - 1] == 118 && main[i] == 120;
        EXPECT_TRUE(pair || afterPair || ascending || beforePair)
            << "step " << main[i] << " after " << main[i - 1];
    }

    StepRange arbitrage = ArbitrageSteps();
    ASSERT_EQ(arbitrage.count, 36u);
    // Arbitrage steps count from 0, so a step's number equals its index, 0 to 35, with no gap or
    // swap.
    for (size_t i = 0; i < arbitrage.count; ++i)
        EXPECT_EQ(arbitrage.steps[i].number, static_cast<int>(i));
}

}  // namespace

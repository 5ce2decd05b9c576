// The run sequence as users meet it: arguments, the version line, the
// all-fail run and a missing library.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "driver/upgrade.h"
#include "support/database_content.h"
#include "support/test_support.h"
#include "text/version.h"

namespace {

// Checks the parsing rules by calling ParseStartVersion, ParseArguments and ToolVersion directly,
// then runs the built program in a fresh ScratchDir and judges it by exit code, both output
// streams and the files left behind. Each run test prepares its folder first, runs the tool, and
// reads the files afterwards. The exit codes pinned here are 0 for a finished run, 1 for a library
// that cannot be loaded, 2 for refused arguments and 5 when neither database opens. kNotice ends
// in a newline and is the text an upgrade prints before its first step.
const std::string kNotice = "软件正在操作,请勿关闭!\n";

// Blanks, tabs and newlines around the number are allowed, as is a plus sign. Leading zeros stay
// decimal, so "00187" gives 187.
TEST(StartVersionArgument, AcceptsWholeDecimalNumbersInRange) {
    // The lowest int is written as -2147483647 - 1 because the bare literal 2147483648 does not
    // fit an int.
    struct Case {
        const char* text;
        int value;
    } cases[] = {{"5", 5},
                 {"-3", -3},
                 {"+7", 7},
                 {" 150 ", 150},
                 {"\t0\n", 0},
                 {"2147483647", 2147483647},
                 {"-2147483648", -2147483647 - 1},
                 {"00187", 187}};
    for (const Case& c : cases) {
        // No row expects 12345, so a parser that reports success without storing its result fails
        // the comparison.
        int value = 12345;
        EXPECT_TRUE(ParseStartVersion(c.text, value)) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
}

// The two ends of the range are each missed by one here: 2147483648 and -2147483649 must be
// refused, not wrapped or clamped.
TEST(StartVersionArgument, RejectsEverythingElse) {
    for (const char* text : {"abc", "150abc", "", "   ", "-", "+", "1 2", "2147483648",
                             "-2147483649", "99999999999", "1.5", "0x10", "--1"}) {
        // A refused text must leave the caller's variable alone, so the preset 12345 has to
        // survive the call.
        int value = 12345;
        EXPECT_FALSE(ParseStartVersion(text, value)) << '"' << text << '"';
        EXPECT_EQ(value, 12345) << text;
    }
}

// An option stands alone, so that one extra word can never turn a look into
// an upgrade; a word that looks like an option and is none is refused with
// the nearest one named.
TEST(Arguments, OptionsStandAloneAndTyposAreNamed) {
    struct Case {
        std::vector<const char*> words;
        // Two plain words are ignored rather than parsed: "a" "b" is an Upgrade, while "abc" alone
        // is a BadArgument.
        Command command;
        const char* error;  // a part of it; "" for none
    } cases[] = {
        {{}, Command::Upgrade, ""},
        {{"150"}, Command::Upgrade, ""},
        {{"-5"}, Command::Upgrade, ""},
        {{"a", "b"}, Command::Upgrade, ""},
        {{"150", "151"}, Command::Upgrade, ""},
        {{"--check"}, Command::Check, ""},
        {{"/check"}, Command::Check, ""},
        {{"/?"}, Command::Help, ""},
        {{"/version"}, Command::Version, ""},
        {{"--check", "velmodb.dat"},
         Command::BadArgument,
         "unexpected argument velmodb.dat after --check"},
        {{"150", "--check"}, Command::BadArgument, "unexpected argument 150 before --check"},
        {{"--help", "x"}, Command::BadArgument, "unexpected argument x after --help"},
        {{"/version", "1"}, Command::BadArgument, "after /version"},
        {{"--chek"},
         Command::BadArgument,
         "unknown option --chek (see --help); did you mean --check?"},
        {{"-v"}, Command::BadArgument, "unknown option -v (see --help); did you mean --version?"},
        {{"/c"}, Command::BadArgument, "unknown option /c (see --help); did you mean /check?"},
        {{"--frobnicate-everything"},
         Command::BadArgument,
         "unknown option --frobnicate-everything (see --help)"},
        {{"1", "--chek"}, Command::BadArgument, "unknown option --chek (see --help); did you mean"},
        {{"-x"}, Command::BadArgument, "unknown option -x (see --help)"},
        {{"abc"}, Command::BadArgument, "bad starting version \"abc\""},
    };
    for (const Case& c : cases) {
        // The program name takes slot 0, as in main, so the words under test start at index 1.
        std::vector<const char*> argv = {"dbupgrade"};
        argv.insert(argv.end(), c.words.begin(), c.words.end());
        // The vector has no closing null pointer, so the parser must stop at the count it is
        // given.
        Arguments parsed = ParseArguments(static_cast<int>(argv.size()), argv.data());
        std::string label = argv.size() > 1 ? argv[1] : "(none)";
        EXPECT_EQ(parsed.command, c.command) << label;
        // An empty expectation demands an error that is empty too, while any other text needs only
        // to occur somewhere in the message.
        if (*c.error)
            EXPECT_NE(parsed.error.find(c.error), std::string::npos)
                << label << ": " << parsed.error;
        else
            EXPECT_EQ(parsed.error, "") << label;
        // A part match would let an unwanted suggestion through: "unknown option -x (see --help)"
        // also matches a message that goes on with "did you mean". Rows that expect no suggestion
        // therefore check for its absence.
        bool namesNearest = std::string(c.error).find("did you mean") != std::string::npos;
        if (!namesNearest && parsed.command == Command::BadArgument) {
            EXPECT_EQ(parsed.error.find("did you mean"), std::string::npos) << parsed.error;
        }
    }
    // The table compares only command and error, so the parsed number itself is checked here.
    const char* one[] = {"dbupgrade", "150"};
    Arguments parsed = ParseArguments(2, one);
    EXPECT_TRUE(parsed.hasStartVersion);
    EXPECT_EQ(parsed.startVersion, 150);
}

TEST(DriverRun, ACheckWithAnExtraWordChangesNothing) {
    ScratchDir dir;
    // The run gets a copy, which leaves the sample pair used as the source unchanged.
    CopyPair(SharedSamplePair("--small"), dir.path());
    std::string main = ReadFile(dir.File("velmodb.dat"));
    std::string arbitrage = ReadFile(dir.File("NewArbitrage.dat"));
    for (std::vector<std::string> words :
         {std::vector<std::string>{"--check", "velmodb.dat"}, {"/check", "150"}, {"--chek"}}) {
        ToolRun run = RunTool(dir.path(), words);
        EXPECT_EQ(run.exitCode, 2) << words[0];
        EXPECT_EQ(run.out, "") << words[0];
        // Exactly one newline means the refusal is a single complete line.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
    EXPECT_EQ(ReadFile(dir.File("velmodb.dat")), main);
    EXPECT_EQ(ReadFile(dir.File("NewArbitrage.dat")), arbitrage);
    // The log must not exist either, so the refusal has to come before any log file is opened.
    EXPECT_FALSE(std::filesystem::exists(dir.File("dbupgrade.log")));
}

// Only the main database is created beforehand. A NewArbitrage.dat found afterwards would mean
// that the run had opened databases before it judged its argument.
TEST(DriverRun, BadArgumentTouchesNoDatabaseAndExitsTwo) {
    ScratchDir dir;
    ExecSql(dir.File("velmodb.dat"),
            "create table verinfo(dbversion integer, productver text);"
            "insert into verinfo values(150,'X');");
    std::string before = ReadFile(dir.File("velmodb.dat"));
    // An empty string is still an argument: it is refused like "abc" and does not count as a run
    // without arguments.
    for (const char* argument : {"abc", "150abc", "", "99999999999"}) {
        ToolRun run = RunTool(dir.path(), {argument});
        EXPECT_EQ(run.exitCode, 2) << argument;
        EXPECT_EQ(run.out, "") << argument;
        EXPECT_NE(run.err.find("starting version"), std::string::npos) << run.err;
    }
    EXPECT_EQ(ReadFile(dir.File("velmodb.dat")), before);
    EXPECT_FALSE(std::filesystem::exists(dir.File("NewArbitrage.dat")));
}

TEST(DriverRun, HelpPrintsUsageAndTouchesNothing) {
    ScratchDir dir;
    for (const char* argument : {"--help", "-h", "/?"}) {
        ToolRun run = RunTool(dir.path(), {argument});
        EXPECT_EQ(run.exitCode, 0) << argument;
        // rfind with position 0 can match only at the start, which makes it a prefix test. The
        // same form is used for the other prefix checks.
        EXPECT_EQ(run.out.rfind("usage: dbupgrade", 0), 0u) << argument << ": " << run.out;
        for (const char* topic : {"velmodb.dat", "NewArbitrage.dat", "VERSION", "  4  ",
                                  "--version", "VELMODB_TRACE", "VELMODB_FAULTS"})
            EXPECT_NE(run.out.find(topic), std::string::npos) << argument << ": " << topic;
        // Plain ASCII: it reads the same in any code page.
        EXPECT_TRUE(
            std::all_of(run.out.begin(), run.out.end(), [](unsigned char c) { return c < 0x80; }));
        EXPECT_EQ(run.err, "") << argument;
        // The folder must stay wholly empty, so neither the tool nor RunTool may leave a log or a
        // capture file in it.
        EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << argument;
    }
    // Near misses of valid options are refused with 2, not taken for help or version: one dash too
    // few, a letter too many, a trailing equals sign or no dash at all.
    for (const char* argument :
         {"--helpx", "-x", "help", "-help", "--versions", "version", "-version", "--version="}) {
        ToolRun run = RunTool(dir.path(), {argument});
        EXPECT_EQ(run.exitCode, 2) << argument;
        EXPECT_EQ(run.out, "") << argument;
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(DriverRun, VersionPrintsTheBuildAndTouchesNothing) {
    // The project version from CMake, and the commit the build was
    // configured from when it was a git checkout.
    std::string expected = std::string("dbupgrade ") + PROJECT_VERSION;
    // Without a commit the whole bracketed part goes, leaving just the name and the version.
    if (std::string(BUILD_COMMIT) != "") expected += std::string(" (commit ") + BUILD_COMMIT + ")";
    // The function and the program's printed line are held to the same text, so both must be built
    // with the same two macros.
    EXPECT_EQ(ToolVersion(), expected);
    ScratchDir dir;
    for (const char* argument : {"--version", "/version"}) {
        ToolRun run = RunTool(dir.path(), {argument});
        EXPECT_EQ(run.exitCode, 0) << argument;
        EXPECT_EQ(run.out, expected + "\n") << argument;
        EXPECT_EQ(run.err, "") << argument;
        EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << argument;
    }
}

TEST(DriverRun, StampAtTargetAndNoneAboveIt) {
    ScratchDir dir;
    // A folder under the database's name exists but cannot be opened as a database file. A missing
    // file would not do, since SQLite can create one on opening.
    mkdir(dir.File("velmodb.dat").c_str(), 0755);
    mkdir(dir.File("NewArbitrage.dat").c_str(), 0755);
    // Neither file opens: the run goes on and says so in its exit code.
    ToolRun at = RunTool(dir.path(), {"187"});
    EXPECT_EQ(at.exitCode, 5);
    EXPECT_EQ(at.out, kNotice + "Save db version fail.Execute Finished!");
    // Start 188 lies past the target 187, so no stamp is tried and the "Save db version fail."
    // text must be absent. The folders are unchanged by the first run and serve again.
    ToolRun above = RunTool(dir.path(), {"188"});
    EXPECT_EQ(above.exitCode, 5);
    EXPECT_EQ(above.out, kNotice + "Execute Finished!");
}

TEST(DriverRun, StoredVersionLineRunsIntoTheNotice) {
    ScratchDir dir;
    // Version 190 is above the target, so a bare verinfo table is enough: no step runs that would
    // need other tables.
    ExecSql(dir.File("velmodb.dat"),
            "create table verinfo(dbversion integer, productver text);"
            "insert into verinfo values(190,'X');");
    ExecSql(dir.File("NewArbitrage.dat"),
            "create table verInfo(idx integer PRIMARY KEY,ver integer);"
            "insert into verInfo values(0,36);");
    ToolRun run = RunTool(dir.path(), {});
    EXPECT_EQ(run.exitCode, 0);
    // No newline separates the product version from the notice, so the first line reads "X"
    // directly followed by the notice text.
    EXPECT_EQ(run.out.rfind("dbversion: 190, product version: X" + kNotice, 0), 0u) << run.out;
    // A newer database keeps its version.
    EXPECT_EQ(QuerySql(dir.File("velmodb.dat"), "select dbversion from verinfo;"), "190");
}

TEST(DriverRun, NoVersionRecordMeansVersion11AndNoVersionLine) {
    // A main database that does not open and one with an empty verinfo both
    // upgrade from 11, as if 11 had been given, without a version line.
    ScratchDir unopened;
    mkdir(unopened.File("velmodb.dat").c_str(), 0755);
    mkdir(unopened.File("NewArbitrage.dat").c_str(), 0755);
    ToolRun stored = RunTool(unopened.path(), {});
    // Both runs can share the folder because neither can write to databases that do not open.
    ToolRun given = RunTool(unopened.path(), {"11"});
    EXPECT_EQ(stored.exitCode, 5);
    EXPECT_EQ(stored.out, given.out);
    EXPECT_EQ(stored.out.rfind(kNotice, 0), 0u);

    ScratchDir empty;
    ExecSql(empty.File("velmodb.dat"), "create table verinfo(dbversion integer, productver text);");
    ExecSql(empty.File("NewArbitrage.dat"),
            "create table verInfo(idx integer PRIMARY KEY,ver integer);"
            "insert into verInfo values(0,36);");
    // Exit code 0 is expected although this database holds nothing but an empty verinfo table.
    ToolRun run = RunTool(empty.path(), {"a", "b"});  // two arguments are ignored
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out.rfind(kNotice, 0), 0u) << run.out.substr(0, 80);
    EXPECT_NE(run.out.find("Execute Finished!"), std::string::npos);
    // The first stamp put the missing row in, so the next run starts at 187.
    EXPECT_EQ(QuerySql(empty.File("velmodb.dat"), "select * from verinfo;"), "187|");
}

TEST(DriverRun, MissingLibraryExitsOneWithAReason) {
    ScratchDir dir;
    std::string lonely = dir.File("dbupgrade-alone");
    // The program is copied away from its build folder so that it cannot find the library beside
    // itself, and the empty LD_LIBRARY_PATH closes the other way to it.
    std::filesystem::copy_file(DBUPGRADE_BINARY, lonely);
    // The single quotes keep blanks in the path together. Both redirections belong to the program,
    // the last command of the line.
    std::string command =
        "cd '" + dir.path() + "' && LD_LIBRARY_PATH= '" + lonely + "' 187 >out.txt 2>err.txt";
    int status = std::system(command.c_str());
    // system returns a wait status, not an exit code. WEXITSTATUS has a meaning only after a
    // normal exit, hence the ASSERT that ends the test otherwise.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(ReadFile(dir.File("err.txt")).find("libvelmodb.so"), std::string::npos);
    // Not even the notice may appear, so the library must be loaded before anything is printed.
    EXPECT_EQ(ReadFile(dir.File("out.txt")), "");
    EXPECT_FALSE(std::filesystem::exists(dir.File("velmodb.dat")));

    // Help and version need no library.
    struct Case {
        const char* argument;
        // The start of the expected output: the opening words for help, the complete line for
        // version.
        std::string out;
    } cases[] = {{"--help", "usage: dbupgrade"}, {"--version", std::string(ToolVersion()) + "\n"}};
    for (const Case& c : cases) {
        command = "cd '" + dir.path() + "' && LD_LIBRARY_PATH= '" + lonely + "' " + c.argument +
                  " >out.txt";
        // A raw status of 0 already means a normal exit with code 0, so it needs no unpacking.
        EXPECT_EQ(std::system(command.c_str()), 0) << c.argument;
        EXPECT_EQ(ReadFile(dir.File("out.txt")).rfind(c.out, 0), 0u) << c.argument;
    }
}

}  // namespace

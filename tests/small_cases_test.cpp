// The small cases of a run and of --check, one row each: what the folder
// holds, the words given, the exit code, a part of what the tool says, and
// what must not be there afterwards. A run that is refused leaves both
// databases as they were, and --check says what the run would.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "arbdb/ladder.h"
#include "driver/arguments.h"
#include "driver/space_check.h"
#include "maindb/ladder.h"
#include "support/database_content.h"
#include "support/parallel_tool_runs.h"
#include "support/small_file_system.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

// Runs the real tool on small prepared folders and compares exit code, words and files left behind
// with a table of expectations, then tests the argument parser, the copy estimate, the table
// measure and the sample builder directly. In the table test a row's setup fills a fresh folder,
// the database bytes are noted, the row's runner starts the tool, and ExpectRow judges the result.
// Plain rows are only queued in the first loop and run side by side after it, so their checks wait
// for a second loop. Rows on a small disk are checked at once, because their file system lasts for
// one turn of the loop.
const char* const kMain = "velmodb.dat";
const char* const kArb = "NewArbitrage.dat";
const char* const kLog = "dbupgrade.log";
const char* const kRestoreFolder = "dbupgrade-restore";
const char* const kMainJournal = "velmodb.dat-journal";
const char* const kArbJournal = "NewArbitrage.dat-journal";
// Expected both for a zero-byte file and for one whose tables are all gone; a run puts "dbupgrade:
// " before it, while --check prints it as the file's own line.
const char* const kEmpty =
    "velmodb.dat is empty: it holds none of the terminal's data; restore a copy";

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The shared pair is only ever copied from, so a row may damage its own copy freely. The main
// database of this pair stands at version 30.
void Pair(const std::string& dir) { CopyPair(SharedSamplePair("--small"), dir); }

// The stream is a temporary that closes at the end of the statement, so the bytes can be read from
// the file as soon as this returns. An existing file is cut to the new content.
void WriteFileBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A v176 velmodb.dat (the run before stopped at step 176 with a full disk)
// whose biggest table, about 30 MB, is the one step 176 copies; the
// arbitrage file still waits at version 0.
const std::string& LateCopyPair() {
    // Both statics last for the whole process, so the stopped run and the 30 MB insert are paid
    // for once, however many rows copy the result.
    static ScratchDir dir;
    static bool made = false;
    if (!made) {
        // Set before the work, so a preparation that fails reports its failures once and is not
        // tried again on a half-made folder.
        made = true;
        Pair(dir.path());
        // The fault reports a full disk at the statement that renames INSTRUMENTGROUP away, so the
        // run ends before that table is copied and the version stays at 176.
        ToolRun stopped =
            RunTool(dir.path(), {}, {"VELMODB_FAULTS=full~ALTER TABLE INSTRUMENTGROUP RENAME"});
        EXPECT_EQ(stopped.exitCode, 4) << stopped.err;
        // The restore point and the log belong to the stopped run; without them the folder holds
        // just the pair in its late state.
        fs::remove_all(dir.File(kRestoreFolder));
        fs::remove(dir.File(kLog));
        // 500 random bytes become 1000 hex characters, and 30000 such rows make about 30 MB. The
        // rows go in after the stopped run, so that run works on the small table.
        ExecSql(dir.File(kMain),
                "insert into INSTRUMENTGROUP(GROUPNAME,KEYCODE) with recursive n(i) as (select 1 "
                "union all select i+1 from n where i<30000) select hex(randomblob(500)),i from n;");
        EXPECT_EQ(QuerySql(dir.File(kMain), "select dbversion from verinfo;"), "176");
    }
    return dir.path();
}

// Counts the space allocated on disk, not the file's length, since that is what has to fit in a
// small file system. st_blocks is in units of 512 bytes whatever the block size of the file
// system; a file that cannot be examined counts 0.
long long BlockBytes(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? static_cast<long long>(info.st_blocks) * 512 : 0;
}

// Runs the tool with standard output a pipe that is read for `keep` bytes and
// then closed, as `dbupgrade | head -c 20` does.
ToolRun RunWithOutputClosedEarly(const std::string& dir, const std::vector<std::string>& args,
                                 std::size_t keep) {
    ToolRun run;
    int out[2];
    if (pipe(out) != 0) return run;
    std::string errPath = dir + "/.tool-stderr";
    std::vector<std::string> words{DBUPGRADE_BINARY};
    words.insert(words.end(), args.begin(), args.end());
    // The pointers lead into the strings of `words`, so they are taken only once that vector is
    // complete; a later insertion could move the strings and leave them dangling.
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(&word[0]);
    argv.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        // Opened before the chdir, because errPath is built from `dir` and a relative one would no
        // longer lead to the same file from inside the folder.
        int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (chdir(dir.c_str()) != 0 || err < 0 || dup2(out[1], 1) < 0 || dup2(err, 2) < 0)
            _exit(127);
        // The read end must not live on in the tool: as long as any process holds it, the pipe
        // still has a reader and writing to it would not fail after the parent closes its own end.
        close(out[0]);
        close(out[1]);
        execv(DBUPGRADE_BINARY, argv.data());
        // Reached only when execv fails. _exit leaves without running the exit handlers or
        // flushing the buffers the child inherited from the test process.
        _exit(127);
    }
    // With the parent's copy of the write end still open, the read below would never see the end
    // of the output of a tool that says less than `keep` bytes.
    close(out[1]);
    char buffer[256];
    while (run.out.size() < keep) {
        // Never asks for more than is still wanted: with keep at 20 the first read asks for 20
        // bytes, and if 7 arrive the next asks for 13.
        ssize_t got = read(out[0], buffer, std::min(sizeof buffer, keep - run.out.size()));
        if (got <= 0) break;
        run.out.append(buffer, static_cast<std::size_t>(got));
    }
    // Closed before waiting, so the tool's further output meets a pipe without a reader. It also
    // frees a tool blocked on a full pipe, which waitpid would otherwise wait for without end.
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // A tool ended by a signal gets 128 plus its number, as a shell reports it; SIGPIPE, which is
    // 13, would show as 141 instead of the 0 the row expects.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    // Read only after waitpid, when the tool can add nothing more, and then deleted so that the
    // capture file does not stay among the terminal's files.
    run.err = ReadFile(errPath);
    std::remove(errPath.c_str());
    return run;
}

enum class Runner {
    Together,      // with the other plain rows, side by side
    Unprivileged,  // as a user the folder's mode stops (the folder mode 0555)
    OutputClosed,  // standard output closed after 20 bytes
    SmallDisk,     // in a file system of `diskBytes`
};

// Rows are filled by position, so one that names a runner must also spell out `unchanged` and
// `logged` before it; a row that stops earlier gets the defaults of the rest.
struct Case {
    const char* label;
    std::function<void(const std::string& dir)> setup;
    std::vector<std::string> args;
    int exitCode;
    std::string said;                 // a part of standard output then standard error
    std::vector<std::string> absent;  // not there afterwards
    bool unchanged = false;           // both databases keep their bytes
    bool logged = false;              // dbupgrade.log ends with this run's "exit N"
    Runner runner = Runner::Together;
    long long diskBytes = 0;
    const char* sameArbitrageAs = nullptr;  // the label of a row whose arbitrage content this
                                            // row's must equal
};

// `before` is taken after the setup and before the tool starts, so it holds the state the run
// found, damage made by the setup included.
struct Outcome {
    std::string dir;
    ToolRun run;
    std::map<std::string, std::string> before;
};

// A name that is missing or is no regular file gets no entry, so comparing two of these maps also
// notices a database that was created or deleted. If a run on a lone velmodb.dat made a
// NewArbitrage.dat, the second map would have two keys against one.
std::map<std::string, std::string> DatabaseBytes(const std::string& dir) {
    std::map<std::string, std::string> bytes;
    for (const char* name : {kMain, kArb})
        if (fs::is_regular_file(dir + "/" + name)) bytes[name] = ReadFile(dir + "/" + name);
    return bytes;
}

// Judges a finished run from its outcome and the folder as it is now, so the folder must still
// exist and nothing else may have worked in it since the run.
void ExpectRow(const Case& c, const Outcome& outcome) {
    SCOPED_TRACE(c.label);
    const ToolRun& run = outcome.run;
    EXPECT_EQ(run.exitCode, c.exitCode) << run.out << run.err;
    EXPECT_TRUE(Contains(run.out + run.err, c.said)) << run.out << run.err;
    // symlink_status looks at the name itself, so even a symbolic link that leads nowhere counts
    // as something left behind.
    for (const std::string& name : c.absent)
        EXPECT_FALSE(fs::exists(fs::symlink_status(outcome.dir + "/" + name))) << name;
    if (c.unchanged) {
        // Compared inside EXPECT_TRUE, so a difference is reported without printing the binary
        // content of both databases.
        EXPECT_TRUE(DatabaseBytes(outcome.dir) == outcome.before);
    }
    if (c.logged) {
        std::string log = ReadFile(outcome.dir + "/" + kLog);
        std::string end = "exit " + std::to_string(c.exitCode) + "\n";
        // The length is tested first because the subtraction is unsigned: a log shorter than "exit
        // 3\n", which has 7 characters, would otherwise wrap round to a huge position and make
        // compare throw.
        EXPECT_TRUE(log.size() >= end.size() &&
                    log.compare(log.size() - end.size(), end.size(), end) == 0)
            << log;
    }
}

// A row that expects a --check or a bad argument names the log among the absent files, since
// neither may write one; most rows that run the upgrade or a restore expect the log to end with
// their exit code instead.
TEST(SmallCases, EachAsARunAndACheckWouldSeeIt) {
    // The space the pair itself takes once copied, and so the base of both small disks. The tight
    // one adds 4 MiB, far less than the table to be copied; the roomy one adds 2 * 30 + 4 = 64
    // MiB.
    const long long lateCopyFiles =
        BlockBytes(LateCopyPair() + "/" + kMain) + BlockBytes(LateCopyPair() + "/" + kArb);
    const long long lateTable = 30LL * 1024 * 1024;
    auto lateCopy = [](const std::string& dir) { CopyPair(LateCopyPair(), dir); };
    // The file `restoring` in the restore folder is what marks a restore as interrupted; it needs
    // no content. The databases are intact, so the refusal can come only from the mark.
    auto marker = [](const std::string& dir) {
        Pair(dir);
        fs::create_directory(dir + "/" + kRestoreFolder);
        WriteFileBytes(dir + "/" + kRestoreFolder + "/restoring", "");
    };
    // Makes no arbitrage file, which is why the --check row expects "NewArbitrage.dat: missing"
    // and the run row expects that none was created.
    auto zeroByteMain = [](const std::string& dir) { WriteFileBytes(dir + "/" + kMain, ""); };
    // A database whose only table was dropped: its pages are there, free.
    auto mainWithoutTables = [](const std::string& dir) {
        // Pair supplies the arbitrage file; the main one is removed first so that the SQL below
        // starts a new database instead of adding to the sample.
        Pair(dir);
        fs::remove(dir + "/" + kMain);
        ExecSql(dir + "/" + kMain, "create table t(x); insert into t values(1); drop table t;");
    };
    auto zeroByteArbitrage = [](const std::string& dir) {
        Pair(dir);
        WriteFileBytes(dir + "/" + kArb, "");
    };
    auto noArbitrage = [](const std::string& dir) {
        Pair(dir);
        fs::remove(dir + "/" + kArb);
    };
    const std::string interrupted =
        "a restore was interrupted in this folder: run dbupgrade --restore to finish it";
    const std::string noRestorePoint = "dbupgrade: no restore point made (--no-restore-point)";
    // A rollback journal that remains beside a database means a transaction was left unfinished,
    // so rows that end normally must not leave either one.
    const std::vector<std::string> journals = {kMainJournal, kArbJournal};

    // In the rows where the folder cannot be written the log is expected to be absent even for a
    // run, because it would have to be created in that same folder.
    const Case cases[] = {
        {"an interrupted restore: a run",
         marker,
         {},
         3,
         "dbupgrade: " + interrupted,
         journals,
         true,
         true},
        {"an interrupted restore: --check",
         marker,
         {"--check"},
         3,
         "velmodb.dat: version 30; 155 steps would run: 31 to 186; " + interrupted,
         {kLog},
         true},
        {"a folder that cannot be written: a run",
         Pair,
         {},
         3,
         "velmodb.dat: the file is read-only (or its folder or disk cannot be written)",
         {kLog, kRestoreFolder, kMainJournal, kArbJournal},
         true,
         false,
         Runner::Unprivileged},
        {"a folder that cannot be written: --check",
         Pair,
         {"--check"},
         3,
         "velmodb.dat: version 30; 155 steps would run: 31 to 186; the file is read-only",
         {kLog},
         true,
         false,
         Runner::Unprivileged},
        {"a zero-byte velmodb.dat: a run",
         zeroByteMain,
         {},
         3,
         std::string("dbupgrade: ") + kEmpty + "; nothing was changed",
         {kArb, kRestoreFolder, kMainJournal, kArbJournal},
         true,
         true},
        {"a zero-byte velmodb.dat: --check",
         zeroByteMain,
         {"--check"},
         3,
         std::string(kEmpty) + "\nNewArbitrage.dat: missing",
         {kArb, kRestoreFolder, kLog},
         true},
        {"a velmodb.dat without tables: a run",
         mainWithoutTables,
         {},
         3,
         "dbupgrade: NOT done: velmodb.dat cannot be used now (empty); nothing was changed",
         {kRestoreFolder, kMainJournal, kArbJournal},
         true,
         true},
        {"a velmodb.dat without tables: --check",
         mainWithoutTables,
         {"--check"},
         3,
         kEmpty,
         {kRestoreFolder, kLog},
         true},
        {"no NewArbitrage.dat",
         noArbitrage,
         {},
         0,
         "NewArbitrage.dat: created; version 0 -> 36",
         journals,
         false,
         true},
        {"a zero-byte NewArbitrage.dat: upgraded as a missing one",
         zeroByteArbitrage,
         {},
         0,
         "NewArbitrage.dat: version 0 -> 36, 36 steps run",
         journals,
         false,
         true,
         Runner::Together,
         0,
         "no NewArbitrage.dat"},
        {"standard output closed early",
         Pair,
         {},
         0,
         "dbupgrade: done: both databases are current",
         journals,
         false,
         true,
         Runner::OutputClosed},
        {"the version, then --no-restore-point",
         Pair,
         {"30", "--no-restore-point"},
         0,
         noRestorePoint,
         {kRestoreFolder, kMainJournal, kArbJournal},
         false,
         true},
        {"--no-restore-point, then the version",
         Pair,
         {"--no-restore-point", "30"},
         0,
         noRestorePoint,
         {kRestoreFolder, kMainJournal, kArbJournal},
         false,
         true},
        {"--force, then --restore",
         Pair,
         {"--force", "--restore"},
         3,
         "dbupgrade: no restore point in this folder",
         {},
         true,
         true},
        {"--check, then --no-restore-point",
         Pair,
         {"--check", "--no-restore-point"},
         2,
         "unexpected argument --no-restore-point after --check",
         {kLog},
         true},
        {"--no-restore-point, then --restore",
         Pair,
         {"--no-restore-point", "--restore"},
         2,
         "unexpected argument --restore after --no-restore-point",
         {kLog},
         true},
        {"a late step copies the biggest table: too little disk",
         lateCopy,
         {"--no-restore-point"},
         3,
         "velmodb.dat: not enough free space: the upgrade needs about",
         {kMainJournal, kArbJournal},
         true,
         true,
         Runner::SmallDisk,
         lateCopyFiles + 4 * 1024 * 1024},
        {"a late step copies the biggest table: room for the copy",
         lateCopy,
         {"--no-restore-point"},
         0,
         "velmodb.dat: version 176 -> 187",
         {kMainJournal, kArbJournal},
         false,
         true,
         Runner::SmallDisk,
         lateCopyFiles + 2 * lateTable + 4 * 1024 * 1024},
    };

    // An outcome keeps only the path of its folder, so these objects hold the folders until the
    // second loop has read them, including the one another row is compared with.
    std::vector<std::unique_ptr<ScratchDir>> dirs;
    std::vector<Outcome> outcomes(std::size(cases));
    std::vector<ToolJob> together;
    // Runs parallel to `together`: entry j is the table row that job j belongs to, which is how
    // the results find their way back.
    std::vector<std::size_t> togetherRows;
    const std::string whyNotUnprivileged = WhyNoUnprivilegedRun();
    std::vector<std::string> skipped;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        Outcome& outcome = outcomes[i];
        // The file system ends with this turn of the loop, so the row is set up, run and judged
        // here, and the second loop passes it over.
        if (c.runner == Runner::SmallDisk) {
            SmallFileSystem disk(c.diskBytes);
            // A machine that cannot provide such a file system makes the row a skipped one with
            // its reason, not a failure.
            if (!disk.WhyNot().empty()) {
                skipped.push_back(std::string(c.label) + ": " + disk.WhyNot());
                continue;
            }
            outcome.dir = disk.Dir().path();
            c.setup(outcome.dir);
            outcome.before = DatabaseBytes(outcome.dir);
            outcome.run = RunTool(outcome.dir, c.args);
            ExpectRow(c, outcome);
            continue;
        }
        dirs.push_back(std::make_unique<ScratchDir>());
        // The terminal folder sits one level below the scratch folder, so the unprivileged row can
        // close it to writing while giving the folder above it a different mode.
        outcome.dir = dirs.back()->File("terminal");
        fs::create_directory(outcome.dir);
        c.setup(outcome.dir);
        outcome.before = DatabaseBytes(outcome.dir);
        if (c.runner == Runner::Together) {
            together.push_back({outcome.dir, c.args, {}});
            togetherRows.push_back(i);
        } else if (c.runner == Runner::OutputClosed) {
            // Only 20 bytes of standard output are kept, fewer than the sentence the row looks
            // for, so the closing message has to arrive on standard error.
            outcome.run = RunWithOutputClosedEarly(outcome.dir, c.args, 20);
            EXPECT_EQ(outcome.run.out.size(), 20u) << c.label;
        } else if (!whyNotUnprivileged.empty()) {
            skipped.push_back(std::string(c.label) + ": " + whyNotUnprivileged);
        } else {
            // What the tool prints is collected in a second folder, since the terminal folder is
            // about to refuse new files.
            ScratchDir output;
            // The files themselves are opened to every user, so what stops the tool is the mode of
            // the folder and not that of a database.
            for (const char* name : {kMain, kArb}) chmod((outcome.dir + "/" + name).c_str(), 0666);
            // The other user has to pass through the scratch folder to reach the terminal folder
            // inside it.
            chmod(dirs.back()->path().c_str(), 0755);
            chmod(outcome.dir.c_str(), 0555);
            outcome.run = RunToolUnprivileged(outcome.dir, output.path(), {}, c.args);
            // Gives the owner write permission back; without it the entries of the folder could
            // not be deleted when the scratch folder is cleared away.
            chmod(outcome.dir.c_str(), 0700);
        }
    }
    std::vector<ToolRun> runs = RunToolsTogether(together);
    // The results are taken in the order of the jobs: if rows 0, 1 and 4 were queued, runs[2]
    // belongs to row 4.
    for (std::size_t j = 0; j < togetherRows.size(); ++j) outcomes[togetherRows[j]].run = runs[j];

    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        // An exit code of -1 stands for a row without a run, as when no unprivileged user was to
        // be had; it has been noted in `skipped` already.
        if (c.runner == Runner::SmallDisk || outcomes[i].run.exitCode == -1) continue;
        ExpectRow(c, outcomes[i]);
        if (!c.sameArbitrageAs) continue;
        // The other row is found by its label, which must be spelt exactly as in the table since
        // the comparison takes place only on a match. By now every queued run has finished, so the
        // order of the two rows does not matter.
        for (std::size_t k = 0; k < std::size(cases); ++k)
            if (std::string(cases[k].label) == c.sameArbitrageAs)
                ExpectSameContent(ContentOf(outcomes[i].dir + "/" + kArb),
                                  ContentOf(outcomes[k].dir + "/" + kArb), c.label);
    }
    for (const std::string& why : skipped) std::printf("skipped: %s\n", why.c_str());
}

// The options that go with others stand on either side of them; beside
// anything else they are the bad arguments they were.
TEST(SmallCases, OptionsStandInAnyOrder) {
    // For a BadArgument row only the command and the error text are compared; the three columns
    // between them are filler there.
    struct Words {
        std::vector<const char*> words;
        Command command;
        bool withRestorePoint;
        int startVersion;  // -1: none given
        bool force;
        const char* error;
    } cases[] = {
        {{"30", "--no-restore-point"}, Command::Upgrade, false, 30, false, ""},
        {{"--no-restore-point", "30"}, Command::Upgrade, false, 30, false, ""},
        {{"/no-restore-point", "-5"}, Command::Upgrade, false, -5, false, ""},
        {{"--no-restore-point"}, Command::Upgrade, false, -1, false, ""},
        {{"a", "--no-restore-point", "b"}, Command::Upgrade, false, -1, false, ""},
        {{"--restore", "--force"}, Command::Restore, true, -1, true, ""},
        {{"--force", "--restore"}, Command::Restore, true, -1, true, ""},
        {{"/force", "/restore"}, Command::Restore, true, -1, true, ""},
        {{"--restore", "--no-restore-point"},
         Command::BadArgument,
         true,
         -1,
         false,
         "unexpected argument --no-restore-point after --restore"},
        {{"--no-restore-point", "--check"},
         Command::BadArgument,
         true,
         -1,
         false,
         "unexpected argument --check after --no-restore-point"},
        {{"30", "--force"}, Command::BadArgument, true, -1, false, "unknown option --force"},
        {{"--force", "--check"},
         Command::BadArgument,
         true,
         -1,
         false,
         "unexpected argument --force before --check"},
        {{"abc", "--no-restore-point"},
         Command::BadArgument,
         true,
         -1,
         false,
         "bad starting version \"abc\""},
    };
    for (const Words& c : cases) {
        // ParseArguments gets a full argument vector, so the program's name has to come first and
        // the words under test start at index 1.
        std::vector<const char*> argv = {"dbupgrade"};
        argv.insert(argv.end(), c.words.begin(), c.words.end());
        Arguments parsed = ParseArguments(static_cast<int>(argv.size()), argv.data());
        std::string label;
        for (const char* word : c.words) label += std::string(word) + " ";
        SCOPED_TRACE(label);
        EXPECT_EQ(parsed.command, c.command);
        EXPECT_TRUE(Contains(parsed.error, c.error)) << parsed.error;
        if (c.command == Command::BadArgument) continue;
        EXPECT_EQ(parsed.withRestorePoint, c.withRestorePoint);
        // -1 is the table's sign for no version, so it cannot itself be tried as one; -5 can, and
        // shows that a word with a leading minus may still be a starting version.
        EXPECT_EQ(parsed.hasStartVersion, c.startVersion != -1);
        if (parsed.hasStartVersion) {
            EXPECT_EQ(parsed.startVersion, c.startVersion);
        }
        EXPECT_EQ(parsed.force, c.force);
    }
}

// The copies the estimate counts are read from the step tables: every step
// that renames a table away and makes it again, creates one from a select or
// inserts the rows of a select, by the table's name before the run.
TEST(SmallCases, TheEstimateFindsEveryStepThatCopiesATable) {
    // Joins the names in the order the estimate returns them and keeps repeats, so both order and
    // number count in the comparisons; arbitrage tables carry "arb:".
    auto names = [](const std::vector<TableCopy>& copies) {
        std::string text;
        for (const TableCopy& copy : copies)
            text += (text.empty() ? "" : " ") +
                    std::string(copy.target == Target::Main ? "" : "arb:") + copy.table;
        return text;
    };
    // Each list ends with the one for a later start, because a run that starts earlier still
    // passes through all the later steps.
    const std::string late = "CombInstrumentList INSTRUMENTGROUP";
    const std::string from149 = "BatchOrderDefaultData BatchOrderGroupDetail " + late;
    const std::string from143 =
        "ArbitrageInstrumentInfo INSTRUMENT INSTRUMENTCOMMISSION INSTRUMENTLIST "
        "INSTRUMENTMARGIN INSTRUMENTPRORITY PARKEDORDER TriggerOrder lossprofitorder " +
        from149;
    // The second argument is the step the run starts at, and that step is included: 176 still
    // finds INSTRUMENTGROUP, while 187 is past the last step and finds nothing.
    EXPECT_EQ(names(TablesCopied(MainStepsInRunOrder(), 187)), "");
    EXPECT_EQ(names(TablesCopied(MainStepsInRunOrder(), 176)), "INSTRUMENTGROUP");
    EXPECT_EQ(names(TablesCopied(MainStepsInRunOrder(), 150)), late);
    EXPECT_EQ(names(TablesCopied(MainStepsInRunOrder(), 144)), from149);
    EXPECT_EQ(names(TablesCopied(MainStepsInRunOrder(), 30)), from143);
    EXPECT_EQ(names(TablesCopied(ArbitrageStepsInRunOrder(), 0)),
              "arb:GridStrategyOrder arb:GridStrategyOrderInfo");
    EXPECT_EQ(names(TablesCopied(ArbitrageStepsInRunOrder(), 29)), "");

    // Each form once, and what only looks like one.
    const Step steps[] = {
        {1,
         {Sql(Target::Main, "create table Copy1 as select a, b from [Source1] where a > 0;",
              Message::M1),
          Sql(Target::Main,
              "INSERT OR REPLACE INTO Copy2 (a, b) SELECT x, (SELECT 1 FROM t) FROM \"Source2\";",
              Message::M1),
          Sql(Target::Main, "insert into Plain values(1, 'select a from Source3');", Message::M1),
          Sql(Target::Main, "create temp table Scratch as select * from Source4;", Message::M1),
          Sql(Target::Arbitrage, "ALTER TABLE Moved RENAME TO Moved_old;", Message::M1),
          Sql(Target::Arbitrage, "CREATE TABLE Moved(a);", Message::M1)}},
        // A table moved twice is still the one the run found.
        {2,
         {Sql(Target::Arbitrage, "alter table Moved_old rename to Moved_older;", Message::M1),
          Sql(Target::Arbitrage, "insert into Moved select * from Moved_older;", Message::M1),
          Sql(Target::Arbitrage, "insert into moved select * from MOVED_OLDER;", Message::M1)}},
    };
    std::vector<const Step*> ladder = {&steps[0], &steps[1]};
    // The brackets and quotes round Source1 and Source2 are dropped, and the inner select from t
    // does not hide Source2. The select inside a string value and the temporary table add nothing.
    // Moved appears twice: once for being renamed and created again in step 1, once for the
    // inserts of step 2, whose source is traced from Moved_older through Moved_old back to Moved.
    EXPECT_EQ(names(TablesCopied(ladder, 0)), "Source1 Source2 arb:Moved arb:Moved");
    // Starting at step 2, the run finds the table already called Moved_old, so the trace ends at
    // that name. The two inserts differ only in letter case and count as one copy.
    EXPECT_EQ(names(TablesCopied(ladder, 2)), "arb:Moved_old");
}

// The size a copy is counted with: the rows of the table times its average
// row, so that a table of about 3 MB counts about that, and one that is not
// there nothing.
TEST(SmallCases, ATableIsMeasuredByItsRows) {
    ScratchDir dir;
    std::string file = dir.File("measured.dat");
    ExecSql(file,
            "create table Big(id integer primary key, text, number real);"
            "insert into Big(text, number) with recursive n(i) as (select 1 union all select "
            "i+1 from n where i<3000) select hex(randomblob(500)), i * 0.5 from n;"
            "create table Unused(a);");
    Database* database = OpenDatabase(file);
    const long long bytes = TableBytesOf(database, "Big");
    // 3000 rows of 1000 hex characters give at least 3,000,000 bytes; the upper bound of 3,300,000
    // leaves 100 bytes a row for the id, the number and the row's own overhead.
    EXPECT_GE(bytes, 3000LL * 1000);
    EXPECT_LE(bytes, 3000LL * 1100);
    // A table without rows has no average row to multiply and must still come out as 0, the same
    // as one that does not exist.
    EXPECT_EQ(TableBytesOf(database, "Unused"), 0);
    EXPECT_EQ(TableBytesOf(database, "NotThere"), 0);
    database->Close();
}

// The sample builder never replaces a database: a folder that holds either
// one (or a name of theirs that is no file) is refused and left as it was,
// unless --force is given.
TEST(SmallCases, TheSampleBuilderReplacesNothingWithoutForce) {
    struct Builder {
        const char* label;
        std::function<void(const std::string& dir)> setup;
        const char* option;
        int exitCode;
    };
    // Static, so the lambda below can use it without capturing it, and the full upgrade is made
    // once even if the test is repeated in the same process.
    static ScratchDir upgradedPair;
    if (!fs::exists(upgradedPair.File(kMain))) {
        Pair(upgradedPair.path());
        ToolRun run = RunTool(upgradedPair.path(), {});
        EXPECT_EQ(run.exitCode, 0) << run.err;
    }
    auto upgraded = [](const std::string& dir) { CopyPair(upgradedPair.path(), dir); };
    const Builder cases[] = {
        {"an upgraded terminal folder", upgraded, "", 1},
        {"only velmodb.dat", [](const std::string& dir) { WriteFileBytes(dir + "/" + kMain, "x"); },
         "", 1},
        {"only NewArbitrage.dat",
         [](const std::string& dir) { WriteFileBytes(dir + "/" + kArb, "x"); }, "", 1},
        {"a folder named velmodb.dat",
         [](const std::string& dir) { fs::create_directory(dir + "/" + kMain); }, "", 1},
        {"an upgraded terminal folder with --force", upgraded, "--force", 0},
    };
    for (const Builder& c : cases) {
        SCOPED_TRACE(c.label);
        ScratchDir dir;
        c.setup(dir.path());
        std::map<std::string, std::string> before = DatabaseBytes(dir.path());
        // The paths are quoted for the shell, but the option is not, so a row without one adds no
        // argument. The shell creates builder.err before the builder starts, so the folder is
        // never quite empty, even for a row that holds no database file.
        std::string command = "'" + SampleBuilderPath() + "' " + c.option + " --small '" +
                              dir.path() + "' 2>'" + dir.File("builder.err") + "'";
        int status = std::system(command.c_str());
        // A builder ended by a signal becomes -1, which matches no row.
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, c.exitCode);
        std::string err = ReadFile(dir.File("builder.err"));
        if (c.exitCode == 0) {
            // The folder held an upgraded pair, so version 30 proves that --force really replaced
            // it with a new sample; the checks for a refusal do not apply to this row.
            EXPECT_EQ(QuerySql(dir.File(kMain), "select dbversion from verinfo;"), "30");
            continue;
        }
        EXPECT_TRUE(Contains(err, "already holds ") && Contains(err, "give --force")) << err;
        // For the folder named velmodb.dat both maps are empty, so equality here means that no
        // database file was put beside it.
        EXPECT_TRUE(DatabaseBytes(dir.path()) == before);
    }
}

}  // namespace

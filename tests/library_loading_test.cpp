// Which database library a run goes through: the one in the current folder
// (the terminal's, beside its databases), else the one beside the tool, here
// the library path last; and the log, which stays a regular file in the
// folder whatever else carries its name.
#include <gtest/gtest.h>
#include <sys/stat.h>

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

namespace fs = std::filesystem;

const char* const kLibrary = "libvelmodb.so";
const char* const kStandIn = " (project stand-in library)";

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

std::string LastLine(const std::string& text) {
    std::string trimmed = text.substr(0, text.find_last_not_of('\n') + 1);
    return trimmed.substr(trimmed.rfind('\n') + 1);
}

// Folders under one scratch root: copies of the tool with and without a
// library beside them, and terminal folders (a sample pair) it is run in.
class Folders {
public:
    std::string Make(const std::string& name, const std::string& library = "") {
        std::string dir = root_.File(name);
        fs::create_directory(dir);
        if (!library.empty()) fs::copy_file(library, dir + "/" + kLibrary);
        return dir;
    }
    std::string Tool(const std::string& name, const std::string& library = "") {
        std::string dir = Make(name, library);
        fs::copy_file(DBUPGRADE_BINARY, dir + "/dbupgrade");
        return dir;
    }
    std::string Terminal(const std::string& name, const std::string& library = "") {
        std::string dir = Make(name, library);
        CopyPair(SharedSamplePair("--small"), dir);
        return dir;
    }

private:
    ScratchDir root_;
};

TEST(LibraryLoading, CurrentFolderFirstThenTheToolsFolderThenTheLibraryPath) {
    Folders folders;
    std::string kit = folders.Tool("kit", VELMODB_LIBRARY);
    std::string bare = folders.Tool("bare");
    std::string decoy = folders.Make("decoy", VELMODB_LIBRARY);
    // Each run has a folder of its own: its output is caught there.
    std::string terminal = folders.Terminal("terminal", VELMODB_LIBRARY);
    std::string plain = folders.Terminal("plain");
    std::string elsewhere = folders.Terminal("elsewhere");
    std::string nowhere = folders.Terminal("nowhere");
    std::string broken = folders.Terminal("broken");
    std::ofstream(broken + "/" + kLibrary) << "not a library\n";
    // That library hands out no object, so --check must not ask it for one:
    // a folder in place of velmodb.dat is looked at without opening it.
    std::string maker = folders.Make("maker", FOREIGN_VELMODB_LIBRARY);
    fs::create_directory(maker + "/velmodb.dat");

    auto in = [](const std::string& dir) { return dir + "/" + kLibrary; };
    struct Case {
        const char* label;
        std::string tool, dir, libraryPath;
        int exitCode;
        // 1: what the one line of standard error names; else the library
        // line of --check
        std::vector<std::string> said;
    } cases[] = {
        {"a kit's tool by full path in a terminal's folder",
         kit,
         terminal,
         decoy,
         6,
         {"library: " + in(terminal) + kStandIn}},
        {"no library in the current folder",
         kit,
         plain,
         decoy,
         6,
         {"library: " + in(kit) + kStandIn}},
        {"the terminal's own library is no stand-in", kit, maker, "", 5, {"library: " + in(maker)}},
        {"neither folder: the library path",
         bare,
         elsewhere,
         decoy,
         6,
         {"library: " + in(decoy) + kStandIn}},
        {"none anywhere",
         bare,
         nowhere,
         "",
         1,
         {in(nowhere), in(bare), "copy dbupgrade into the terminal's folder"}},
        // Never the kit's own stand-in on the terminal's files in its place.
        {"a library here that does not load",
         kit,
         broken,
         decoy,
         1,
         {"cannot load the database library " + in(broken)}},
    };
    std::vector<ToolJob> jobs;
    std::vector<std::string> tools;
    for (const Case& c : cases) {
        jobs.push_back({c.dir, {"--check"}, {"LD_LIBRARY_PATH=" + c.libraryPath}});
        tools.push_back(c.tool + "/dbupgrade");
    }
    std::vector<ToolRun> runs = RunToolsTogether(jobs, tools);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.label);
        const ToolRun& run = runs[i];
        EXPECT_EQ(run.exitCode, c.exitCode) << run.out << run.err;
        if (c.exitCode == 1) {
            EXPECT_EQ(run.out, "");
            for (const std::string& part : c.said) EXPECT_TRUE(Contains(run.err, part)) << run.err;
            EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        } else {
            EXPECT_EQ(LastLine(run.out), c.said.front()) << run.out;
        }
    }
}

// The first line of each run names the library it went through; a link, a
// hard link, a pipe or a folder that has the log's name (or the name it
// rotates into) is never written or followed: one line says so and the run goes on as with a
// log.
TEST(RunLog, NamesTheLibraryAndIsWrittenOnlyAsARegularFile) {
    ScratchDir outside;
    const std::string target = outside.File("target.log");
    const std::string nowhere = outside.File("nowhere.log");
    std::ofstream(target) << "outside\n";
    const std::string big(1024 * 1024 + 1, 'o');

    auto fullLog = [&](const std::string& dir) {
        std::ofstream(dir + "/dbupgrade.log", std::ios::binary) << big;
    };
    struct Case {
        const char* label;
        std::function<void(const std::string& dir)> prepare;
        const char* refused;    // the name the one line is about
        bool hardLink = false;  // a second name of a file elsewhere
    } cases[] = {
        {"no log yet", [](const std::string&) {}, nullptr},
        {"a link to a file outside",
         [&](const std::string& dir) { fs::create_symlink(target, dir + "/dbupgrade.log"); },
         "dbupgrade.log"},
        {"a dangling link",
         [&](const std::string& dir) { fs::create_symlink(nowhere, dir + "/dbupgrade.log"); },
         "dbupgrade.log"},
        {"a pipe", [](const std::string& dir) { mkfifo((dir + "/dbupgrade.log").c_str(), 0600); },
         "dbupgrade.log"},
        {"a full log whose older part is a link",
         [&](const std::string& dir) {
             fullLog(dir);
             fs::create_symlink(target, dir + "/dbupgrade.log.1");
         },
         "dbupgrade.log.1"},
        {"a full log whose older part is a dangling link",
         [&](const std::string& dir) {
             fullLog(dir);
             fs::create_symlink(nowhere, dir + "/dbupgrade.log.1");
         },
         "dbupgrade.log.1"},
        {"a hard link to a file outside",
         [&](const std::string& dir) { fs::create_hard_link(target, dir + "/dbupgrade.log"); },
         "dbupgrade.log", true},
        {"a full log whose older part is a hard link",
         [&](const std::string& dir) {
             fullLog(dir);
             fs::create_hard_link(target, dir + "/dbupgrade.log.1");
         },
         "dbupgrade.log.1", true},
    };
    std::vector<std::unique_ptr<ScratchDir>> dirs;
    std::vector<ToolJob> jobs;
    for (const Case& c : cases) {
        dirs.push_back(std::make_unique<ScratchDir>());
        CopyPair(SharedSamplePair("--small"), dirs.back()->path());
        c.prepare(dirs.back()->path());
        jobs.push_back({dirs.back()->path(), {}, {}});
    }
    std::vector<ToolRun> runs = RunToolsTogether(jobs);

    const ToolRun& logged = runs[0];
    EXPECT_EQ(logged.exitCode, 0) << logged.err;
    std::string log = ReadFile(dirs[0]->File("dbupgrade.log"));
    std::string library = fs::canonical(VELMODB_LIBRARY).string();
    EXPECT_TRUE(Contains(log.substr(0, log.find('\n')),
                         ", library: " + library + kStandIn + ", arguments: (none)"))
        << log.substr(0, 300);

    for (size_t i = 1; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.label);
        const ToolRun& run = runs[i];
        EXPECT_EQ(run.exitCode, logged.exitCode);
        EXPECT_TRUE(run.out == logged.out);
        std::string first = run.err.substr(0, run.err.find('\n'));
        EXPECT_TRUE(first.rfind("dbupgrade: cannot ", 0) == 0 &&
                    Contains(first, std::string(c.refused) + " (it is "))
            << run.err;
        EXPECT_EQ(run.err.substr(run.err.find('\n') + 1), logged.err);
        struct stat info;
        EXPECT_EQ(lstat(dirs[i]->File(c.refused).c_str(), &info), 0);
        if (c.hardLink)
            EXPECT_GT(info.st_nlink, 1u) << "the other name let go";
        else
            EXPECT_FALSE(S_ISREG(info.st_mode)) << "replaced by a file";
    }
    EXPECT_EQ(ReadFile(target), "outside\n");
    EXPECT_FALSE(fs::exists(fs::symlink_status(nowhere)));
    EXPECT_EQ(ReadFile(dirs[4]->File("dbupgrade.log")), big);
}

}  // namespace

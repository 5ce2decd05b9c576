// One owner of the database files. A terminal started while the tool works
// must find both files taken from the moment the tool first holds them until
// it ends: another program tries for the write lock of each every 20 ms
// through a whole upgrade of a busy desk's pair and a whole --restore, and is
// never let in. That holds only while nothing but files/held_file.cpp opens
// those files (on Linux one stray descriptor, closed, lets go of every lock
// the process holds on its file), which a look through the sources keeps so.
#include "support/lock_prober.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "files/durable_file.h"
#include "support/database_content.h"
#include "support/test_support.h"

namespace {

const char* const kMain = "velmodb.dat";
const char* const kArb = "NewArbitrage.dat";

void ExpectHeldThroughout(const ProbedRun& probed, const std::string& label) {
    for (const ProbeTally& tally : probed.tallies) {
        // A prober that never met the tool's lock proves nothing.
        EXPECT_GT(tally.refused, 0)
            << label << ", " << tally.file << ": " << tally.tries << " tries, never refused";
        std::string when;
        for (std::size_t i = 0; i < tally.grantTimes.size() && i < 20; ++i)
            when += " " + std::to_string(tally.grantTimes[i]);
        EXPECT_EQ(tally.grantedWhileHeld, 0)
            << label << ", " << tally.file << ": another program got the write lock "
            << tally.grantedWhileHeld << " times in " << tally.tries
            << " tries, at (ms after the tool first held it):" << when;
    }
}

TEST(OneOwnerOfTheFiles, NoOtherProgramGetsTheWriteLockDuringAnUpgradeOrARestore) {
    ScratchDir dir;
    MakeSamplePair(dir.path(), "--bench 4");
    std::string mainBefore = ReadFile(dir.File(kMain));
    std::string arbitrageBefore = ReadFile(dir.File(kArb));

    // The closing summary is the last the run says while it holds the files:
    // it closes them only to learn whether the engine left a journal behind,
    // and then gives its verdict.
    ProbedRun upgrade =
        RunToolUnderLockProber(dir.path(), {}, {kMain, kArb}, "NewArbitrage.dat: version ");
    ASSERT_EQ(upgrade.run.exitCode, 0) << upgrade.run.err;
    ExpectHeldThroughout(upgrade, "upgrade");
    EXPECT_EQ(IntegrityOf(dir.File(kMain)), "ok\n");
    EXPECT_EQ(IntegrityOf(dir.File(kArb)), "ok\n");

    ProbedRun restore = RunToolUnderLockProber(dir.path(), {"--restore"}, {kMain, kArb});
    ASSERT_EQ(restore.run.exitCode, 0) << restore.run.err;
    ExpectHeldThroughout(restore, "--restore");
    EXPECT_TRUE(ReadFile(dir.File(kMain)) == mainBefore) << "velmodb.dat not restored";
    EXPECT_TRUE(ReadFile(dir.File(kArb)) == arbitrageBefore) << "NewArbitrage.dat not restored";
    EXPECT_FALSE(HasJournal(dir.path()));
}

// The source with its comments and the contents of its string and
// character literals blanked out, so that only code is searched ("did not
// open" in a message is no call). Line breaks stay, for the line numbers.
std::string CodeOnly(const std::string& source) {
    std::string code = source;
    std::size_t i = 0;
    auto blank = [&](std::size_t from, std::size_t to) {
        for (std::size_t k = from; k < to && k < code.size(); ++k)
            if (code[k] != '\n') code[k] = ' ';
    };
    while (i < code.size()) {
        if (code.compare(i, 2, "//") == 0) {
            std::size_t end = code.find('\n', i);
            if (end == std::string::npos) end = code.size();
            blank(i, end);
            i = end;
        } else if (code.compare(i, 2, "/*") == 0) {
            std::size_t end = code.find("*/", i + 2);
            end = end == std::string::npos ? code.size() : end + 2;
            blank(i, end);
            i = end;
        } else if (code.compare(i, 2, "R\"") == 0 &&
                   (i == 0 || !(std::isalnum(static_cast<unsigned char>(code[i - 1])) ||
                                code[i - 1] == '_'))) {
            std::size_t open = code.find('(', i + 2);
            if (open == std::string::npos) break;
            std::string close = ")" + code.substr(i + 2, open - i - 2) + "\"";
            std::size_t end = code.find(close, open);
            end = end == std::string::npos ? code.size() : end + close.size();
            blank(i + 2, end - 1);
            i = end;
        } else if (code[i] == '"' || code[i] == '\'') {
            char quote = code[i];
            std::size_t k = i + 1;
            while (k < code.size() && code[k] != quote && code[k] != '\n')
                k += code[k] == '\\' ? 2 : 1;
            blank(i + 1, k);
            i = k + 1;
        } else {
            ++i;
        }
    }
    return code;
}

// Every call or type in `source` that opens a path (or removes or renames
// one), as "line: text".
std::vector<std::string> OpeningsIn(const std::string& source,
                                    const std::set<std::string>& allowed) {
    std::string code = CodeOnly(source);
    static const std::set<std::string> kCalls = {
        "fopen",          "fopen_s",     "_wfopen",      "_wfopen_s",    "freopen",
        "_wfreopen",      "open",        "openat",       "open64",       "creat",
        "_open",          "_wopen",      "_sopen",       "_sopen_s",     "_wsopen",
        "_wsopen_s",      "CreateFile",  "CreateFileA",  "CreateFileW",  "CreateFile2",
        "OpenFile",       "ReOpenFile",  "opendir",      "_wopendir",    "fdopendir",
        "dlopen",         "LoadLibrary", "LoadLibraryA", "LoadLibraryW", "LoadLibraryExA",
        "LoadLibraryExW", "mkstemp",     "tmpfile",      "remove",       "_wremove",
        "rename",         "_wrename",    "unlink",       "DeleteFileA",  "DeleteFileW",
        "MoveFileExA",    "MoveFileExW", "ReplaceFileA", "ReplaceFileW"};
    static const std::set<std::string> kTypes = {"ifstream",      "ofstream", "fstream",
                                                 "basic_filebuf", "filebuf",  "wifstream",
                                                 "wofstream",     "wfstream"};
    auto isWord = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    std::vector<std::string> found;
    std::size_t line = 1, lineStart = 0;
    for (std::size_t i = 0; i < code.size(); ++i) {
        if (code[i] != '\n') continue;
        std::string text = code.substr(lineStart, i - lineStart);
        std::vector<std::string> names;
        for (const char* whole : {"std::filesystem", "<filesystem>", "fs::"}) {
            std::size_t at = text.find(whole);
            bool apart =
                at != std::string::npos && (at == 0 || !isWord(text[at - 1]) || whole[0] == '<');
            if (apart) names.push_back(whole);
        }
        for (std::size_t k = 0; k < text.size();) {
            if (!isWord(text[k])) {
                ++k;
                continue;
            }
            std::size_t end = k;
            while (end < text.size() && isWord(text[end])) ++end;
            std::string word = text.substr(k, end - k);
            std::size_t next = end;
            while (next < text.size() && std::isspace(static_cast<unsigned char>(text[next])))
                ++next;
            bool called = next < text.size() && text[next] == '(';
            if ((called && kCalls.count(word)) || kTypes.count(word)) names.push_back(word);
            k = end;
        }
        for (const std::string& name : names)
            if (!allowed.count(name))
                found.push_back(std::to_string(line) + ": " +
                                source.substr(lineStart, i - lineStart));
        ++line;
        lineStart = i + 1;
    }
    return found;
}

// files/ is the only room that opens, removes or renames a path, and in it
// only held_file.cpp opens the database files, their journals and the
// restore folder's files (the log opens and rotates its own file); db/ loads
// the library.
TEST(OneOwnerOfTheFiles, NothingButTheOwnerOpensAPath) {
    namespace fs = std::filesystem;
    const std::set<std::string> none;
    const std::set<std::string> kLibraryLoading = {"dlopen", "LoadLibraryExW", "LoadLibraryW"};
    struct Allowance {
        const char* file;
        std::set<std::string> calls;
    };
    const Allowance allowances[] = {
        {"db/library.cpp", kLibraryLoading},
        {"files/held_file.cpp", {"open", "CreateFileA", "unlink", "DeleteFileA"}},
        {"files/run_log.cpp", {"open", "CreateFileA", "remove", "rename"}},
        {"files/durable_file.cpp", {"rename", "unlink", "DeleteFileA", "MoveFileExA"}},
    };
    const char* rooms[] = {"text", "db", "files", "ladder", "maindb", "arbdb", "restore", "driver"};
    int looked = 0;
    for (const char* room : rooms) {
        for (const fs::directory_entry& entry :
             fs::directory_iterator(fs::path(SOURCE_DIR) / room)) {
            std::string extension = entry.path().extension().string();
            if (extension != ".cpp" && extension != ".h") continue;
            std::string name = std::string(room) + "/" + entry.path().filename().string();
            const std::set<std::string>* allowed = &none;
            for (const Allowance& allowance : allowances)
                if (name == allowance.file) allowed = &allowance.calls;
            ++looked;
            for (const std::string& opening : OpeningsIn(ReadFile(entry.path()), *allowed))
                ADD_FAILURE() << name << ":" << opening;
        }
    }
    EXPECT_GT(looked, 40) << "the sources were not found under " << SOURCE_DIR;
}

// The look through the sources finds what it is for, and nothing in comments
// or texts.
TEST(OneOwnerOfTheFiles, TheLookFindsCallsAndNotWords) {
    const std::set<std::string> none;
    const char* source =
        "// fopen(\"x\") in a comment\n"
        "/* std::ifstream in(path); */\n"
        "Say(\"did not open (it)\"); char c = '(';\n"
        "database->Open(name, 1, 2); bool reopened = look.opened;\n"
        "std::FILE* f = std::fopen(path, \"rb\");\n"
        "int d = open (path, O_RDONLY);\n"
        "std::ifstream in(path, std::ios::binary);\n"
        "HANDLE h = CreateFileW(L\"a\", 0, 0, 0, 0, 0, 0);\n"
        "auto s = std::filesystem::file_size(path);\n";
    std::vector<std::string> found = OpeningsIn(source, none);
    std::vector<std::string> lines;
    for (const std::string& opening : found) lines.push_back(opening.substr(0, opening.find(':')));
    EXPECT_EQ(lines, (std::vector<std::string>{"5", "6", "7", "8", "9"}));
    EXPECT_TRUE(OpeningsIn("void* l = dlopen(p, RTLD_NOW);\n", {"dlopen"}).empty());
}

// The restore point's files are written afresh: a link of that name (a
// hard link a backup made, a symbolic link left in the folder) loses its name
// and its target keeps its bytes.
TEST(OneOwnerOfTheFiles, ANewFileIsNeverWrittenThroughALink) {
    namespace fs = std::filesystem;
    ScratchDir dir;
    const std::string target = dir.File("velmodb.dat");
    struct Case {
        const char* label;
        void (*link)(const fs::path& to, const fs::path& name);
    };
    const Case cases[] = {
        {"a hard link",
         [](const fs::path& to, const fs::path& name) { fs::create_hard_link(to, name); }},
        {"a symbolic link",
         [](const fs::path& to, const fs::path& name) { fs::create_symlink(to, name); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::ofstream(target, std::ios::binary | std::ios::trunc) << "the trader's data";
        std::ofstream(dir.File("copy source"), std::ios::binary) << "a copy";
        const std::string written = dir.File("written.partial");
        const std::string copied = dir.File("copied.partial");
        c.link(target, written);
        c.link(target, copied);
        std::string error;
        ASSERT_TRUE(WriteSynced(written, "new text", error)) << error;
        FileDigest digest;
        ASSERT_TRUE(CopySynced(dir.File("copy source"), copied, digest, error)) << error;
        EXPECT_EQ(ReadFile(target), "the trader's data");
        EXPECT_EQ(ReadFile(written), "new text");
        EXPECT_EQ(ReadFile(copied), "a copy");
        EXPECT_FALSE(fs::is_symlink(written) || fs::is_symlink(copied));
        fs::remove(written);
        fs::remove(copied);
    }
}

}  // namespace

// The restore point and --restore: the files as they were before the
// upgrade, copied whole and verified, put back byte for byte, through kills
// and power cuts of the tool's own file work (tests/shim/file_ops_shim.cpp
// records and kills it; the stand-in's power log records the engine's).
#include "restore/restore_point.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "arbdb/ladder.h"
#include "files/file_system.h"
#include "files/sha256.h"
#include "maindb/ladder.h"
#include "support/database_content.h"
#include "support/lock_holder.h"
#include "support/parallel_tool_runs.h"
#include "support/power_cut.h"
#include "support/small_file_system.h"
#include "support/test_support.h"
#include "support/trace.h"

namespace fs = std::filesystem;

namespace {

const char* const kMain = "velmodb.dat";
const char* const kArb = "NewArbitrage.dat";
const char* const kManifest = "dbupgrade-restore/manifest.txt";
// Fewer cuts and fewer runs at once under the sanitizers.
const bool kSparse = kUnderSanitizers;
const std::size_t kBatch = kSparse ? 32 : 160;

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

const std::string& SampleDir() { return SharedSamplePair("--small"); }

// Whole when `piece` is 0, else in pieces of that size.
std::string DigestOfText(const std::string& text, std::size_t piece) {
    Sha256 hash;
    if (!piece) hash.Add(text.data(), text.size());
    for (std::size_t at = 0; piece && at < text.size(); at += piece)
        hash.Add(text.data() + at, std::min(piece, text.size() - at));
    return hash.HexDigest();
}

bool ManifestParses(const std::string& text) {
    RestorePoint point;
    return ParseManifest(text, point);
}

// Every file under a folder by its path inside it, the tool's output files
// and its log left out.
FolderFiles FilesUnder(const std::string& dir) {
    FolderFiles files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir)) {
        if (!entry.is_regular_file()) continue;
        std::string name = fs::relative(entry.path(), dir).generic_string();
        if (name.rfind(".tool-", 0) == 0 || name.rfind("dbupgrade.log", 0) == 0) continue;
        files[name] = ReadFile(entry.path().string());
    }
    return files;
}

void WriteFiles(const std::string& dir, const FolderFiles& files) {
    for (const auto& file : files) {
        fs::path path = fs::path(dir) / file.first;
        fs::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(file.second.data(), static_cast<std::streamsize>(file.second.size()));
        if (!out) ADD_FAILURE() << "cannot write " << path;
    }
}

std::vector<ToolRun> RunInBatches(const std::vector<ToolJob>& jobs) {
    return RunToolsInBatches(jobs, kBatch);
}

// Runs `steps` one after the other in each folder, the folders side by side.
std::vector<std::vector<ToolRun>> RunEach(const std::vector<std::string>& dirs,
                                          const std::vector<std::vector<std::string>>& steps) {
    std::vector<std::vector<ToolRun>> runs(dirs.size());
    for (const std::vector<std::string>& args : steps) {
        std::vector<ToolJob> jobs;
        for (const std::string& dir : dirs) jobs.push_back({dir, args, {}});
        std::vector<ToolRun> done = RunInBatches(jobs);
        for (std::size_t i = 0; i < dirs.size(); ++i) runs[i].push_back(done[i]);
    }
    return runs;
}

// The environment of a run under the shim: AddressSanitizer must be told
// that a preloaded library may come before it.
std::vector<std::string> ShimEnvironment(const std::vector<std::string>& more) {
    std::vector<std::string> env = more;
    env.push_back(std::string("LD_PRELOAD=") + FILE_OPS_SHIM);
    const char* asan = std::getenv("ASAN_OPTIONS");
    env.push_back(std::string("ASAN_OPTIONS=") + (asan ? std::string(asan) + ":" : "") +
                  "verify_asan_link_order=0");
    return env;
}

// The small pair, its upgraded content, and the upgraded folder with its
// restore point, made once for the whole file.
struct Pair {
    ScratchDir work{MemoryParent()};
    FolderFiles original;  // the two files
    Content mainUpgraded, arbitrageUpgraded;
    std::string upgradedDir;  // upgraded by a plain run, restore point included
    std::vector<TracedStatement> executes;
    Pair() {
        upgradedDir = work.File("upgraded");
        CopyPair(SampleDir(), upgradedDir);
        original = FilesUnder(upgradedDir);
        ToolRun run = RunTool(upgradedDir, {}, {"VELMODB_TRACE=" + work.File("trace")});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        mainUpgraded = ContentOf(upgradedDir + "/" + kMain);
        arbitrageUpgraded = ContentOf(upgradedDir + "/" + kArb);
        executes = ReadTracedExecutes(work.File("trace"));
    }
};

const Pair& ThePair() {
    static Pair pair;
    return pair;
}

void ExpectUpgraded(const std::string& dir, const std::string& label) {
    ExpectSameContent(ContentOf(dir + "/" + kMain), ThePair().mainUpgraded, label + ": " + kMain);
    ExpectSameContent(ContentOf(dir + "/" + kArb), ThePair().arbitrageUpgraded,
                      label + ": " + kArb);
}

// Both files byte for byte as before the upgrade, and nothing beside them
// that the engine would apply to them.
void ExpectOriginal(const std::string& dir, const std::string& label) {
    const FolderFiles& original = ThePair().original;
    for (const char* name : {kMain, kArb})
        EXPECT_TRUE(ReadFile(dir + "/" + name) == original.at(name)) << label << ": " << name;
    EXPECT_FALSE(HasJournal(dir)) << label;
    EXPECT_FALSE(fs::exists(dir + "/dbupgrade-restore/restoring")) << label;
}

// The restore point of a folder, read as the tool reads it.
RestorePoint PointIn(const std::string& dir) {
    RestorePoint point;
    EXPECT_TRUE(ParseManifest(ReadFile(dir + "/" + kManifest), point)) << dir;
    return point;
}

std::string DigestOfFile(const std::string& path) { return DigestOfText(ReadFile(path), 0); }

// Why the files of a folder hold no whole restore point: a manifest that
// does not read, or a copy it names that is not there as it says. A folder
// without a manifest passes unless one is `required`.
std::string WhyNotWhole(const FolderFiles& files, bool required) {
    auto manifest = files.find(kManifest);
    if (manifest == files.end()) return required ? "no manifest" : "";
    RestorePoint point;
    if (!ParseManifest(manifest->second, point)) return "the manifest does not read";
    for (const RestoreFile& file : point.files) {
        if (file.absent) continue;
        auto copy = files.find(CopyPath(point, file.name));
        if (copy == files.end() || static_cast<long long>(copy->second.size()) != file.copy.size ||
            DigestOfText(copy->second, 0) != file.copy.sha256)
            return CopyPath(point, file.name) + " is not the copy the manifest names";
    }
    return "";
}

// The Execute of `file` that lies `part` of the way through its ladder, for
// VELMODB_FAULTS=kill#N.
std::string KillPartWay(const char* file, double part) {
    const std::vector<TracedStatement>& executes = ThePair().executes;
    std::vector<std::size_t> ofFile;
    for (std::size_t i = 0; i < executes.size(); ++i)
        if (executes[i].file == file) ofFile.push_back(i + 1);
    EXPECT_FALSE(ofFile.empty());
    if (ofFile.empty()) return "";
    std::size_t at = static_cast<std::size_t>(static_cast<double>(ofFile.size()) * part);
    return "VELMODB_FAULTS=kill#" + std::to_string(ofFile[at]);
}

// What the terminal does when it runs: it changes a row.
void TerminalWrites(const std::string& dir) {
    ExecSql(dir + "/" + kMain, "update verinfo set productver = productver || ' (terminal)';");
}

// The original pair beside an unfinished restore point whose copies are its
// own bytes, with the manifest `text`.
void WriteOriginalsWithPoint(const std::string& dir, const std::string& text) {
    const FolderFiles& original = ThePair().original;
    WriteFiles(dir, {{kMain, original.at(kMain)},
                     {kArb, original.at(kArb)},
                     {"dbupgrade-restore/velmodb.dat", original.at(kMain)},
                     {"dbupgrade-restore/NewArbitrage.dat", original.at(kArb)},
                     {kManifest, text}});
}

// The manifest of the upgraded pair's restore point as it was before the
// upgrade ended: no record of what it left.
std::string UnfinishedManifest() {
    RestorePoint point = PointIn(ThePair().upgradedDir);
    point.record = RestoreRecord::None;
    return ManifestText(point);
}

std::string ReplaceOnce(std::string text, const std::string& from, const std::string& to) {
    std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// The whole line of `text` that starts with `start`, its line end included.
std::string LineOf(const std::string& text, const std::string& start) {
    std::size_t at = text.find("\n" + start);
    EXPECT_NE(at, std::string::npos) << start;
    if (at == std::string::npos) return "";
    return text.substr(at + 1, text.find('\n', at + 1) - at);
}

TEST(Sha256, KnownVectors) {
    struct Case {
        std::string input;
        const char* digest;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'),
         "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const Case& c : cases) {
        // Whole, and in uneven pieces that straddle the 64-byte blocks.
        EXPECT_EQ(DigestOfText(c.input, 0), c.digest) << c.input.size() << " bytes";
        EXPECT_EQ(DigestOfText(c.input, 7), c.digest) << c.input.size() << " bytes in pieces";
    }
}

// A manifest reads back as written; one cut short at any line, or with a
// digest that is not one, is not a manifest.
TEST(Manifest, ReadsBackAndRefusesAPartialOne) {
    std::string text = ReadFile(ThePair().upgradedDir + "/" + kManifest);
    RestorePoint point;
    ASSERT_TRUE(ParseManifest(text, point)) << text;
    EXPECT_EQ(ManifestText(point), text);
    for (std::size_t end = text.find('\n'); end + 1 < text.size(); end = text.find('\n', end + 1))
        EXPECT_FALSE(ManifestParses(text.substr(0, end + 1))) << text.substr(0, end + 1);
    std::string badDigest = text;
    badDigest[badDigest.find("sha256 ") + 7] = 'g';
    EXPECT_FALSE(ManifestParses(badDigest));
}

// Every record the tool writes reads back as written: none, what a run that
// ended short of the target left, what a finished one left, a restore, and
// copies in the second slot.
TEST(Manifest, EveryRecordReadsBack) {
    std::string finished = ReadFile(ThePair().upgradedDir + "/" + kManifest);
    std::string unfinished = UnfinishedManifest();
    std::string left = finished;
    for (std::size_t at = left.find("\nupgraded "); at != std::string::npos;
         at = left.find("\nupgraded ", at))
        left.replace(at + 1, 8, "left");
    std::string restored = ReplaceOnce(unfinished, "\nend\n", "\nfiles as copied\nend\n");
    std::string slot = ReplaceOnce(finished, "\ncopy ", "\nslot 2\ncopy ");
    const RestoreRecord records[] = {RestoreRecord::Finished, RestoreRecord::None,
                                     RestoreRecord::Unfinished, RestoreRecord::AsCopied,
                                     RestoreRecord::Finished};
    int i = 0;
    for (const std::string& text : {finished, unfinished, left, restored, slot}) {
        RestorePoint point;
        ASSERT_TRUE(ParseManifest(text, point)) << text;
        EXPECT_EQ(ManifestText(point), text);
        EXPECT_EQ(point.record, records[i++]) << text;
    }
    RestorePoint point;
    ASSERT_TRUE(ParseManifest(slot, point));
    EXPECT_EQ(CopyPath(point, kMain), "dbupgrade-restore/velmodb.dat.2");
}

// Anything but what the tool writes is no manifest: names other than the
// two databases' (outside the folder, absolute, another file), a name
// twice, lines or fields missing, out of place or in another form, a huge
// line, bytes no line of the tool holds.
TEST(Manifest, OnlyWhatTheToolWritesReads) {
    const std::string finished = ReadFile(ThePair().upgradedDir + "/" + kManifest);
    const std::string unfinished = UnfinishedManifest();
    const std::string mainCopy = LineOf(unfinished, "copy velmodb.dat ");
    const std::string arbCopy = LineOf(unfinished, "copy NewArbitrage.dat ");
    const std::string mainUpgraded = LineOf(finished, "upgraded velmodb.dat ");
    const std::string arbUpgraded = LineOf(finished, "upgraded NewArbitrage.dat ");
    const std::string tool = LineOf(unfinished, "tool ");
    const std::string sha = mainCopy.substr(mainCopy.find("sha256 ") + 7, 64);
    const std::string size = mainCopy.substr(
        mainCopy.find(" size ") + 6, mainCopy.find(" sha256") - mainCopy.find(" size ") - 6);
    auto swap = [&](const std::string& from, const std::string& to) {
        return ReplaceOnce(unfinished, from, to);
    };
    struct Case {
        const char* label;
        std::string text;
    } cases[] = {
        {"a name outside the folder", swap(arbCopy, "absent ../victim\n")},
        {"a copy outside the folder", swap("copy NewArbitrage.dat ", "copy ../NewArbitrage.dat ")},
        {"an absolute name", swap(arbCopy, "absent /tmp/victim\n")},
        {"another file of the folder", swap("copy NewArbitrage.dat ", "copy dbupgrade.log ")},
        {"a name with more after it", swap("copy NewArbitrage.dat ", "copy NewArbitrage.dat.x ")},
        {"a name twice", swap(arbCopy, mainCopy)},
        {"a name twice, absent the second time", swap(arbCopy, "absent velmodb.dat\n")},
        {"the names out of order", swap(mainCopy + arbCopy, arbCopy + mainCopy)},
        {"a record of a name twice", ReplaceOnce(finished, arbUpgraded, mainUpgraded)},
        {"a record of one file only", ReplaceOnce(finished, arbUpgraded, "")},
        {"records of two kinds",
         ReplaceOnce(finished, "upgraded NewArbitrage.dat ", "left NewArbitrage.dat ")},
        {"the copies and a record", ReplaceOnce(finished, "end\n", "files as copied\nend\n")},
        {"no files", swap(mainCopy + arbCopy, "")},
        {"a tool line without its value", swap(tool, "tool\n")},
        {"a tool line with an empty value", swap(tool, "tool \n")},
        {"a made line without its value", swap(LineOf(unfinished, "made "), "made\n")},
        {"a made line that is no time", swap(LineOf(unfinished, "made "), "made yesterday\n")},
        {"a target missing", swap("targets 187 36\n", "targets 187\n")},
        {"no targets line", swap("targets 187 36\n", "")},
        {"a digest missing", swap(" sha256 " + sha, "")},
        {"a version missing", swap("copy velmodb.dat version 30 ", "copy velmodb.dat ")},
        {"a field too many", swap(" sha256 " + sha, " sha256 " + sha + " more")},
        {"an absent file with a version", swap(arbCopy, "absent NewArbitrage.dat version 0\n")},
        {"a digest one digit short", swap(sha, sha.substr(1))},
        {"a digest in capitals", swap(sha, "A" + sha.substr(1))},
        {"a digest that is no hex", swap(sha, "g" + sha.substr(1))},
        {"a size with a plus", swap(" size " + size, " size +" + size)},
        {"a negative size", swap(" size " + size, " size -" + size)},
        {"a size beyond 64 bits", swap(" size " + size, " size 99999999999999999999")},
        {"a version with a leading zero", swap(" version 30 ", " version 030 ")},
        {"a version beyond 32 bits", swap(" version 30 ", " version 4294967326 ")},
        {"a third slot", swap("\ncopy velmodb.dat ", "\nslot 3\ncopy velmodb.dat ")},
        {"no end", swap("end\n", "")},
        {"no last line end", unfinished.substr(0, unfinished.size() - 1)},
        {"a line after the end", unfinished + mainCopy},
        {"a blank line", swap("end\n", "\nend\n")},
        {"two blanks between fields", swap("copy velmodb.dat ", "copy  velmodb.dat ")},
        {"Windows line ends",
         [&] {
             std::string text;
             for (char c : unfinished) text += c == '\n' ? std::string("\r\n") : std::string(1, c);
             return text;
         }()},
        {"a zero byte in a name",
         swap("copy velmodb.dat ", std::string("copy velmodb.dat\0 ", 18))},
        {"a huge tool line", swap(tool, "tool " + std::string(1 << 20, 'x') + "\n")},
        {"a huge line of digits", swap(" size " + size, " size " + std::string(1 << 20, '9'))},
        {"another program's file", swap("dbupgrade restore point\n", "restore point\n")},
        {"an empty file", ""},
    };
    ASSERT_TRUE(ManifestParses(unfinished));
    for (const Case& c : cases) EXPECT_FALSE(ManifestParses(c.text)) << c.label;
}

// Random changes to the manifests the tool writes (bytes changed, dropped
// or doubled, lines dropped, doubled or swapped): none makes the reader
// fail, and whatever it reads writes back as the very same text, so no other
// spelling of a manifest is ever taken for one.
TEST(Manifest, WhatReadsIsExactlyWhatTheToolWrites) {
    const std::string finished = ReadFile(ThePair().upgradedDir + "/" + kManifest);
    const std::string unfinished = UnfinishedManifest();
    const std::vector<std::string> texts = {
        finished, unfinished, ReplaceOnce(unfinished, "\nend\n", "\nfiles as copied\nend\n"),
        ReplaceOnce(finished, "\ncopy ", "\nslot 2\ncopy ")};
    const std::string bytes = std::string(" \n\r\t0123456789abcdefgxyz-+./") + std::string(1, 0);
    std::mt19937 chance(7);
    int read = 0;
    for (int round = 0; round < 40000; ++round) {
        std::string text = texts[chance() % texts.size()];
        for (int change = 1 + chance() % 3; change > 0; --change) {
            std::vector<std::size_t> starts = {0};
            for (std::size_t at = 0; at + 1 < text.size(); ++at)
                if (text[at] == '\n') starts.push_back(at + 1);
            std::size_t at = text.empty() ? 0 : chance() % text.size();
            std::size_t line = starts[chance() % starts.size()];
            std::size_t lineEnd = text.find('\n', line);
            std::string whole = text.substr(
                line, lineEnd == std::string::npos ? std::string::npos : lineEnd - line + 1);
            switch (chance() % 6) {
                case 0:
                    if (!text.empty()) text[at] = bytes[chance() % bytes.size()];
                    break;
                case 1:
                    if (!text.empty()) text[at] = static_cast<char>(chance() % 256);
                    break;
                case 2: text.erase(at, 1 + chance() % 2); break;
                case 3: text.insert(at, 1, bytes[chance() % bytes.size()]); break;
                case 4: text.insert(line, whole); break;
                case 5: text.erase(line, whole.size()); break;
            }
        }
        RestorePoint point;
        if (!ParseManifest(text, point)) continue;
        ++read;
        EXPECT_EQ(ManifestText(point), text);
    }
    // Some changes leave a manifest (a digit of a size or a digest).
    EXPECT_GT(read, 100);
}

// Crafted and damaged manifests beside the original pair (and a file
// outside the folder that a trusting reader would remove or overwrite):
// --restore, --check and a plain run each refuse with "the restore point is
// damaged" (exit 3, no abort), and nothing in the folder or beside it
// changes. The same folder with the manifest as the tool wrote it is kept.
TEST(Manifest, ACraftedOrDamagedOneIsRefusedByEveryCommand) {
    const std::string unfinished = UnfinishedManifest();
    const std::string arbCopy = LineOf(unfinished, "copy NewArbitrage.dat ");
    const std::string sha = arbCopy.substr(arbCopy.find("sha256 ") + 7, 64);
    const std::string victim = "the trader's own file outside the terminal's folder\n";
    struct Case {
        const char* label;
        std::string text;
    } cases[] = {
        {"a name outside the folder", ReplaceOnce(unfinished, arbCopy, "absent ../victim\n")},
        {"a copy outside the folder",
         ReplaceOnce(unfinished, "copy NewArbitrage.dat ", "copy ../victim ")},
        {"an absolute name",
         ReplaceOnce(unfinished, "copy NewArbitrage.dat ", "copy /tmp/dbupgrade-victim ")},
        {"a tool line without its value",
         ReplaceOnce(unfinished, LineOf(unfinished, "tool "), "tool\n")},
        {"a huge line",
         ReplaceOnce(unfinished, "\nend\n", "\n" + std::string(4 << 20, 'x') + "\nend\n")},
        {"a wrong digest", ReplaceOnce(unfinished, sha, std::string(64, '0'))},
        {"a name twice", ReplaceOnce(unfinished, arbCopy, LineOf(unfinished, "copy velmodb.dat "))},
        {"no end", ReplaceOnce(unfinished, "end\n", "")},
        {"a field missing", ReplaceOnce(unfinished, " sha256 " + sha, "")},
    };
    const std::vector<std::vector<std::string>> commands = {{"--restore"}, {"--check"}, {}};
    std::vector<std::unique_ptr<ScratchDir>> parents;
    std::vector<ToolJob> jobs;
    for (const Case& c : cases) {
        for (const std::vector<std::string>& args : commands) {
            parents.push_back(std::make_unique<ScratchDir>(MemoryParent()));
            WriteFiles(parents.back()->path(), {{"victim", victim}});
            jobs.push_back({parents.back()->File("terminal"), args, {}});
            WriteOriginalsWithPoint(jobs.back().dir, c.text);
        }
    }
    std::vector<ToolRun> runs = RunInBatches(jobs);
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        const Case& c = cases[i / commands.size()];
        SCOPED_TRACE(std::string(c.label) + ", " +
                     (jobs[i].args.empty() ? "a plain run" : jobs[i].args[0]));
        EXPECT_EQ(runs[i].exitCode, 3) << runs[i].err;
        EXPECT_TRUE(Contains(runs[i].out + runs[i].err, "the restore point is damaged"))
            << runs[i].out << runs[i].err;
        EXPECT_TRUE(OnlyToolLines(runs[i].err)) << runs[i].err;
        FolderFiles now = FilesUnder(jobs[i].dir);
        EXPECT_TRUE(now.at(kManifest) == c.text);
        now.erase(kManifest);
        EXPECT_TRUE(now.at(kMain) == ThePair().original.at(kMain));
        EXPECT_TRUE(now.at(kArb) == ThePair().original.at(kArb));
        EXPECT_EQ(now.size(), 4u);
        EXPECT_EQ(ReadFile(parents[i]->File("victim")), victim);
    }
    EXPECT_FALSE(fs::exists("/tmp/dbupgrade-victim"));

    ScratchDir whole(MemoryParent());
    WriteOriginalsWithPoint(whole.path(), unfinished);
    ToolRun check = RunTool(whole.path(), {"--check"});
    EXPECT_EQ(check.exitCode, 6) << check.out;
    ToolRun run = RunTool(whole.path(), {});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(Contains(run.err, "kept the restore point")) << run.err;
    ToolRun restore = RunTool(whole.path(), {"--restore"});
    EXPECT_EQ(restore.exitCode, 0) << restore.err;
    ExpectOriginal(whole.path(), "restored");
}

// The folder after an upgrade holds the copies; --check tells of them;
// --restore puts both files back byte for byte; a second --restore has
// nothing to do; a plain run upgrades again from the kept restore point.
TEST(RestorePoint, MadeBeforeTheUpgradeAndRestoredByteForByte) {
    const Pair& pair = ThePair();
    FolderFiles after = FilesUnder(pair.upgradedDir);
    EXPECT_TRUE(after.at("dbupgrade-restore/velmodb.dat") == pair.original.at(kMain));
    EXPECT_TRUE(after.at("dbupgrade-restore/NewArbitrage.dat") == pair.original.at(kArb));
    EXPECT_EQ(after.count("dbupgrade-restore/velmodb.dat.partial"), 0u);
    std::string manifest = after.at(kManifest);
    EXPECT_TRUE(Contains(manifest, "copy velmodb.dat version 30 size ")) << manifest;
    EXPECT_TRUE(Contains(manifest, "upgraded NewArbitrage.dat version 36 size ")) << manifest;

    ScratchDir dir(MemoryParent());
    fs::copy(pair.upgradedDir, dir.path(), fs::copy_options::recursive);
    ToolRun check = RunTool(dir.path(), {"--check"});
    EXPECT_EQ(check.exitCode, 0) << check.out;
    EXPECT_TRUE(Contains(check.out, "\nrestore point: in dbupgrade-restore, made ")) << check.out;
    EXPECT_TRUE(Contains(check.out,
                         "velmodb.dat version 30, NewArbitrage.dat version 0, 0.1 MB; "
                         "the upgrade finished\n"))
        << check.out;

    ToolRun restore = RunTool(dir.path(), {"--restore"});
    EXPECT_EQ(restore.exitCode, 0) << restore.err;
    EXPECT_TRUE(Contains(restore.err, "velmodb.dat back at version 30")) << restore.err;
    ExpectOriginal(dir.path(), "restored");
    EXPECT_TRUE(Contains(ReadFile(dir.File("dbupgrade.log")), "dbupgrade: restored the restore"));

    ToolRun again = RunTool(dir.path(), {"/restore"});
    EXPECT_EQ(again.exitCode, 0) << again.err;
    EXPECT_TRUE(Contains(again.err, "already are as at the restore point")) << again.err;
    ExpectOriginal(dir.path(), "restored twice");

    ToolRun upgrade = RunTool(dir.path(), {});
    EXPECT_EQ(upgrade.exitCode, 0) << upgrade.err;
    EXPECT_TRUE(Contains(upgrade.err, "kept the restore point")) << upgrade.err;
    ExpectUpgraded(dir.path(), "upgraded again");
    EXPECT_TRUE(FilesUnder(dir.path()).at("dbupgrade-restore/velmodb.dat") ==
                pair.original.at(kMain));

    // A current pair is not copied again.
    std::string manifestNow = ReadFile(dir.File(kManifest));
    ToolRun current = RunTool(dir.path(), {});
    EXPECT_EQ(current.exitCode, 0) << current.err;
    EXPECT_FALSE(Contains(current.err, "restore point")) << current.err;
    EXPECT_EQ(ReadFile(dir.File(kManifest)), manifestNow);
}

// A file the upgrade created is removed by --restore; a run without a
// restore point says so and makes none.
TEST(RestorePoint, ACreatedFileIsRemovedAndNoRestorePointMakesNone) {
    ScratchDir created(MemoryParent()), without(MemoryParent());
    WriteFiles(created.path(), {{kMain, ThePair().original.at(kMain)}});
    CopyPair(SampleDir(), without.path());
    std::vector<ToolRun> runs =
        RunToolsTogether({{created.path(), {}, {}}, {without.path(), {"--no-restore-point"}, {}}});
    EXPECT_EQ(runs[0].exitCode, 0) << runs[0].err;
    EXPECT_TRUE(Contains(ReadFile(created.File(kManifest)), "\nabsent NewArbitrage.dat\n"));
    ToolRun restore = RunTool(created.path(), {"--restore"});
    EXPECT_EQ(restore.exitCode, 0) << restore.err;
    EXPECT_FALSE(fs::exists(created.File(kArb)));
    EXPECT_TRUE(ReadFile(created.File(kMain)) == ThePair().original.at(kMain));

    EXPECT_EQ(runs[1].exitCode, 0) << runs[1].err;
    EXPECT_FALSE(fs::exists(without.File("dbupgrade-restore")));
    EXPECT_TRUE(Contains(ReadFile(without.File("dbupgrade.log")),
                         "no restore point made (--no-restore-point)"));
    ToolRun none = RunTool(without.path(), {"--restore"});
    EXPECT_EQ(none.exitCode, 3);
    EXPECT_TRUE(Contains(none.err, "no restore point in this folder")) << none.err;
}

// Each refusal leaves every file of the folder as it was: a copy that does
// not match its digest, files the terminal wrote to after the upgrade
// (unless --force), a file another program holds, an interrupted restore
// met by a plain run.
TEST(Restore, RefusalsChangeNothing) {
    struct Case {
        const char* label;
        std::function<void(const std::string& dir)> prepare;
        std::vector<std::string> args;
        const char* said;
        bool holdMain;
    } cases[] = {
        {"a damaged copy",
         [](const std::string& dir) { Scribble(dir + "/dbupgrade-restore/velmodb.dat", 5000, 8); },
         {"--restore"},
         "dbupgrade-restore/velmodb.dat does not match the restore point's manifest",
         false},
        {"written since the upgrade",
         [](const std::string& dir) {
             ExecSql(dir + "/" + kArb, "create table TerminalWroteThis(x);");
         },
         {"--restore"},
         "NewArbitrage.dat is not as the upgrade left it: it is at version 36 now, and the "
         "upgrade left it at version 36 (the terminal has written since, or the files were "
         "replaced): dbupgrade --restore --force puts the copies made ",
         false},
        {"held by another program",
         [](const std::string&) {},
         {"--restore"},
         "velmodb.dat: the file is in use by another program: close the terminal",
         true},
        {"an interrupted restore",
         [](const std::string& dir) {
             WriteFiles(dir, {{"dbupgrade-restore/restoring", "restoring\n"}});
         },
         {},
         "a restore was interrupted in this folder: run dbupgrade --restore to finish it",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ScratchDir dir(MemoryParent());
        fs::copy(ThePair().upgradedDir, dir.path(), fs::copy_options::recursive);
        c.prepare(dir.path());
        FolderFiles before = FilesUnder(dir.path());
        ToolRun run;
        {
            std::unique_ptr<LockHolder> held;
            if (c.holdMain)
                held = std::make_unique<LockHolder>(dir.File(kMain), "BEGIN EXCLUSIVE;");
            run = RunTool(dir.path(), c.args, {"VELMODB_BUSY_TIMEOUT_MS=100"});
        }
        EXPECT_EQ(run.exitCode, 3) << run.err;
        EXPECT_TRUE(Contains(run.err, c.said)) << run.err;
        EXPECT_TRUE(Contains(run.err, "nothing was changed")) << run.err;
        EXPECT_TRUE(FilesUnder(dir.path()) == before);
        EXPECT_TRUE(Contains(ReadFile(dir.File("dbupgrade.log")), c.said));
    }

    ScratchDir forced(MemoryParent());
    fs::copy(ThePair().upgradedDir, forced.path(), fs::copy_options::recursive);
    ExecSql(forced.File(kMain), "create table TerminalWroteThis(x);");
    ToolRun run = RunTool(forced.path(), {"--restore", "--force"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    ExpectOriginal(forced.path(), "forced");
}

// A damaged velmodb.dat with the journal of a run killed part-way beside it:
// --restore --force puts the copy back and removes the journal, which the
// engine would otherwise roll back into the restored file.
TEST(Restore, OverADamagedFileRemovesItsJournal) {
    ScratchDir killed(MemoryParent());
    CopyPair(SampleDir(), killed.path());
    ToolRun kill = RunTool(killed.path(), {}, {KillPartWay(kMain, 0.5)});
    EXPECT_EQ(kill.exitCode, 128 + 9) << kill.err;
    std::string journal = ReadFile(killed.File("velmodb.dat-journal"));
    ASSERT_FALSE(journal.empty());

    ScratchDir dir(MemoryParent());
    fs::copy(ThePair().upgradedDir, dir.path(), fs::copy_options::recursive);
    Scribble(dir.File(kMain), 0, 100);
    WriteFiles(dir.path(), {{"velmodb.dat-journal", journal}});
    ToolRun refused = RunTool(dir.path(), {"--restore"});
    EXPECT_EQ(refused.exitCode, 3) << refused.err;
    EXPECT_TRUE(Contains(refused.err,
                         "velmodb.dat is not as the upgrade left it: it is not a "
                         "database now"))
        << refused.err;
    ToolRun run = RunTool(dir.path(), {"--restore", "--force"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    ExpectOriginal(dir.path(), "restored over a damaged file");
    ScratchDir original(MemoryParent());
    CopyPair(SampleDir(), original.path());
    ExpectSameContent(ContentOf(dir.File(kMain)), ContentOf(original.File(kMain)), kMain);
}

// A run killed part-way through the upgrade, finished by a plain run: the
// restore point is still that of the files before the upgrade, and after
// --restore a plain run ends as an uninterrupted one.
TEST(RestorePoint, SurvivesAnUpgradeResumedAfterAKill) {
    const std::vector<TracedStatement>& executes = ThePair().executes;
    std::vector<long> kills;
    for (const char* file : {kMain, kArb}) {
        std::vector<long> ofFile;
        for (std::size_t i = 0; i < executes.size(); ++i)
            if (executes[i].file == file) ofFile.push_back(static_cast<long>(i + 1));
        ASSERT_FALSE(ofFile.empty());
        kills.push_back(ofFile[ofFile.size() / 2]);
    }
    std::vector<std::unique_ptr<ScratchDir>> dirs;
    std::vector<ToolJob> jobs;
    for (long kill : kills) {
        dirs.push_back(std::make_unique<ScratchDir>(MemoryParent()));
        CopyPair(SampleDir(), dirs.back()->path());
        jobs.push_back({dirs.back()->path(), {}, {"VELMODB_FAULTS=kill#" + std::to_string(kill)}});
    }
    for (const ToolRun& run : RunToolsTogether(jobs)) EXPECT_EQ(run.exitCode, 128 + 9) << run.err;
    for (ToolJob& job : jobs) job.env.clear();
    for (const ToolRun& run : RunToolsTogether(jobs)) {
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_TRUE(Contains(run.err, "kept the restore point")) << run.err;
    }
    for (ToolJob& job : jobs) job.args = {"--restore"};
    for (const ToolRun& run : RunToolsTogether(jobs)) EXPECT_EQ(run.exitCode, 0) << run.err;
    for (const ToolJob& job : jobs) ExpectOriginal(job.dir, "restored after a resumed upgrade");
    for (ToolJob& job : jobs) job.args.clear();
    for (const ToolRun& run : RunToolsTogether(jobs)) EXPECT_EQ(run.exitCode, 0) << run.err;
    for (const ToolJob& job : jobs) ExpectUpgraded(job.dir, "upgraded after the restore");
}

// A run killed part-way, finished with --no-restore-point, then the terminal
// writes: the finish was recorded in the restore point, so --restore sees
// what the terminal wrote and asks for --force, telling which file differs
// and how. A plain run on the current pair changes nothing, restore point
// included.
TEST(RestorePoint, GoingBackOverWhatTheTerminalWroteAsksForForce) {
    ScratchDir dir(MemoryParent());
    CopyPair(SampleDir(), dir.path());
    ToolRun killed = RunTool(dir.path(), {}, {KillPartWay(kMain, 0.5)});
    EXPECT_EQ(killed.exitCode, 128 + 9) << killed.err;
    ToolRun finished = RunTool(dir.path(), {"--no-restore-point"});
    EXPECT_EQ(finished.exitCode, 0) << finished.err;
    ExpectUpgraded(dir.path(), "finished without a restore point of its own");
    RestorePoint point = PointIn(dir.path());
    EXPECT_EQ(point.record, RestoreRecord::Finished);
    for (const RestoreFile& file : point.files) {
        EXPECT_EQ(file.left.sha256, DigestOfFile(dir.File(file.name))) << file.name;
        EXPECT_EQ(file.leftVersion, file.name == kMain ? 187 : 36) << file.name;
    }

    TerminalWrites(dir.path());
    FolderFiles written = FilesUnder(dir.path());
    ToolRun current = RunTool(dir.path(), {});
    EXPECT_EQ(current.exitCode, 0) << current.err;
    EXPECT_TRUE(FilesUnder(dir.path()) == written);

    ToolRun restore = RunTool(dir.path(), {"--restore"});
    EXPECT_EQ(restore.exitCode, 3) << restore.err;
    EXPECT_TRUE(Contains(restore.err,
                         "dbupgrade: velmodb.dat is not as the upgrade left it: it is at version "
                         "187 now, and the upgrade left it at version 187 (the terminal has "
                         "written since, or the files were replaced): dbupgrade --restore --force "
                         "puts the copies made " +
                             point.made +
                             " over them, and what they hold now is lost; nothing was changed\n"))
        << restore.err;
    EXPECT_FALSE(Contains(restore.err, "NewArbitrage.dat is not")) << restore.err;
    EXPECT_TRUE(FilesUnder(dir.path()) == written);

    ToolRun forced = RunTool(dir.path(), {"--restore", "--force"});
    EXPECT_EQ(forced.exitCode, 0) << forced.err;
    ExpectOriginal(dir.path(), "forced");
}

// Upgrade (finished, killed part-way, or stopped before it changed
// anything), --restore, the terminal writes to the old files, upgrade
// again: the restore point no longer stands for the files, so that upgrade
// makes a new one of them as they are, and a later --restore brings back
// what the terminal wrote, never the first originals.
// Before that, a run that changes nothing (a starting version above the
// target on an older file: no step runs and the arbitrage file waits) makes
// no restore point and leaves the one there as it is.
TEST(RestorePoint, TheNextUpgradeAfterTheTerminalWroteTakesANewOne) {
    ScratchDir finished(MemoryParent()), killed(MemoryParent()), failed(MemoryParent());
    fs::copy(ThePair().upgradedDir, finished.path(), fs::copy_options::recursive);
    CopyPair(SampleDir(), killed.path());
    ToolRun kill = RunTool(killed.path(), {}, {KillPartWay(kMain, 0.5)});
    EXPECT_EQ(kill.exitCode, 128 + 9) << kill.err;
    // A run that made its restore point and then changed nothing: the disk
    // was full at the ladder's first statement.
    CopyPair(SampleDir(), failed.path());
    const std::vector<TracedStatement>& executes = ThePair().executes;
    std::size_t first = 0;
    while (first < executes.size() && executes[first].text != "Begin Transaction;") ++first;
    ToolRun full = RunTool(failed.path(), {}, {"VELMODB_FAULTS=full#" + std::to_string(first + 1)});
    EXPECT_EQ(full.exitCode, 4) << full.err;
    EXPECT_TRUE(Contains(full.err, "made a restore point")) << full.err;
    ToolRun check = RunTool(failed.path(), {"--check"});
    EXPECT_TRUE(Contains(check.out, "0.1 MB; the files are as they were then\n")) << check.out;
    const std::vector<std::string> dirs = {finished.path(), killed.path(), failed.path()};

    std::vector<std::vector<ToolRun>> restores = RunEach(dirs, {{"--restore"}});
    std::vector<FolderFiles> written;
    for (std::size_t i = 0; i < dirs.size(); ++i) {
        EXPECT_EQ(restores[i][0].exitCode, 0) << restores[i][0].err;
        ExpectOriginal(dirs[i], "restored");
        EXPECT_EQ(PointIn(dirs[i]).record, RestoreRecord::AsCopied);
        TerminalWrites(dirs[i]);
        written.push_back(FilesUnder(dirs[i]));
    }

    std::vector<std::vector<ToolRun>> runs = RunEach(dirs, {{"190"}, {}, {"--restore"}});
    for (std::size_t i = 0; i < dirs.size(); ++i) {
        SCOPED_TRACE(dirs[i]);
        const std::vector<ToolRun>& run = runs[i];
        EXPECT_EQ(run[0].exitCode, 4) << run[0].err;
        EXPECT_FALSE(Contains(run[0].err, "restore point")) << run[0].err;
        EXPECT_EQ(run[1].exitCode, 0) << run[1].err;
        EXPECT_TRUE(Contains(run[1].err, "dbupgrade: made a restore point")) << run[1].err;
        EXPECT_EQ(run[2].exitCode, 0) << run[2].err;
        EXPECT_TRUE(ReadFile(dirs[i] + "/" + kMain) == written[i].at(kMain));
        EXPECT_TRUE(ReadFile(dirs[i] + "/" + kArb) == written[i].at(kArb));
        EXPECT_FALSE(HasJournal(dirs[i]));
        // The first originals are gone from the folder: nothing can put
        // them back over what the terminal wrote.
        for (const auto& file : FilesUnder(dirs[i]))
            EXPECT_FALSE(file.second == ThePair().original.at(kMain)) << file.first;
        TerminalWrites(dirs[i]);
        written[i] = FilesUnder(dirs[i]);
    }
    // Once more: the next new one goes back into the first slot.
    runs = RunEach(dirs, {{}, {"--restore"}});
    for (std::size_t i = 0; i < dirs.size(); ++i) {
        EXPECT_TRUE(Contains(runs[i][0].err, "dbupgrade: made a restore point")) << runs[i][0].err;
        EXPECT_EQ(runs[i][1].exitCode, 0) << runs[i][1].err;
        EXPECT_TRUE(ReadFile(dirs[i] + "/" + kMain) == written[i].at(kMain));
        EXPECT_EQ(PointIn(dirs[i]).slot, 1);
        EXPECT_FALSE(fs::exists(dirs[i] + "/dbupgrade-restore/velmodb.dat.2"));
    }
    // The run that changed nothing left the folder as it was.
    ScratchDir again(MemoryParent());
    fs::copy(finished.path(), again.path(), fs::copy_options::recursive);
    FolderFiles before = FilesUnder(again.path());
    ToolRun nothing = RunTool(again.path(), {"190"});
    EXPECT_EQ(nothing.exitCode, 4) << nothing.err;
    EXPECT_TRUE(FilesUnder(again.path()) == before);
}

// A restore point that an earlier release made, of copies with the bytes
// `copyOf` gives each file; the copies go into `files`.
template <typename CopyOf>
RestorePoint EarlierReleasePoint(CopyOf copyOf, FolderFiles& files) {
    RestorePoint point;
    point.made = "2020-01-01T00:00:00+08:00";
    point.tool = "dbupgrade 0.9.0";
    point.mainTarget = 150;
    point.arbitrageTarget = 30;
    for (const char* name : {kMain, kArb}) {
        RestoreFile file;
        file.name = name;
        std::string bytes = copyOf(name);
        files[std::string("dbupgrade-restore/") + name] = bytes;
        file.copy.size = static_cast<long long>(bytes.size());
        file.copy.sha256 = DigestOfText(bytes, 0);
        point.files.push_back(file);
    }
    return point;
}

// A restore point that an earlier release made for an upgrade it did not
// finish, with copies of the original pair.
void AddUnfinishedPointOfAnotherRelease(const std::string& dir, int mainVersion) {
    FolderFiles files;
    RestorePoint point =
        EarlierReleasePoint([](const char* name) { return ThePair().original.at(name); }, files);
    point.files[0].version = mainVersion;
    files[kManifest] = ManifestText(point);
    fs::remove_all(dir + "/dbupgrade-restore");
    WriteFiles(dir, files);
}

// An unfinished restore point of another release is never replaced. The
// files half upgraded under it (killed part-way) lie between its copies and
// the target: a plain run finishes the upgrade under it, and --restore
// brings back the originals. Files that cannot have come from its upgrade
// (below its copy's version) are refused, nothing changed, the refusal
// telling why and what to do; --check says the same.
TEST(RestorePoint, AnUnfinishedOneOfAnotherReleaseIsNeverReplaced) {
    ScratchDir half(MemoryParent());
    CopyPair(SampleDir(), half.path());
    ToolRun killed = RunTool(half.path(), {}, {KillPartWay(kMain, 0.75)});
    EXPECT_EQ(killed.exitCode, 128 + 9) << killed.err;
    AddUnfinishedPointOfAnotherRelease(half.path(), 30);

    ScratchDir other(MemoryParent()), otherChecked(MemoryParent());
    for (const ScratchDir* dir : {&other, &otherChecked}) {
        CopyPair(SampleDir(), dir->path());
        AddUnfinishedPointOfAnotherRelease(dir->path(), 100);
    }
    FolderFiles before = FilesUnder(other.path());
    std::vector<ToolRun> runs = RunToolsTogether(
        {{half.path(), {}, {}}, {other.path(), {}, {}}, {otherChecked.path(), {"--check"}, {}}});
    EXPECT_EQ(runs[0].exitCode, 0) << runs[0].err;
    EXPECT_TRUE(Contains(runs[0].err, "dbupgrade: kept the restore point")) << runs[0].err;
    ExpectUpgraded(half.path(), "finished under the other release's restore point");
    ToolRun restore = RunTool(half.path(), {"--restore"});
    EXPECT_EQ(restore.exitCode, 0) << restore.err;
    ExpectOriginal(half.path(), "restored");

    const std::string why =
        "the restore point in dbupgrade-restore holds the files as they were before an upgrade "
        "that has not finished (made 2020-01-01T00:00:00+08:00), and velmodb.dat is at version "
        "30, which that upgrade (from version 100 to 187) cannot have left: a new one would lose "
        "those copies; run dbupgrade --restore to go back to them, or move dbupgrade-restore "
        "away and run again to upgrade the files as they are now";
    EXPECT_EQ(runs[1].exitCode, 3) << runs[1].err;
    EXPECT_TRUE(Contains(runs[1].err, "dbupgrade: " + why + "; nothing was changed\n"))
        << runs[1].err;
    EXPECT_TRUE(FilesUnder(other.path()) == before);
    EXPECT_EQ(runs[2].exitCode, 3) << runs[2].out;
    EXPECT_TRUE(Contains(runs[2].out, "; the upgrade has not finished; " + why + "\n"))
        << runs[2].out;
}

// A run stopped part-way (Ctrl-C) records what it left, as unfinished; the
// run that resumes it records the finish.
TEST(RestorePoint, ARunThatEndsNotDoneRecordsWhatItLeft) {
    ScratchDir dir(MemoryParent());
    CopyPair(SampleDir(), dir.path());
    ToolRun stopped = RunToolInterrupted(dir.path(), ThePair().executes.size() / 3, SIGINT);
    EXPECT_EQ(stopped.exitCode, 4) << stopped.err;
    RestorePoint point = PointIn(dir.path());
    EXPECT_EQ(point.record, RestoreRecord::Unfinished);
    for (const RestoreFile& file : point.files)
        EXPECT_EQ(file.left.sha256, DigestOfFile(dir.File(file.name))) << file.name;
    EXPECT_EQ(std::to_string(point.files.at(0).leftVersion),
              QuerySql(dir.File(kMain), "select dbversion from verinfo"));
    ToolRun check = RunTool(dir.path(), {"--check"});
    EXPECT_TRUE(Contains(check.out, "; the upgrade has not finished\n")) << check.out;

    ToolRun resumed = RunTool(dir.path(), {});
    EXPECT_EQ(resumed.exitCode, 0) << resumed.err;
    EXPECT_TRUE(Contains(resumed.err, "kept the restore point")) << resumed.err;
    point = PointIn(dir.path());
    EXPECT_EQ(point.record, RestoreRecord::Finished);
    for (const RestoreFile& file : point.files)
        EXPECT_EQ(file.left.sha256, DigestOfFile(dir.File(file.name))) << file.name;
    ToolRun restore = RunTool(dir.path(), {"--restore"});
    EXPECT_EQ(restore.exitCode, 0) << restore.err;
    ExpectOriginal(dir.path(), "restored");
}

// One recorded run of the tool: the stand-in's record of the engine's file
// work and the shim's of the tool's own, in one sequence.
struct Recorded {
    std::vector<PowerLogEntry> entries;
    FolderFiles before;
    long fileOps = 0;  // the tool's syncs, renames and deletes
};

Recorded Record(const std::string& dir, const std::vector<std::string>& args) {
    Recorded recorded;
    recorded.before = FilesUnder(dir);
    std::string log = dir + ".power";
    ToolRun run =
        RunTool(dir, args, ShimEnvironment({"VELMODB_POWER_LOG=" + log, "FILE_OPS_RECORD=" + log}));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::string error;
    EXPECT_TRUE(ReadPowerLog(log, recorded.entries, error, fs::canonical(dir).string())) << error;
    for (const PowerLogEntry& entry : recorded.entries)
        if (entry.kind == 'K') recorded.fileOps = entry.fileOp;
    EXPECT_GT(recorded.fileOps, 3);
    return recorded;
}

// The folders that a power cut leaves after each entry of the record from
// `first` on, through `end`, with the synced writes only and with sectors
// at random; each different folder once.
std::vector<FolderFiles> CutFolders(const Recorded& recorded, std::size_t first, std::size_t end) {
    std::vector<FolderFiles> folders;
    std::set<FolderFiles> seen;
    PowerCutDisk disk(recorded.before);
    std::uint32_t seeds = kSparse ? 1 : 2;
    for (std::size_t i = 0; i < recorded.entries.size() && i < end; ++i) {
        std::string misfit = disk.Apply(recorded.entries[i]);
        EXPECT_EQ(misfit, "") << "entry " << i;
        if (i + 1 < first) continue;
        std::vector<FolderFiles> cuts = {disk.After(PowerCut::kSyncedOnly, 0)};
        for (std::uint32_t seed = 1; seed <= seeds; ++seed)
            cuts.push_back(
                disk.After(PowerCut::kSectorsAtRandom, static_cast<std::uint32_t>(i) * 7 + seed));
        for (FolderFiles& cut : cuts)
            if (seen.insert(cut).second) folders.push_back(cut);
    }
    return folders;
}

// An earlier release's restore point of a finished upgrade, with copies of
// other bytes than the files now in the folder.
void AddEarlierRestorePoint(const std::string& dir) {
    FolderFiles files;
    RestorePoint point = EarlierReleasePoint(
        [](const char* name) { return ReadFile(ThePair().upgradedDir + "/" + name); }, files);
    for (RestoreFile& file : point.files) {
        file.leftVersion = file.name == kMain ? 150 : 30;
        file.left = file.copy;
    }
    point.record = RestoreRecord::Finished;
    files[kManifest] = ManifestText(point);
    WriteFiles(dir, files);
}

// Kills at every sync, rename and delete of making the restore point (a
// first one, and one that replaces an earlier release's) and of recording
// the upgrade's result, and power cuts after every piece of that work: a
// plain run then ends with the upgraded pair, and --restore brings back the
// original bytes. No partial restore point is ever taken for one.
TEST(RestorePointCuts, MakingItAndRecordingTheResult) {
    for (bool replacing : {false, true}) {
        SCOPED_TRACE(replacing ? "replacing an earlier one" : "the first one");
        ScratchDir work(MemoryParent());
        auto prepare = [&](const std::string& dir) {
            CopyPair(SampleDir(), dir);
            if (replacing) AddEarlierRestorePoint(dir);
        };
        std::string recordedDir = work.File("recorded");
        prepare(recordedDir);
        Recorded recorded = Record(recordedDir, {});

        // Making it lies between the checks' Executes and the first
        // ladder's; recording the result follows the last Execute.
        std::size_t firstOp = 0, makingEnd = 0, lastExecute = 0;
        for (std::size_t i = 0; i < recorded.entries.size(); ++i) {
            char kind = recorded.entries[i].kind;
            if (kind == 'K' && !firstOp) firstOp = i;
            if (kind == 'X' && firstOp && !makingEnd) makingEnd = i;
            if (kind == 'X') lastExecute = i;
        }
        ASSERT_TRUE(firstOp && makingEnd > firstOp);
        std::vector<FolderFiles> folders = CutFolders(recorded, firstOp, makingEnd + 1);
        std::vector<FolderFiles> atTheEnd =
            CutFolders(recorded, lastExecute + 1, recorded.entries.size());
        folders.insert(folders.end(), atTheEnd.begin(), atTheEnd.end());

        // Every cut leaves the old point whole or the new one (the first
        // one: that or none).
        std::vector<std::string> dirs;
        for (std::size_t i = 0; i < folders.size(); ++i) {
            EXPECT_EQ(WhyNotWhole(folders[i], replacing), "") << "cut " << i;
            dirs.push_back(work.File("cut" + std::to_string(i)));
            WriteFiles(dirs.back(), folders[i]);
        }
        std::vector<ToolJob> kills;
        for (long op = 1; op <= recorded.fileOps; ++op) {
            dirs.push_back(work.File("kill" + std::to_string(op)));
            prepare(dirs.back());
            kills.push_back(
                {dirs.back(), {}, ShimEnvironment({"FILE_OPS_KILL_AT=" + std::to_string(op)})});
        }
        for (const ToolRun& run : RunInBatches(kills)) EXPECT_EQ(run.exitCode, 128 + 9) << run.err;
        for (const ToolJob& kill : kills)
            EXPECT_EQ(WhyNotWhole(FilesUnder(kill.dir), replacing), "") << kill.dir;

        std::vector<std::vector<ToolRun>> runs = RunEach(dirs, {{}, {"--restore"}});
        for (std::size_t i = 0; i < dirs.size(); ++i) {
            SCOPED_TRACE(dirs[i]);
            EXPECT_EQ(runs[i][0].exitCode, 0) << runs[i][0].err;
            EXPECT_EQ(runs[i][1].exitCode, 0) << runs[i][1].err;
            ExpectOriginal(dirs[i], "restored after a cut");
        }
    }
}

// Kills at every sync, rename and delete of --restore, and power cuts after
// every piece of its work: the files are never one restored and one not
// unless the restore's mark says so, and the next --restore finishes it with
// the original bytes.
TEST(RestorePointCuts, Restoring) {
    ScratchDir work(MemoryParent());
    std::string recordedDir = work.File("recorded");
    fs::copy(ThePair().upgradedDir, recordedDir, fs::copy_options::recursive);
    Recorded recorded = Record(recordedDir, {"--restore"});
    std::size_t firstOp = 0;
    while (firstOp < recorded.entries.size() && recorded.entries[firstOp].kind != 'K') ++firstOp;
    std::vector<FolderFiles> folders = CutFolders(recorded, firstOp, recorded.entries.size());

    const FolderFiles& original = ThePair().original;
    const FolderFiles& upgraded = recorded.before;
    std::vector<std::string> dirs;
    for (std::size_t i = 0; i < folders.size(); ++i) {
        const FolderFiles& cut = folders[i];
        if (!cut.count("dbupgrade-restore/restoring")) {
            bool bothOriginal = cut.count(kMain) && cut.count(kArb) &&
                                cut.at(kMain) == original.at(kMain) &&
                                cut.at(kArb) == original.at(kArb);
            bool bothUpgraded = cut.count(kMain) && cut.count(kArb) &&
                                cut.at(kMain) == upgraded.at(kMain) &&
                                cut.at(kArb) == upgraded.at(kArb);
            EXPECT_TRUE(bothOriginal || bothUpgraded) << "cut " << i << " left the pair mixed";
        }
        dirs.push_back(work.File("cut" + std::to_string(i)));
        WriteFiles(dirs.back(), cut);
    }
    std::vector<ToolJob> kills;
    for (long op = 1; op <= recorded.fileOps; ++op) {
        dirs.push_back(work.File("kill" + std::to_string(op)));
        fs::copy(ThePair().upgradedDir, dirs.back(), fs::copy_options::recursive);
        kills.push_back({dirs.back(),
                         {"--restore"},
                         ShimEnvironment({"FILE_OPS_KILL_AT=" + std::to_string(op)})});
    }
    for (const ToolRun& run : RunInBatches(kills)) EXPECT_EQ(run.exitCode, 128 + 9) << run.err;

    std::vector<std::vector<ToolRun>> runs = RunEach(dirs, {{"--restore"}});
    for (std::size_t i = 0; i < dirs.size(); ++i) {
        SCOPED_TRACE(dirs[i]);
        EXPECT_EQ(runs[i][0].exitCode, 0) << runs[i][0].err;
        ExpectOriginal(dirs[i], "restored after a cut");
    }
}

long long BlockBytes(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? static_cast<long long>(info.st_blocks) * 512 : 0;
}

long long SizeOf(const std::string& path) { return FactsOf(path.c_str()).size; }

// The most that a run with `args` on a copy of `source` adds to the
// folder's file system at any moment, as measured: its file work played
// back from the power log, each file in whole pages of memory.
long long MeasuredGrowth(const std::string& source, const std::vector<std::string>& args) {
    ScratchDir dir(MemoryParent());
    std::string folder = dir.File("run");
    WriteFiles(folder, FilesUnder(source));
    std::string log = dir.File("power");
    ToolRun run = RunTool(folder, args,
                          ShimEnvironment({"VELMODB_POWER_LOG=" + log, "FILE_OPS_RECORD=" + log}));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::vector<PowerLogEntry> entries;
    std::string error;
    EXPECT_TRUE(ReadPowerLog(log, entries, error, fs::canonical(folder).string())) << error;
    std::map<std::string, long long> sizes;
    for (const auto& file : FilesUnder(source))
        sizes[file.first] = static_cast<long long>(file.second.size());
    auto total = [&sizes] {
        long long bytes = 0;
        for (const auto& file : sizes) bytes += (file.second + 4095) / 4096 * 4096;
        return bytes;
    };
    const long long start = total();
    long long peak = start;
    for (const PowerLogEntry& entry : entries) {
        long long end = entry.offset + static_cast<long long>(entry.bytes.size());
        if (entry.kind == 'O') sizes.emplace(entry.file, 0);
        if (entry.kind == 'W') sizes[entry.file] = std::max(sizes[entry.file], end);
        if (entry.kind == 'T') sizes[entry.file] = entry.offset;
        if (entry.kind == 'D') sizes.erase(entry.file);
        if (entry.kind == 'N') {
            sizes[entry.to] = sizes[entry.file];
            sizes.erase(entry.file);
        }
        peak = std::max(peak, total());
    }
    return peak - start;
}

// Room for the tool's output files and its log beside the pair.
const long long kOthers = 128 * 1024;

struct SpaceRun {
    ToolRun run;
    FolderFiles before, after;
};

// Runs the tool once on a copy of `source` in a tmpfs of `bytes`.
SpaceRun RunOnSmallDisk(const std::string& source, long long bytes,
                        const std::vector<std::string>& args,
                        const std::vector<std::string>& env = {}) {
    SpaceRun result;
    SmallFileSystem disk(bytes);
    if (!disk.WhyNot().empty()) {
        result.run.err = disk.WhyNot();
        return result;
    }
    WriteFiles(disk.Dir().path(), FilesUnder(source));
    result.before = FilesUnder(disk.Dir().path());
    result.run = RunTool(disk.Dir().path(), args, env);
    result.after = FilesUnder(disk.Dir().path());
    return result;
}

// A main database with many free pages (a dropped table), and a current one
// with 5,760 combinations beside a missing arbitrage file, each on a disk
// sized from what an upgrade of it was measured to add: with twice that
// room the run goes through; with a third of it nothing is written and the
// line names the file that drives the need. The restore point's copies
// count as well: with room for the upgrade and half its copies, the run is
// refused with the advice of --no-restore-point, which then runs. (An
// estimate by the files' sizes rather than their pages in use would refuse
// that one too: the dropped table is most of the file.)
TEST(FreeSpace, TheEstimateCountsPagesInUseTheCombinationsAndTheCopies) {
    ScratchDir fixtures(MemoryParent());
    std::string freePages = fixtures.File("free-pages");
    CopyPair(SampleDir(), freePages);
    ExecSql(freePages + "/" + kMain,
            "create table Dropped(x); insert into Dropped with recursive n(i) as (select 1 union "
            "all select i+1 from n where i<2000) select randomblob(2000) from n; drop table "
            "Dropped;");
    std::string combinations = fixtures.File("combinations");
    WriteFiles(combinations, {{kMain, ReadFile(ThePair().upgradedDir + "/" + kMain)}});
    std::string grow =
        "create temp table c as select * from ArbitrageInstrumentInfo; create temp table t as "
        "select * from TradeContract; create temp table q as select * from QuoteContract;";
    for (int k = 1; k < 360; ++k)
        grow +=
            "update c set CombInstrumentIdentify=CombInstrumentIdentify+1000, "
            "InstrumentID=InstrumentID||'x'; update t set ID=ID+1000, ParentId=ParentId+1000; "
            "update q set ID=ID+1000, ParentId=ParentId+1000; insert into ArbitrageInstrumentInfo "
            "select * from c; insert into TradeContract select * from t; insert into "
            "QuoteContract select * from q;";
    ExecSql(combinations + "/" + kMain, grow);

    const long long freePagesFiles =
        BlockBytes(freePages + "/" + kMain) + BlockBytes(freePages + "/" + kArb);
    const long long copies = SizeOf(freePages + "/" + kMain) + SizeOf(freePages + "/" + kArb);
    const long long freePagesGrowth = MeasuredGrowth(freePages, {"--no-restore-point"});
    const long long freePagesWithCopies = MeasuredGrowth(freePages, {});
    EXPECT_GE(freePagesWithCopies, freePagesGrowth + copies);
    const long long combinationFiles = BlockBytes(combinations + "/" + kMain);
    const long long combinationGrowth = MeasuredGrowth(combinations, {});

    struct Case {
        const char* label;
        std::string source;
        long long bytes;
        std::vector<std::string> args;
        int exitCode;
        const char* said;
    } cases[] = {
        {"free pages, room for the upgrade and its copies",
         freePages,
         freePagesFiles + 2 * freePagesWithCopies + kOthers,
         {},
         0,
         "made a restore point"},
        {"combinations, room for the upgrade",
         combinations,
         combinationFiles + 2 * combinationGrowth + kOthers,
         {},
         0,
         "NewArbitrage.dat: created"},
        {"combinations, room for a third of it",
         combinations,
         combinationFiles + combinationGrowth / 3 + kOthers,
         {},
         3,
         "NewArbitrage.dat: not enough free space: the upgrade needs about "},
        {"room for the upgrade, not its restore point",
         freePages,
         freePagesFiles + freePagesGrowth + copies / 2 + kOthers,
         {},
         3,
         " MB are free; free some space and run again, or run dbupgrade --no-restore-point to "
         "upgrade without a restore point; nothing was changed"},
        {"the same without a restore point",
         freePages,
         freePagesFiles + freePagesGrowth + copies / 2 + kOthers,
         {"--no-restore-point"},
         0,
         "no restore point made"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        SpaceRun space = RunOnSmallDisk(c.source, c.bytes, c.args);
        if (space.run.exitCode == -1) GTEST_SKIP() << space.run.err;
        EXPECT_EQ(space.run.exitCode, c.exitCode) << space.run.err;
        EXPECT_TRUE(Contains(space.run.err, c.said)) << space.run.err;
        // A missing arbitrage file is opened, and so made, before the check.
        if (c.exitCode != 3) continue;
        for (const auto& file : space.before)
            EXPECT_TRUE(space.after[file.first] == file.second) << file.first;
    }
}

// SQLite's temporary files on another, small file system: refused, naming
// that folder; with room there the run goes through.
TEST(FreeSpace, TheTemporaryFolderIsCheckedOnItsOwnDisk) {
    for (long long bytes : {128LL * 1024, 4LL * 1024 * 1024}) {
        SmallFileSystem temporary(bytes);
        if (!temporary.WhyNot().empty()) GTEST_SKIP() << temporary.WhyNot();
        ScratchDir dir;
        CopyPair(SampleDir(), dir.path());
        ToolRun run = RunTool(dir.path(), {}, {"SQLITE_TMPDIR=" + temporary.Dir().path()});
        bool small = bytes < 1024 * 1024;
        EXPECT_EQ(run.exitCode, small ? 3 : 0) << run.err;
        if (small) {
            EXPECT_TRUE(Contains(run.err, "dbupgrade: the temporary folder " +
                                              temporary.Dir().path() +
                                              ": not enough free space: the upgrade's temporary "
                                              "files need about 1 MB there, 0 MB are free"))
                << run.err;
        }
    }
}

}  // namespace

// The restore point and --restore: the files as they were before the
// upgrade, copied whole and verified, put back byte for byte, through kills
// and power cuts of the tool's own file work (tests/shim/file_ops_shim.cpp
// records and kills it; the stand-in's power log records the engine's).
#include "restore/restore_point.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "arbdb/ladder.h"
#include "driver/space_check.h"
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
    EXPECT_TRUE(Contains(manifest, "upgraded NewArbitrage.dat size ")) << manifest;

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
         "NewArbitrage.dat changed after the upgrade (the terminal has written to it since): "
         "going back loses what was written since the upgrade; dbupgrade --restore --force",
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

// An earlier release's restore point of a finished upgrade, with copies of
// other bytes than the files now in the folder.
void AddEarlierRestorePoint(const std::string& dir) {
    RestorePoint point;
    point.made = "2020-01-01T00:00:00+08:00";
    point.tool = "dbupgrade 0.9.0";
    point.mainTarget = 150;
    point.arbitrageTarget = 30;
    FolderFiles files;
    for (const char* name : {kMain, kArb}) {
        RestoreFile file;
        file.name = name;
        std::string bytes = ReadFile(ThePair().upgradedDir + "/" + name);
        files[std::string("dbupgrade-restore/") + name] = bytes;
        file.copy.size = static_cast<long long>(bytes.size());
        file.copy.sha256 = DigestOfText(bytes, 0);
        file.upgraded = true;
        file.result = file.copy;
        point.files.push_back(file);
    }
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

        std::vector<std::string> dirs;
        for (std::size_t i = 0; i < folders.size(); ++i) {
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

// What the estimate asks of the folder for a pair in `dir` before its run.
long long FolderNeedOf(const std::string& dir, bool current) {
    UpgradeWork work;
    work.mainBytes = UsedBytesOf((dir + "/" + kMain).c_str());
    work.arbitrageBytes = UsedBytesOf((dir + "/" + kArb).c_str());
    work.mainSteps = StepsFrom(MainStepsInRunOrder(), current ? kMainTargetVersion : 30);
    work.arbitrageSteps = StepsFrom(ArbitrageStepsInRunOrder(), 0);
    for (const char* table : {"ArbitrageInstrumentInfo", "TradeContract", "QuoteContract"})
        work.combinationRows +=
            std::stoll(QuerySql(dir + "/" + kMain, std::string("select count(*) from ") + table));
    Database* main = OpenDatabase(dir + "/" + kMain);
    Database* arbitrage =
        FactsOf((dir + "/" + kArb).c_str()).exists ? OpenDatabase(dir + "/" + kArb) : nullptr;
    MeasureCopies(work, main, current ? kMainTargetVersion : 30, arbitrage, 0);
    main->Close();
    if (arbitrage) arbitrage->Close();
    return SpaceNeeded(work);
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
// with 5,760 combinations beside a missing arbitrage file: on a disk just
// large enough for what the estimate asks the run goes through, and on one
// too small for it nothing is written and the line names the file that
// drives the need. The restore point's copies count as well: an upgrade
// that fits without them is refused with the advice of --no-restore-point,
// which then runs.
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
    const long long freePagesNeed = FolderNeedOf(freePages, false);
    // By the file's size the estimate asked about 1.3 times the dropped
    // table more than this.
    ASSERT_LT(freePagesNeed, SizeOf(freePages + "/" + kMain));
    const long long combinationFiles = BlockBytes(combinations + "/" + kMain);
    const long long combinationNeed = FolderNeedOf(combinations, true);

    struct Case {
        const char* label;
        std::string source;
        long long bytes;
        std::vector<std::string> args;
        int exitCode;
        const char* said;
    } cases[] = {
        {"free pages, room for the need",
         freePages,
         freePagesFiles + copies + freePagesNeed + kOthers,
         {},
         0,
         "made a restore point"},
        {"combinations, room for the need",
         combinations,
         combinationFiles + combinationNeed + kOthers,
         {},
         0,
         "NewArbitrage.dat: created"},
        {"combinations, room for their file alone",
         combinations,
         combinationFiles + combinationNeed / 3 + kOthers,
         {},
         3,
         "NewArbitrage.dat: not enough free space: the upgrade needs about "},
        {"room for the upgrade, not its restore point",
         freePages,
         freePagesFiles + freePagesNeed + copies / 2 + kOthers,
         {},
         3,
         " MB more, 2 MB are free; free some space and run again, or run dbupgrade "
         "--no-restore-point to upgrade without a restore point; nothing was changed"},
        {"the same without a restore point",
         freePages,
         freePagesFiles + freePagesNeed + copies / 2 + kOthers,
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

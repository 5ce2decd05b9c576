#include "restore/restore_point.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "arbdb/ladder.h"
#include "files/file_system.h"
#include "files/run_log.h"
#include "ladder/file_look.h"
#include "maindb/ladder.h"
#include "text/output.h"
#include "text/tool_text.h"
#include "text/version.h"

const char* const kRestoreFolder = "dbupgrade-restore";
const char* const kRestoreManifest = "dbupgrade-restore/manifest.txt";
const char* const kRestoreMarker = "dbupgrade-restore/restoring";

namespace {

const char* const kManifestTitle = "dbupgrade restore point";
const char* const kPartialManifest = "dbupgrade-restore/manifest.txt.partial";
// The tool writes a few hundred bytes: a longer file is none of its own, and
// is not read into memory.
const long long kLongestManifest = 16 * 1024;
const std::size_t kLongestToolLine = 200;

using Fields = std::vector<std::string>;

// The words of a line between single spaces; two spaces in a row give an
// empty word, which no line of a manifest holds.
Fields FieldsOf(const std::string& line) {
    Fields fields(1);
    for (char c : line) {
        if (c == ' ')
            fields.emplace_back();
        else
            fields.back() += c;
    }
    return fields;
}

// A number only as std::to_string writes it: no sign but a leading minus,
// no leading zero, no blank, nothing after it, within [low, high].
bool ReadNumber(const std::string& text, long long low, long long high, long long& value) {
    if (text.empty() || text.size() > 20) return false;
    errno = 0;
    char* end = nullptr;
    long long read = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || std::to_string(read) != text || read < low || read > high) return false;
    value = read;
    return true;
}

bool ReadVersion(const std::string& text, int& version) {
    long long value = 0;
    if (!ReadNumber(text, INT_MIN, INT_MAX, value)) return false;
    version = static_cast<int>(value);
    return true;
}

// "size N sha256 H" from fields[at] on, the last of the line.
bool ReadDigest(const Fields& fields, std::size_t at, FileDigest& digest) {
    if (fields.size() != at + 4 || fields[at] != "size" || fields[at + 2] != "sha256") return false;
    const std::string& sha = fields[at + 3];
    if (!ReadNumber(fields[at + 1], 0, LLONG_MAX, digest.size) || sha.size() != 64 ||
        sha.find_first_not_of("0123456789abcdef") != std::string::npos)
        return false;
    digest.sha256 = sha;
    return true;
}

std::string DigestText(const FileDigest& digest) {
    return "size " + std::to_string(digest.size) + " sha256 " + digest.sha256;
}

// "2024-05-01T09:30:00+08:00", as LocalTimeStamp writes it.
bool IsTimeStamp(const std::string& text) {
    const std::string pattern = "dddd-dd-ddTdd:dd:dd+dd:dd";
    if (text.size() != pattern.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        bool fits = pattern[i] == 'd'   ? (c >= '0' && c <= '9')
                    : pattern[i] == '+' ? (c == '+' || c == '-')
                                        : c == pattern[i];
        if (!fits) return false;
    }
    return true;
}

// A version line: printable ASCII of a sensible length.
bool IsToolLine(const std::string& text) {
    if (text.empty() || text.size() > kLongestToolLine) return false;
    for (char c : text)
        if (c < ' ' || c > '~') return false;
    return true;
}

// The value of a line "<word> <value>".
bool ValueOf(const std::string& line, const std::string& word, std::string& value) {
    if (line.compare(0, word.size() + 1, word + " ") != 0) return false;
    value = line.substr(word.size() + 1);
    return true;
}

// The place of a database file's name in the manifest, -1 for any other.
int NamePlace(const std::string& name) {
    if (name == kMainDatabaseFile) return 0;
    if (name == kArbitrageDatabaseFile) return 1;
    return -1;
}

const char* RecordWord(RestoreRecord record) {
    return record == RestoreRecord::Finished ? "upgraded" : "left";
}

const RestoreFile* FileNamed(const RestorePoint& point, const std::string& name) {
    for (const RestoreFile& file : point.files)
        if (file.name == name) return &file;
    return nullptr;
}

bool SameDigest(const FileDigest& a, const FileDigest& b) {
    return a.size == b.size && a.sha256 == b.sha256;
}

bool ChangesAFile(const UpgradePlan& plan) {
    for (const PlannedFile& file : plan.files)
        if (file.changes) return true;
    return false;
}

// Whether every file of the point is now exactly its copy (a file the
// upgrade created is not there), or, with `asLeft`, exactly what the last
// run under the point recorded. Only a file of the right size is read.
bool FilesAre(const RestorePoint& point, bool asLeft) {
    for (const RestoreFile& file : point.files) {
        FileFacts facts = FactsOf(file.name.c_str());
        if (!asLeft && file.absent) {
            if (facts.exists) return false;
            continue;
        }
        const FileDigest& wanted = asLeft ? file.left : file.copy;
        FileDigest now;
        std::string ignored;
        if (!facts.isRegular || facts.size != wanted.size || !DigestFile(file.name, now, ignored) ||
            !SameDigest(now, wanted))
            return false;
    }
    return true;
}

// A finished point stands for the files of an upgrade only while they are
// exactly its copies or exactly what its upgrade left, and it holds every
// file the run changes.
bool FinishedPointStands(const RestorePoint& point, const UpgradePlan& plan) {
    for (const PlannedFile& planned : plan.files)
        if (planned.changes && !FileNamed(point, planned.name)) return false;
    return FilesAre(point, false) ||
           (point.record == RestoreRecord::Finished && FilesAre(point, true));
}

// Empty when the files the run changes can have come from the unfinished
// upgrade of `point` (a killed run cannot record what it left): each one
// lies between its copy's version and the highest that upgrade reaches.
std::string WhyNotFromUnfinished(const RestorePoint& point, const UpgradePlan& plan) {
    for (const PlannedFile& planned : plan.files) {
        if (!planned.changes) continue;
        const RestoreFile* file = FileNamed(point, planned.name);
        if (!file) return Say(Msg::FileNotInRestorePoint, {planned.name});
        int highest = HighestVersionUnder(point, file->name);
        int lowest = file->absent ? INT_MIN : file->version;
        if (planned.exists && (planned.version < lowest || planned.version > highest))
            return Say(Msg::FileNotFromUpgrade,
                       {file->name, std::to_string(planned.version),
                        std::to_string(file->absent ? 0 : file->version), std::to_string(highest)});
    }
    return std::string();
}

// Empty when every copy of the point reads back as its manifest says: a
// point that a run keeps is the one --restore goes back to.
std::string WhyCopiesDiffer(const RestorePoint& point) {
    for (const RestoreFile& file : point.files) {
        if (file.absent) continue;
        std::string why = WhyCopyNotThere(point, file);
        if (!why.empty()) return why;
        std::string path = CopyPath(point, file.name);
        FileDigest copy;
        if (!DigestFile(path, copy, why)) return Say(Msg::RestorePointDamaged, {why});
        if (!SameDigest(copy, file.copy)) return Say(Msg::CopyMismatch, {path});
    }
    return std::string();
}

// Copies one file into the restore folder: written under a partial name,
// synced, read back and compared with what was read from the database, and
// only then renamed to the copy's name.
bool CopyOne(const std::string& name, const std::string& copyPath, FileDigest& digest,
             std::string& error) {
    std::string partial = copyPath + ".partial";
    FileDigest readBack;
    std::string ignored;
    if (!CopySynced(name, partial, digest, error) || !DigestFile(partial, readBack, error)) {
        RemoveIfThere(partial, ignored);
        return false;
    }
    if (!SameDigest(digest, readBack)) {
        error = Say(Msg::ReadBackFailed, {partial});
        RemoveIfThere(partial, ignored);
        return false;
    }
    return RenameReplacing(partial, copyPath, error);
}

// Once the manifest of `point` has replaced the old one: every copy it does
// not name goes, with what a cut left half written.
bool RemoveOtherCopies(const RestorePoint& point, std::string& error) {
    bool removed = false;
    std::vector<std::string> leftOver = {kPartialManifest};
    for (int slot : {1, 2}) {
        RestorePoint inSlot;
        inSlot.slot = slot;
        for (const char* name : {kMainDatabaseFile, kArbitrageDatabaseFile}) {
            std::string path = CopyPath(inSlot, name);
            const RestoreFile* file = FileNamed(point, name);
            if (slot != point.slot || !file || file->absent) leftOver.push_back(path);
            leftOver.push_back(path + ".partial");
        }
    }
    for (const std::string& path : leftOver) {
        if (!PathExists(path)) continue;
        if (!RemoveIfThere(path, error)) return false;
        removed = true;
    }
    return !removed || SyncFolder(kRestoreFolder, error);
}

// Makes a new restore point of the files `plan` changes, beside the one
// there (if any): its copies go into the other slot, and its manifest,
// written last, replaces the old one in one rename. A kill or a power cut
// at any moment leaves the old point whole or the new one.
bool MakeRestorePoint(const UpgradePlan& plan, const RestorePointDecision& decision,
                      std::string& error) {
    RestorePoint point;
    point.made = LocalTimeStamp();
    point.tool = ToolVersion();
    point.mainTarget = plan.mainTarget;
    point.arbitrageTarget = plan.arbitrageTarget;
    point.slot = decision.found == RestorePointFound::Whole && decision.point.slot == 1 ? 2 : 1;
    if (!MakeFolder(kRestoreFolder, error) || !SyncFolder(".", error)) return false;
    for (const PlannedFile& planned : plan.files) {
        if (!planned.changes) continue;
        RestoreFile file;
        file.name = planned.name;
        file.version = planned.version;
        file.absent = !planned.exists;
        if (!file.absent && !CopyOne(file.name, CopyPath(point, file.name), file.copy, error))
            return false;
        point.files.push_back(file);
    }
    return SyncFolder(kRestoreFolder, error) && WriteManifest(point, error) &&
           RemoveOtherCopies(point, error);
}

// A run carries on under a point: whatever an earlier run recorded is no
// longer what the files will be, and a kill must leave the point unfinished.
bool StartUnder(RestorePoint point, std::string& error) {
    if (point.record == RestoreRecord::None) return true;
    point.record = RestoreRecord::None;
    return WriteManifest(point, error);
}

int VersionLeft(const RestorePointUse& use, const LadderRun& run, const std::string& name) {
    const LadderDatabase& database = name == kMainDatabaseFile ? run.main : run.arbitrage;
    if (database.savedVersion >= 0) return database.savedVersion;
    for (const PlannedFile& planned : use.plan.files)
        if (name == planned.name) return planned.version;
    return 0;
}

bool RecordRunEnd(const RestorePointUse& use, const LadderRun& run, bool endedCurrent,
                  std::string& error) {
    RestorePoint point;
    if (ReadRestorePoint(point) != RestorePointFound::Whole) {
        error = Say(Msg::ManifestUnreadable, {kRestoreManifest});
        return false;
    }
    // Nothing was written: the point must not stay trusted by versions, or
    // what the terminal writes next would pass for this upgrade's work.
    if (!run.main.changed && !run.arbitrage.changed) {
        if (FilesAre(point, false))
            point.record = RestoreRecord::AsCopied;
        else if (use.kept.record == RestoreRecord::Finished && FilesAre(use.kept, true))
            point = use.kept;
        else
            return true;
        return WriteManifest(point, error);
    }
    for (RestoreFile& file : point.files) {
        if (!DigestFile(file.name, file.left, error)) return false;
        file.leftVersion = VersionLeft(use, run, file.name);
    }
    point.record = endedCurrent ? RestoreRecord::Finished : RestoreRecord::Unfinished;
    return WriteManifest(point, error);
}

std::string Megabytes(double bytes) {
    char text[64];
    std::snprintf(text, sizeof text, "%.1f MB", bytes / (1024.0 * 1024.0));
    return text;
}

}  // namespace

bool IsFinished(const RestorePoint& point) {
    return point.record == RestoreRecord::Finished || point.record == RestoreRecord::AsCopied;
}

std::string CopyPath(const RestorePoint& point, const std::string& name) {
    return std::string(kRestoreFolder) + "/" + name + (point.slot == 2 ? ".2" : "");
}

std::string WhyCopyNotThere(const RestorePoint& point, const RestoreFile& file) {
    if (file.absent) return std::string();
    std::string path = CopyPath(point, file.name);
    FileFacts facts = FactsOf(path.c_str());
    if (facts.isRegular && facts.size == file.copy.size) return std::string();
    return Say(Msg::CopyMismatch, {path});
}

int HighestVersionUnder(const RestorePoint& point, const std::string& name) {
    bool main = name == kMainDatabaseFile;
    int target = main ? point.mainTarget : point.arbitrageTarget;
    int ours = main ? kMainTargetVersion : kArbitrageTargetVersion;
    return target > ours ? target : ours;
}

std::string ManifestText(const RestorePoint& point) {
    std::string text = std::string(kManifestTitle) + "\n";
    text += "made " + point.made + "\n";
    text += "tool " + point.tool + "\n";
    text += "targets " + std::to_string(point.mainTarget) + " " +
            std::to_string(point.arbitrageTarget) + "\n";
    if (point.slot == 2) text += "slot 2\n";
    for (const RestoreFile& file : point.files) {
        if (file.absent)
            text += "absent " + file.name + "\n";
        else
            text += "copy " + file.name + " version " + std::to_string(file.version) + " " +
                    DigestText(file.copy) + "\n";
    }
    if (point.record == RestoreRecord::AsCopied) text += "files as copied\n";
    if (point.record == RestoreRecord::Finished || point.record == RestoreRecord::Unfinished)
        for (const RestoreFile& file : point.files)
            text += std::string(RecordWord(point.record)) + " " + file.name + " version " +
                    std::to_string(file.leftVersion) + " " + DigestText(file.left) + "\n";
    return text + "end\n";
}

bool ParseManifest(const std::string& text, RestorePoint& point) {
    point = RestorePoint();
    if (text.empty() || text.back() != '\n' || text.size() > kLongestManifest) return false;
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    std::size_t next = 0;
    Fields fields;
    // The next line's words; past the last line, one empty word.
    auto advance = [&]() {
        fields = next < lines.size() ? FieldsOf(lines[next]) : Fields(1);
        ++next;
    };
    auto line = [&](std::size_t at) { return at < lines.size() ? lines[at] : std::string(); };

    if (line(0) != kManifestTitle || !ValueOf(line(1), "made", point.made) ||
        !IsTimeStamp(point.made) || !ValueOf(line(2), "tool", point.tool) ||
        !IsToolLine(point.tool))
        return false;
    next = 3;
    advance();
    long long mainTarget = 0, arbitrageTarget = 0;
    if (fields.size() != 3 || fields[0] != "targets" ||
        !ReadNumber(fields[1], 0, INT_MAX, mainTarget) ||
        !ReadNumber(fields[2], 0, INT_MAX, arbitrageTarget))
        return false;
    point.mainTarget = static_cast<int>(mainTarget);
    point.arbitrageTarget = static_cast<int>(arbitrageTarget);
    advance();
    if (fields == Fields{"slot", "2"}) {
        point.slot = 2;
        advance();
    }

    // Each database file at most once, in the order the tool writes them.
    int lastPlace = -1;
    while (fields[0] == "copy" || fields[0] == "absent") {
        RestoreFile file;
        file.name = fields.size() > 1 ? fields[1] : std::string();
        int place = NamePlace(file.name);
        if (place <= lastPlace) return false;
        lastPlace = place;
        file.absent = fields[0] == "absent";
        bool whole = file.absent ? fields.size() == 2
                                 : (fields.size() == 8 && fields[2] == "version" &&
                                    ReadVersion(fields[3], file.version) &&
                                    ReadDigest(fields, 4, file.copy));
        if (!whole) return false;
        point.files.push_back(file);
        advance();
    }
    if (point.files.empty()) return false;

    if (fields == Fields{"files", "as", "copied"}) {
        point.record = RestoreRecord::AsCopied;
        advance();
    } else if (fields[0] == "upgraded" || fields[0] == "left") {
        // One line for each file, in the same order.
        point.record =
            fields[0] == "upgraded" ? RestoreRecord::Finished : RestoreRecord::Unfinished;
        for (RestoreFile& file : point.files) {
            if (fields.size() != 8 || fields[0] != RecordWord(point.record) ||
                fields[1] != file.name || fields[2] != "version" ||
                !ReadVersion(fields[3], file.leftVersion) || !ReadDigest(fields, 4, file.left))
                return false;
            advance();
        }
    }
    // A manifest without its last line was not written whole.
    return fields == Fields{"end"} && next == lines.size();
}

RestorePointFound ReadRestorePoint(RestorePoint& point) {
    point = RestorePoint();
    FileFacts facts = FactsOf(kRestoreManifest);
    if (!facts.exists) return RestorePointFound::None;
    std::string text;
    if (!facts.isRegular || facts.size > kLongestManifest ||
        !ReadSmallFile(kRestoreManifest, text) || !ParseManifest(text, point))
        return RestorePointFound::Damaged;
    return RestorePointFound::Whole;
}

bool WriteManifest(const RestorePoint& point, std::string& error) {
    return WriteSynced(kPartialManifest, ManifestText(point), error) &&
           RenameReplacing(kPartialManifest, kRestoreManifest, error) &&
           SyncFolder(kRestoreFolder, error);
}

RestorePointDecision DecideRestorePoint(const UpgradePlan& plan) {
    RestorePointDecision decision;
    decision.found = ReadRestorePoint(decision.point);
    if (!ChangesAFile(plan)) return decision;
    if (decision.found == RestorePointFound::None) {
        decision.choice = RestorePointChoice::Make;
        return decision;
    }
    // Its copies may be the only ones of the files before an upgrade that
    // has not ended: a damaged point is never replaced either.
    if (decision.found == RestorePointFound::Damaged) {
        decision.choice = RestorePointChoice::Refuse;
        decision.why = Say(Msg::DamagedRestorePointInTheWay,
                           {Say(Msg::ManifestUnreadable, {kRestoreManifest}), kRestoreFolder});
        return decision;
    }
    const RestorePoint& point = decision.point;
    if (IsFinished(point)) {
        // One whose copies no longer read back is of no use: the files as
        // they are now make a new one.
        bool stands = FinishedPointStands(point, plan) && WhyCopiesDiffer(point).empty();
        decision.choice = stands ? RestorePointChoice::Keep : RestorePointChoice::Make;
        return decision;
    }
    std::string why = WhyNotFromUnfinished(point, plan);
    if (!why.empty()) {
        decision.choice = RestorePointChoice::Refuse;
        decision.why = Say(Msg::UnfinishedRestorePointInTheWay, {kRestoreFolder, point.made, why});
        return decision;
    }
    why = WhyCopiesDiffer(point);
    if (!why.empty()) {
        decision.choice = RestorePointChoice::Refuse;
        decision.why = Say(Msg::DamagedRestorePointInTheWay, {why, kRestoreFolder});
        return decision;
    }
    decision.choice = RestorePointChoice::Keep;
    return decision;
}

long long RestorePointBytes(const UpgradePlan& plan) {
    if (DecideRestorePoint(plan).choice != RestorePointChoice::Make) return 0;
    long long bytes = 0;
    for (const PlannedFile& file : plan.files)
        if (file.changes && file.exists) bytes += FactsOf(file.name).size;
    return bytes;
}

std::string RestorePointLine(const RestorePointDecision& decision) {
    if (PathExists(kRestoreMarker))
        return Say(Msg::RestorePointLine, {Say(Msg::RestorePointInterrupted)});
    if (decision.found == RestorePointFound::None)
        return Say(Msg::RestorePointLine, {Say(Msg::RestorePointNone)});
    const bool refused = decision.choice == RestorePointChoice::Refuse;
    if (decision.found == RestorePointFound::Damaged)
        return Say(Msg::RestorePointLine,
                   {refused ? decision.why : Say(Msg::ManifestUnreadable, {kRestoreManifest})});
    const RestorePoint& point = decision.point;
    std::string versions;
    // Summed as the manifest says, before any copy is looked at.
    double bytes = 0;
    for (const RestoreFile& file : point.files) {
        if (!versions.empty()) versions += Say(Msg::ListSeparator);
        versions += file.absent ? Say(Msg::RestorePointFileAbsent, {file.name})
                                : Say(Msg::RestorePointFileVersion,
                                      {file.name, std::to_string(file.version)});
        bytes += static_cast<double>(file.copy.size);
    }
    Msg state = point.record == RestoreRecord::Finished   ? Msg::RestorePointFinished
                : point.record == RestoreRecord::AsCopied ? Msg::RestorePointAsCopied
                                                          : Msg::RestorePointUnfinished;
    std::string line =
        Say(Msg::RestorePointWhere, {kRestoreFolder, point.made, versions, Megabytes(bytes)}) +
        Say(state);
    if (refused) line += Say(Msg::ClauseSeparator) + decision.why;
    return Say(Msg::RestorePointLine, {line});
}

bool PrepareRestorePoint(const UpgradePlan& plan, bool wanted, RestorePointUse& use) {
    use = RestorePointUse();
    use.plan = plan;
    if (!wanted) PrintErrorLine("dbupgrade: " + Say(Msg::NoRestorePointMade));
    if (!ChangesAFile(plan)) return true;
    RestorePointDecision decision = DecideRestorePoint(plan);
    std::string error;
    if (!wanted) {
        // An upgrade begun under a restore point goes on under it: its end
        // is recorded there, so that going back knows what it left.
        if (decision.choice != RestorePointChoice::Keep) return true;
        use.kept = decision.point;
        use.under = StartUnder(decision.point, error);
        if (!use.under) PrintErrorLine("dbupgrade: " + Say(Msg::RestorePointUnaware, {error}));
        return true;
    }
    switch (decision.choice) {
        case RestorePointChoice::NotNeeded: return true;
        case RestorePointChoice::Refuse:
            PrintErrorLine("dbupgrade: " + Say(Msg::RestoreRefused, {decision.why}));
            return false;
        case RestorePointChoice::Keep:
            if (!StartUnder(decision.point, error)) break;
            use.under = true;
            use.kept = decision.point;
            PrintErrorLine("dbupgrade: " + Say(Msg::KeptRestorePoint, {kRestoreFolder}));
            return true;
        case RestorePointChoice::Make:
            if (!MakeRestorePoint(plan, decision, error)) break;
            use.under = true;
            PrintErrorLine("dbupgrade: " + Say(Msg::MadeRestorePoint, {kRestoreFolder}));
            return true;
    }
    PrintErrorLine("dbupgrade: " + Say(Msg::CannotMakeRestorePoint, {error}));
    return false;
}

void FinishRestorePoint(const RestorePointUse& use, const LadderRun& run, bool endedCurrent) {
    if (!use.under) return;
    std::string error;
    if (!RecordRunEnd(use, run, endedCurrent, error))
        PrintErrorLine("dbupgrade: " + Say(Msg::RestorePointUnaware, {error}));
}

bool RestoreUnfinished() {
    if (!PathExists(kRestoreMarker)) return false;
    PrintErrorLine("dbupgrade: " + Say(Msg::RestoreInterrupted));
    return true;
}

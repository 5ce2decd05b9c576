/*
 * Parses a recorded run into entries, replays them on an in-memory folder and works out what could
 * be left of it after a cut at that point. Entries go to Apply in record order, since a write is
 * matched to the last open under its name. File contents sit in one vector that only grows, and
 * three name maps hold indices into it, so a rename or delete changes names and leaves contents in
 * place. After modifies nothing, so it can be asked between entries.
 */
#include "support/power_cut.h"

#include <algorithm>
#include <iterator>
#include <random>
#include <set>

#include "support/test_support.h"

namespace {

const long long kSector = 512;

std::string LastPart(const std::string& path) {
    std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Parses the digits from `at` up to the next space and moves `at` past it, so calls can be chained
// along a line. An empty field, a sign or a missing space gives false and leaves `at` unmoved.
bool ReadNumber(const std::string& text, std::size_t& at, long long& number) {
    std::size_t end = text.find(' ', at);
    if (end == std::string::npos || end == at) return false;
    number = 0;
    for (std::size_t i = at; i < end; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        number = number * 10 + (text[i] - '0');
    }
    at = end + 1;
    return true;
}

// The last sector may be short, and one past the end is empty: of 700 bytes, sector 0 has 512,
// sector 1 has 188 and sector 2 none.
std::string SectorOf(const std::string& content, long long sector) {
    long long start = sector * kSector;
    if (start >= static_cast<long long>(content.size())) return "";
    return content.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(kSector));
}

// The name inside `base`, or the last part of the path without a base.
std::string NameOf(const std::string& path, const std::string& base) {
    // The slash is part of the comparison, so a base of "data" does not match "database/x".
    if (base.empty() || path.compare(0, base.size() + 1, base + "/") != 0) return LastPart(path);
    return path.substr(base.size() + 1);
}

std::string FolderOf(const std::string& name) {
    std::size_t slash = name.find_last_of('/');
    return slash == std::string::npos ? std::string() : name.substr(0, slash);
}

int Find(const std::map<std::string, int>& names, const std::string& name) {
    auto found = names.find(name);
    return found == names.end() ? -1 : found->second;
}

}  // namespace

bool ReadPowerLog(const std::string& path, std::vector<PowerLogEntry>& entries, std::string& error,
                  const std::string& base) {
    std::string record = ReadFile(path);
    long execute = 0;
    long fileOp = 0;
    std::size_t at = 0;
    while (at < record.size()) {
        std::size_t end = record.find('\n', at);
        if (end == std::string::npos) {
            error = "the record ends inside an entry at byte " + std::to_string(at);
            return false;
        }
        std::string line = record.substr(at, end - at);
        at = end + 1;
        PowerLogEntry entry;
        entry.kind = line.empty() ? 0 : line[0];
        std::size_t field = 2;
        bool ok = line.size() > 2 && line[1] == ' ';
        if (ok && (entry.kind == 'X' || entry.kind == 'K')) {
            long long number = 0;
            // These entries end at the number, so a space is added for ReadNumber to stop at.
            ok = ReadNumber(line + " ", field, number);
            (entry.kind == 'X' ? execute : fileOp) = static_cast<long>(number);
        } else if (ok && entry.kind == 'N') {
            std::size_t end = record.find('\n', at);
            ok = end != std::string::npos;
            if (ok) {
                entry.to = NameOf(record.substr(at, end - at), base);
                at = end + 1;
            }
        } else if (ok && entry.kind == 'W') {
            long long length = 0;
            // For "W 4096 3 a.db" the two calls move `field` from 2 to 7 to 9, where the path
            // starts. The written bytes may contain newlines, so they are taken by length.
            ok = ReadNumber(line, field, entry.offset) && ReadNumber(line, field, length) &&
                 at + static_cast<std::size_t>(length) <= record.size();
            if (ok) {
                entry.bytes = record.substr(at, static_cast<std::size_t>(length));
                at += static_cast<std::size_t>(length);
            }
        } else if (ok && entry.kind == 'T') {
            ok = ReadNumber(line, field, entry.offset);
        } else {
            ok = ok && std::string("OSRD").find(entry.kind) != std::string::npos;
        }
        if (!ok) {
            error = "entry " + std::to_string(entries.size() + 1) +
                    " does not read: " + line.substr(0, 80);
            return false;
        }
        if (entry.kind != 'X' && entry.kind != 'K') entry.file = NameOf(line.substr(field), base);
        entry.execute = execute;
        entry.fileOp = fileOp;
        entries.push_back(entry);
    }
    return true;
}

PowerCutDisk::PowerCutDisk(const FolderFiles& before) {
    for (const auto& named : before) {
        named_[named.first] = static_cast<int>(files_.size());
        files_.push_back(File{named.second, {}});
    }
    lasting_ = named_;
}

std::string PowerCutDisk::Apply(const PowerLogEntry& entry) {
    if (entry.kind == 'X' || entry.kind == 'K') return "";
    if (entry.kind == 'O') {
        if (!named_.count(entry.file)) {
            named_[entry.file] = static_cast<int>(files_.size());
            files_.push_back(File{});
        }
        opened_[entry.file] = named_[entry.file];
        return "";
    }
    if (entry.kind == 'R') {
        // Old names of this folder are dropped first, so deleted ones do not linger. Other folders
        // keep their earlier state: if a lasting a/x is renamed to b/x and only b is synced, both
        // names last.
        std::string folder = FolderOf(entry.file);
        for (auto it = lasting_.begin(); it != lasting_.end();)
            it = FolderOf(it->first) == folder ? lasting_.erase(it) : std::next(it);
        for (const auto& named : named_)
            if (FolderOf(named.first) == folder) lasting_.insert(named);
        return "";
    }
    if (entry.kind == 'N') {
        int moved = Find(named_, entry.file);
        if (moved < 0) return "renamed " + entry.file + ", which is not there";
        named_.erase(entry.file);
        named_[entry.to] = moved;
        return "";
    }
    if (entry.kind == 'D') {
        if (!named_.erase(entry.file)) return "deleted " + entry.file + ", which is not there";
        return "";
    }
    // Looked up under the name used at opening, so writes to a file renamed or deleted while open
    // still reach its contents.
    int opened = Find(opened_, entry.file);
    if (opened < 0) return std::string(1, entry.kind) + " on " + entry.file + ", never opened";
    File& file = files_[opened];
    if (entry.kind == 'S') {
        // Pending changes must be folded in before the list is cleared. Names are untouched: a
        // synced new file can still vanish if its folder was not synced.
        file.synced = Now(file);
        file.pending.clear();
    } else {
        file.pending.push_back(Change{entry.kind == 'T', entry.offset, entry.bytes});
    }
    return "";
}

void PowerCutDisk::Play(const Change& change, std::string& content) {
    std::size_t offset = static_cast<std::size_t>(change.offset);
    if (change.truncation) {
        content.resize(offset);
        return;
    }
    // A gap before the offset becomes zeros: 4 bytes written at 20 in a 10-byte file make it 24
    // long, with zeros in 10 to 19.
    if (content.size() < offset + change.bytes.size()) content.resize(offset + change.bytes.size());
    content.replace(offset, change.bytes.size(), change.bytes);
}

std::string PowerCutDisk::Now(const File& file) {
    std::string content = file.synced;
    for (const Change& change : file.pending) Play(change, content);
    return content;
}

FolderFiles PowerCutDisk::After(PowerCut cut, std::uint32_t seed) const {
    std::mt19937 chance(seed);
    // The sorted union of both maps keeps deleted names in play and fixes the order of the random
    // draws for a seed.
    std::set<std::string> names;
    for (const auto& named : named_) names.insert(named.first);
    for (const auto& named : lasting_) names.insert(named.first);

    FolderFiles folder;
    for (const std::string& name : names) {
        int now = Find(named_, name);
        int lasting = Find(lasting_, name);
        int chosen = now;
        // The indices differ when the name was created (lasting is -1), deleted (now is -1) or
        // given to another file since the folder's sync.
        if (cut == PowerCut::kSyncedOnly && now != lasting) chosen = lasting;
        if (cut == PowerCut::kSectorsAtRandom && now != lasting)
            chosen = chance() % 2 ? now : lasting;
        if (chosen < 0) continue;
        const File& file = files_[chosen];
        if (cut == PowerCut::kNothingLost) {
            folder[name] = Now(file);
            continue;
        }
        if (cut == PowerCut::kSyncedOnly || file.pending.empty()) {
            folder[name] = file.synced;
            continue;
        }

        // What each sector held after every change that touched it, in order.
        std::map<long long, std::vector<std::string>> held;
        std::string replay = file.synced;
        for (const Change& change : file.pending) {
            // Taken before the change is played, because a truncation touches everything between
            // the old and new size: from 1500 to 600 bytes, sectors 1 and 2 change, keeping 88
            // bytes and none.
            long long size = static_cast<long long>(replay.size());
            long long first = change.truncation ? std::min(size, change.offset) : change.offset;
            long long end = change.truncation
                                ? std::max(size, change.offset)
                                : change.offset + static_cast<long long>(change.bytes.size());
            Play(change, replay);
            for (long long sector = first / kSector; sector * kSector < end; ++sector)
                held[sector].push_back(SectorOf(replay, sector));
        }
        // Every sector keeps what the last sync left, or one of those.
        long long sectors = (static_cast<long long>(file.synced.size()) + kSector - 1) / kSector;
        // Changes can reach past the synced size: with 700 synced bytes and a write in sector 4,
        // the count rises from 2 to 5.
        if (!held.empty()) sectors = std::max(sectors, held.rbegin()->first + 1);
        std::string content;
        for (long long sector = 0; sector < sectors; ++sector) {
            std::string image = SectorOf(file.synced, sector);
            auto versions = held.find(sector);
            if (versions != held.end()) {
                // Pick 0 keeps the synced image and pick n takes the nth version. Each touched
                // sector draws for itself, so a later write can survive where an earlier one is
                // lost.
                std::size_t pick = chance() % (versions->second.size() + 1);
                if (pick) image = versions->second[pick - 1];
            }
            // An empty image adds no length, so the file ends with its last sector that holds
            // bytes; the resize fills any hole before that with zeros.
            if (image.empty()) continue;
            std::size_t start = static_cast<std::size_t>(sector * kSector);
            if (content.size() < start + image.size()) content.resize(start + image.size());
            content.replace(start, image.size(), image);
        }
        folder[name] = content;
    }
    return folder;
}

#include "driver/space_check.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <utility>

#include "arbdb/ladder.h"
#include "files/file_system.h"
#include "ladder/runner.h"
#include "maindb/ladder.h"
#include "text/tool_text.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/statvfs.h>
#include <unistd.h>
#endif

namespace {

const long long kMegabyte = 1024 * 1024;
const long long kFixedNeed = 256 * 1024;
// What step 32 adds to the arbitrage file per combination row it copies
// (the row, its share of the table's pages and of the journal: a run that
// copies 13,595 rows into a new arbitrage file needs 1.39 MB at its peak),
// about a third above what was measured.
const long long kCombinationRowBytes = 130;
const long long kFixedTemporaryNeed = 512 * 1024;
// What the engine stores around a row's values, beyond the values
// themselves: the record header (a byte a column), the row's key, its cell
// pointer and its share of the page headers.
const long long kRowBytes = 12;
const long long kColumnBytes = 1;
// The rows whose values give a table's average row.
const int kSampleRows = 2000;
// A step's copy of a table takes the table's bytes again, and at least a
// page of its own and one of its index (the engine's default page size),
// with the journal of the pages it changes: a quarter above what main step
// 143 was measured to add with its nine tables.
const long long kCopyPages = 2 * 4096;
const double kCopyShare = 1.25;

// Whether the steps still to run include `step`.
bool Reaches(const PendingSteps& steps, int step) {
    return steps.count > 0 && steps.lowest <= step;
}

std::string Megabytes(long long bytes) {
    return std::to_string((bytes + kMegabyte - 1) / kMegabyte);
}

long long FreeBytesAt(const std::string& path) {
#if defined(_WIN32)
    ULARGE_INTEGER available;
    if (!GetDiskFreeSpaceExA(path.c_str(), &available, nullptr, nullptr)) return -1;
    return static_cast<long long>(available.QuadPart);
#else
    struct statvfs info;
    if (statvfs(path.c_str(), &info) != 0) return -1;
    return static_cast<long long>(info.f_bavail) * static_cast<long long>(info.f_frsize);
#endif
}

// Whether two folders lie on one file system; true when it cannot be told,
// so that the needs are added up rather than split.
bool SameFileSystem(const std::string& a, const std::string& b) {
#if defined(_WIN32)
    char volumeA[MAX_PATH], volumeB[MAX_PATH];
    if (!GetVolumePathNameA(a.c_str(), volumeA, MAX_PATH) ||
        !GetVolumePathNameA(b.c_str(), volumeB, MAX_PATH))
        return true;
    return lstrcmpiA(volumeA, volumeB) == 0;
#else
    struct stat infoA, infoB;
    if (stat(a.c_str(), &infoA) != 0 || stat(b.c_str(), &infoB) != 0) return true;
    return infoA.st_dev == infoB.st_dev;
#endif
}

// A statement split into words: names (their brackets or quotes taken off),
// keywords, and every other mark on its own; a text in quotes is one word
// that never matches a name.
std::vector<std::string> Words(const std::string& statement) {
    auto inName = [](unsigned char c) {
        return std::isalnum(c) || c == '_' || c == '$' || c >= 0x80;
    };
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < statement.size()) {
        unsigned char c = static_cast<unsigned char>(statement[i]);
        if (std::isspace(c)) {
            ++i;
        } else if (c == '\'') {
            std::size_t end = statement.find('\'', i + 1);
            words.push_back("'");
            i = end == std::string::npos ? statement.size() : end + 1;
        } else if (c == '"' || c == '[' || c == '`') {
            char close = c == '[' ? ']' : static_cast<char>(c);
            std::size_t end = statement.find(close, i + 1);
            if (end == std::string::npos) end = statement.size();
            words.push_back(statement.substr(i + 1, end - i - 1));
            i = end + 1;
        } else if (inName(c)) {
            std::size_t end = i;
            while (end < statement.size() && inName(static_cast<unsigned char>(statement[end])))
                ++end;
            words.push_back(statement.substr(i, end - i));
            i = end;
        } else {
            words.push_back(std::string(1, static_cast<char>(c)));
            ++i;
        }
    }
    return words;
}

// Names and keywords match in any case, as the engine matches them.
std::string Key(const std::string& name) {
    std::string key = name;
    std::transform(key.begin(), key.end(), key.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return key;
}

bool Is(const std::string& word, const char* keyword) { return Key(word) == keyword; }

bool WordsAt(const std::vector<std::string>& words, std::size_t at,
             std::initializer_list<const char*> expected) {
    for (const char* word : expected) {
        if (at >= words.size() || !Is(words[at], word)) return false;
        ++at;
    }
    return true;
}

// Past a parenthesised list at `at` (the columns of an insert), if any.
std::size_t PastParentheses(const std::vector<std::string>& words, std::size_t at) {
    if (at >= words.size() || words[at] != "(") return at;
    int depth = 0;
    for (; at < words.size(); ++at) {
        if (words[at] == "(") ++depth;
        if (words[at] == ")" && --depth == 0) return at + 1;
    }
    return at;
}

// The table a select at `at` reads its rows from: the first one after its
// FROM outside parentheses; empty when there is none.
std::string SourceOfSelect(const std::vector<std::string>& words, std::size_t at) {
    if (!WordsAt(words, at, {"select"})) return std::string();
    int depth = 0;
    for (std::size_t i = at + 1; i + 1 < words.size(); ++i) {
        if (words[i] == "(") ++depth;
        if (words[i] == ")") --depth;
        if (depth == 0 && Is(words[i], "from")) return words[i + 1] == "(" ? "" : words[i + 1];
    }
    return std::string();
}

// What one statement does that the copies depend on.
struct StatementEffect {
    std::string renamedFrom, renamedTo;  // ALTER TABLE a RENAME TO b
    std::string created;                 // CREATE TABLE x (...), not temporary
    std::string copiedFrom;              // the source of a copy by a select
};

StatementEffect EffectOf(const std::string& statement) {
    StatementEffect effect;
    std::vector<std::string> words = Words(statement);
    if (WordsAt(words, 0, {"alter", "table"}) && WordsAt(words, 3, {"rename", "to"}) &&
        words.size() > 5) {
        effect.renamedFrom = words[2];
        effect.renamedTo = words[5];
    } else if (WordsAt(words, 0, {"create", "table"})) {
        std::size_t name = WordsAt(words, 2, {"if", "not", "exists"}) ? 5 : 2;
        if (name < words.size()) {
            if (WordsAt(words, name + 1, {"as"}))
                effect.copiedFrom = SourceOfSelect(words, name + 2);
            else
                effect.created = words[name];
        }
    } else if (WordsAt(words, 0, {"insert"}) || WordsAt(words, 0, {"replace"})) {
        auto into = std::find_if(words.begin(), words.end(),
                                 [](const std::string& word) { return Is(word, "into"); });
        if (into != words.end() && into + 1 != words.end()) {
            std::size_t at = static_cast<std::size_t>(into - words.begin()) + 2;
            effect.copiedFrom = SourceOfSelect(words, PastParentheses(words, at));
        }
    }
    return effect;
}

long long NumberIn(RecordSet* rows, int column) {
    const char* text = rows->GetString(column);
    return text ? std::strtoll(text, nullptr, 10) : 0;
}

std::string Quoted(const std::string& name) {
    std::string quoted = "\"";
    for (char c : name) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

// Calibrated on the benchmark pairs (bench/measure_disk_peak.sh;
// docs/performance.md has the figures): each file is held for the whole run,
// so its journal keeps the size of its largest step to the end, and the peak
// is the growth of both files plus those journals. Every step that copies a
// table keeps the old one, so the file grows by the tables it copies (main
// step 143 copies eight, about the whole file); the arbitrage file grows in
// steps 21, 23, 25 and 32, and steps 25 and 32 rewrite the orders (the
// journal then holds them); step 32 also copies the main database's
// combination tables in. Shares of each file's pages in use, about a
// quarter above what was measured; the constant covers the checks' journals
// and what does not grow with the data.
// Gives the parts of the need that each file's data drives.
long long SpaceNeededBy(const UpgradeWork& work, long long& mainPart, long long& arbitragePart) {
    mainPart = arbitragePart = 0;
    if (work.mainSteps.count == 0 && work.arbitrageSteps.count == 0) return 0;
    double mainShare = work.mainSteps.count > 0 ? 0.01 : 0.0;
    const PendingSteps& arbitrage = work.arbitrageSteps;
    double arbitrageShare =
        (Reaches(arbitrage, 21) ? 0.50 : 0.0) + (Reaches(arbitrage, 23) ? 1.30 : 0.0) +
        (Reaches(arbitrage, 25) ? 0.30 : 0.0) + (Reaches(arbitrage, 32) ? 0.90 : 0.0);
    mainPart = static_cast<long long>(mainShare * static_cast<double>(work.mainBytes) +
                                      kCopyShare * static_cast<double>(work.mainCopiedBytes));
    arbitragePart =
        static_cast<long long>(arbitrageShare * static_cast<double>(work.arbitrageBytes) +
                               kCopyShare * static_cast<double>(work.arbitrageCopiedBytes));
    if (Reaches(arbitrage, 32)) arbitragePart += work.combinationRows * kCombinationRowBytes;
    return kFixedNeed + mainPart + arbitragePart;
}

}  // namespace

std::vector<TableCopy> TablesCopied(const std::vector<const Step*>& steps, int startVersion) {
    using Place = std::pair<Target, std::string>;  // a file and a name's key
    std::vector<TableCopy> copies;
    // Each name a table has had since the run began, and the name it had
    // before: a copy reads the table the run found, wherever it was moved.
    std::map<Place, std::string> before;
    auto original = [&before](Target target, const std::string& name) {
        auto found = before.find({target, Key(name)});
        return found == before.end() ? name : found->second;
    };
    for (const Step* step : steps) {
        if (startVersion > step->number) continue;
        std::set<Place> copied;
        // The tables this step moved aside: name left, the table it was.
        std::map<Place, std::string> movedAway;
        for (const Row& row : step->rows) {
            if (row.kind == RowKind::Conversion) continue;
            StatementEffect effect = EffectOf(RowStatement(row));
            std::string table;
            if (!effect.renamedTo.empty()) {
                std::string was = original(row.target, effect.renamedFrom);
                before.erase({row.target, Key(effect.renamedFrom)});
                before[{row.target, Key(effect.renamedTo)}] = was;
                movedAway[{row.target, Key(effect.renamedFrom)}] = was;
            } else if (!effect.created.empty()) {
                // Made again where the old one stood: the step refills it.
                auto moved = movedAway.find({row.target, Key(effect.created)});
                if (moved != movedAway.end()) table = moved->second;
            } else if (!effect.copiedFrom.empty()) {
                table = original(row.target, effect.copiedFrom);
            }
            if (!table.empty() && copied.insert({row.target, Key(table)}).second)
                copies.push_back({row.target, table});
        }
    }
    return copies;
}

long long TableBytesOf(Database* database, const std::string& table) {
    std::vector<std::string> columns;
    Rows info = QueryRows(database, "PRAGMA table_info(" + Quoted(table) + ");");
    for (; info && !info->IsEof(); info->MoveNext()) {
        const char* name = info->GetString(1);
        if (name) columns.push_back(name);
    }
    info.Release();
    if (columns.empty()) return 0;
    // Its rows counted, and their size taken from the first of them: reading
    // every value back as text would take seconds on a large table.
    std::string values;
    for (const std::string& column : columns)
        values += (values.empty() ? "" : "+") + std::string("ifnull(length(cast(") +
                  Quoted(column) + " as blob)),0)";
    Rows measured =
        QueryRows(database, "select (select count(*) from " + Quoted(table) +
                                "),count(*),sum(bytes) from (select " + values + " as bytes from " +
                                Quoted(table) + " limit " + std::to_string(kSampleRows) + ");");
    if (!measured || measured->IsEof()) return 0;
    long long rows = NumberIn(measured.get(), 0);
    long long sampled = NumberIn(measured.get(), 1);
    long long sampleBytes = NumberIn(measured.get(), 2);
    if (sampled == 0) return 0;
    long long rowBytes = (sampleBytes + sampled - 1) / sampled + kRowBytes +
                         kColumnBytes * static_cast<long long>(columns.size());
    return rows * rowBytes;
}

void MeasureCopies(UpgradeWork& work, Database* main, int mainStartVersion, Database* arbitrage,
                   int arbitrageStartVersion) {
    work.mainCopiedBytes = work.arbitrageCopiedBytes = 0;
    std::vector<TableCopy> copies = TablesCopied(MainStepsInRunOrder(), mainStartVersion);
    for (const TableCopy& copy : TablesCopied(ArbitrageStepsInRunOrder(), arbitrageStartVersion))
        copies.push_back(copy);
    // A table copied by two steps is read once.
    std::map<std::pair<Target, std::string>, long long> measured;
    for (const TableCopy& copy : copies) {
        bool inMain = copy.target == Target::Main;
        Database* database = inMain ? main : arbitrage;
        if (!database) continue;
        auto found = measured.find({copy.target, Key(copy.table)});
        long long bytes =
            found != measured.end() ? found->second : TableBytesOf(database, copy.table);
        measured[{copy.target, Key(copy.table)}] = bytes;
        long long fileBytes = inMain ? work.mainBytes : work.arbitrageBytes;
        (inMain ? work.mainCopiedBytes : work.arbitrageCopiedBytes) +=
            std::min(bytes + kCopyPages, fileBytes);
    }
}

long long SpaceNeeded(const UpgradeWork& work) {
    long long mainPart = 0, arbitragePart = 0;
    return SpaceNeededBy(work, mainPart, arbitragePart);
}

// The sort of step 23's index made again after its rows (0.22 of the
// arbitrage file at 16x), those of step 21's indexes, and step 32's
// temporary tables (0.07), held to the end of the run; about a quarter
// above what was measured.
long long TemporarySpaceNeeded(const UpgradeWork& work) {
    const PendingSteps& arbitrage = work.arbitrageSteps;
    if (work.mainSteps.count == 0 && arbitrage.count == 0) return 0;
    double share = (Reaches(arbitrage, 21) ? 0.03 : 0.0) + (Reaches(arbitrage, 23) ? 0.28 : 0.0) +
                   (Reaches(arbitrage, 32) ? 0.09 : 0.0);
    return kFixedTemporaryNeed +
           static_cast<long long>(share * static_cast<double>(work.arbitrageBytes));
}

long long CombinationRowsOf(Database* main) {
    long long rows = 0;
    for (const char* count :
         {"select count(*) from ArbitrageInstrumentInfo;", "select count(*) from TradeContract;",
          "select count(*) from QuoteContract;"}) {
        Rows counted = QueryRows(main, count);
        if (counted && !counted->IsEof()) rows += counted->GetInt(0);
    }
    return rows;
}

std::string TemporaryFolder() {
#if defined(_WIN32)
    char path[MAX_PATH + 1];
    DWORD length = GetTempPathA(sizeof path, path);
    if (length == 0 || length > MAX_PATH) return ".";
    return std::string(path, length);
#else
    // The engine's own order of choice.
    const char* candidates[] = {std::getenv("SQLITE_TMPDIR"), std::getenv("TMPDIR"), "/var/tmp",
                                "/usr/tmp", "/tmp"};
    for (const char* candidate : candidates) {
        struct stat info;
        if (candidate && stat(candidate, &info) == 0 && S_ISDIR(info.st_mode) &&
            access(candidate, W_OK | X_OK) == 0)
            return candidate;
    }
    return ".";
#endif
}

SpaceShortage FindSpaceShortage(const UpgradeWork& work) {
    SpaceShortage shortage;
    long long mainPart = 0, arbitragePart = 0;
    long long folderNeed = SpaceNeededBy(work, mainPart, arbitragePart);
    if (folderNeed == 0) return shortage;
    long long temporaryNeed = TemporarySpaceNeeded(work);
    std::string temporary = TemporaryFolder();
    bool temporaryHere = SameFileSystem(".", temporary);
    if (temporaryHere) folderNeed += temporaryNeed;

    long long freeHere = FreeBytesAt(".");
    const char* driver = mainPart > arbitragePart ? "velmodb.dat" : "NewArbitrage.dat";
    if (freeHere >= 0 && folderNeed > freeHere) {
        shortage.place = driver;
        shortage.text =
            Say(Msg::SpaceNeeds, {Megabytes(folderNeed), std::to_string(freeHere / kMegabyte)});
        shortage.advice = Say(Msg::SpaceFree);
        return shortage;
    }
    long long withCopies = folderNeed + work.restorePointBytes;
    if (freeHere >= 0 && withCopies > freeHere) {
        shortage.place = driver;
        shortage.text = Say(Msg::SpaceNeedsWithRestorePoint,
                            {Megabytes(folderNeed), Megabytes(work.restorePointBytes),
                             std::to_string(freeHere / kMegabyte)});
        shortage.advice = Say(Msg::SpaceFreeOrNoRestorePoint);
        shortage.restorePointOnly = true;
        return shortage;
    }
    if (temporaryHere) return shortage;
    long long freeThere = FreeBytesAt(temporary);
    if (freeThere >= 0 && temporaryNeed > freeThere) {
        shortage.place = Say(Msg::TemporaryFolder, {temporary});
        shortage.text = Say(Msg::SpaceTemporaryNeeds,
                            {Megabytes(temporaryNeed), std::to_string(freeThere / kMegabyte)});
        shortage.advice = Say(Msg::SpaceFreeThere);
    }
    return shortage;
}

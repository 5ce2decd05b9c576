#include "driver/space_check.h"

#include <sys/stat.h>

#include <cstdlib>

#include "files/file_system.h"
#include "ladder/runner.h"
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

// Calibrated on the benchmark pairs (bench/measure_disk_peak.sh;
// docs/performance.md has the figures): each file is held for the whole run, so its journal keeps
// the size of its largest step to the end, and the peak is the growth of
// both files plus those journals. Main step 143 copies eight tables and keeps
// the old ones (the file grows by about its size); the arbitrage file grows
// in steps 21, 23, 25 and 32, and steps 25 and 32 rewrite the orders (the
// journal then holds them); step 32 also copies the main database's
// combination tables in. Shares of each file's pages in use, about a
// quarter above what was measured; the constant covers the checks' journals
// and what does not grow with the data.
// Gives the parts of the need that each file's data drives.
long long SpaceNeededBy(const UpgradeWork& work, long long& mainPart, long long& arbitragePart) {
    mainPart = arbitragePart = 0;
    if (work.mainSteps.count == 0 && work.arbitrageSteps.count == 0) return 0;
    double mainShare =
        (Reaches(work.mainSteps, 143) ? 1.30 : 0.0) + (work.mainSteps.count > 0 ? 0.01 : 0.0);
    const PendingSteps& arbitrage = work.arbitrageSteps;
    double arbitrageShare =
        (Reaches(arbitrage, 21) ? 0.50 : 0.0) + (Reaches(arbitrage, 23) ? 1.30 : 0.0) +
        (Reaches(arbitrage, 25) ? 0.30 : 0.0) + (Reaches(arbitrage, 32) ? 0.90 : 0.0);
    mainPart = static_cast<long long>(mainShare * static_cast<double>(work.mainBytes));
    arbitragePart =
        static_cast<long long>(arbitrageShare * static_cast<double>(work.arbitrageBytes));
    if (Reaches(arbitrage, 32)) arbitragePart += work.combinationRows * kCombinationRowBytes;
    return kFixedNeed + mainPart + arbitragePart;
}

}  // namespace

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

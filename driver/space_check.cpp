#include "driver/space_check.h"

namespace {

const long long kMegabyte = 1024 * 1024;
const long long kFixedNeed = 256 * 1024;

// Whether the steps still to run include `step`.
bool Reaches(const PendingSteps& steps, int step) {
    return steps.count > 0 && steps.lowest <= step;
}

}  // namespace

// Calibrated on the benchmark pairs (bench/measure_disk_peak.sh;
// docs/performance.md has the figures): each file is held for the whole run, so its journal keeps
// the size of its largest step to the end, and the peak is the growth of
// both files plus those journals. Main step 143 copies eight tables and keeps
// the old ones (the file grows by about its size); the arbitrage file grows
// in steps 21, 23, 25 and 32, and steps 25 and 32 rewrite the orders (the
// journal then holds them). Shares of each file's present size, about a
// quarter above what was measured; the constant covers the checks' journals
// and what does not grow with the data.
long long SpaceNeeded(const UpgradeWork& work) {
    if (work.mainSteps.count == 0 && work.arbitrageSteps.count == 0) return 0;
    double mainShare =
        (Reaches(work.mainSteps, 143) ? 1.30 : 0.0) + (work.mainSteps.count > 0 ? 0.01 : 0.0);
    const PendingSteps& arbitrage = work.arbitrageSteps;
    double arbitrageShare =
        (Reaches(arbitrage, 21) ? 0.50 : 0.0) + (Reaches(arbitrage, 23) ? 1.30 : 0.0) +
        (Reaches(arbitrage, 25) ? 0.30 : 0.0) + (Reaches(arbitrage, 32) ? 0.90 : 0.0);
    return kFixedNeed +
           static_cast<long long>(mainShare * static_cast<double>(work.mainBytes) +
                                  arbitrageShare * static_cast<double>(work.arbitrageBytes));
}

std::string SpaceShortage(const UpgradeWork& work, long long freeBytes) {
    long long need = SpaceNeeded(work);
    if (freeBytes < 0 || need <= freeBytes) return std::string();
    return "the upgrade needs about " + std::to_string((need + kMegabyte - 1) / kMegabyte) +
           " MB, " + std::to_string(freeBytes / kMegabyte) + " MB are free";
}

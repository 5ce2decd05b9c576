#include "driver/space_check.h"

namespace {

const long long kMegabyte = 1024 * 1024;

}  // namespace

long long SpaceNeeded(const UpgradeWork& work) {
    if (work.mainSteps.count == 0 && work.arbitrageSteps.count == 0) return 0;
    // Calibrated on the benchmark pairs; see the README.
    return 2 * (work.mainBytes + work.arbitrageBytes) + kMegabyte;
}

std::string SpaceShortage(const UpgradeWork& work, long long freeBytes) {
    long long need = SpaceNeeded(work);
    if (freeBytes < 0 || need <= freeBytes) return std::string();
    return "the upgrade needs about " + std::to_string((need + kMegabyte - 1) / kMegabyte) +
           " MB, " + std::to_string(freeBytes / kMegabyte) + " MB are free";
}

// dbupgrade: upgrades velmodb.dat and NewArbitrage.dat in the current
// directory to the current terminal release.
#include "driver/interrupt.h"
#include "driver/upgrade.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <chrono>
#include <thread>
#endif

namespace {

void Pause(int milliseconds) {
#if defined(_WIN32)
    Sleep(static_cast<DWORD>(milliseconds));
#else
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
#endif
}

}  // namespace

int main(int argc, char** argv) {
    IgnoreClosedOutput();
    return UpgradeMain(argc, argv, &Pause);
}

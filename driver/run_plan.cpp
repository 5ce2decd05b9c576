#include "driver/run_plan.h"

#include "arbdb/ladder.h"
#include "maindb/ladder.h"
#include "text/tool_text.h"

std::string WrongFolderLine() { return "dbupgrade: " + Say(Msg::WrongFolder); }

UpgradePlan PlanUpgrade(const UpgradeWork& work, const PlannedFile& main,
                        const PlannedFile& arbitrage, bool mainOpened, bool arbitrageOpened) {
    UpgradePlan plan;
    plan.mainTarget = kMainTargetVersion;
    plan.arbitrageTarget = kArbitrageTargetVersion;
    plan.files = {main, arbitrage};
    bool mainSteps = work.mainSteps.count > 0;
    plan.files[0].changes = mainOpened && mainSteps;
    plan.files[1].changes = (arbitrageOpened || !arbitrage.exists) &&
                            (!arbitrage.exists || work.arbitrageSteps.count > 0 ||
                             (mainSteps && work.mainSteps.lowest <= kLastMainStepOnArbitrage));
    return plan;
}

UpgradeWork PendingWork(const FileLook& main, int mainStartVersion, const FileLook& arbitrage) {
    UpgradeWork work;
    work.mainBytes = UsedBytesOf(main.fileName);
    work.arbitrageBytes = UsedBytesOf(arbitrage.fileName);
    // The steps of a file that opened, also one that is refused now: they are
    // what a run would do once it is free. A missing arbitrage file is
    // created and upgraded from 0.
    const int arbitrageStartVersion = arbitrage.hasVersion ? arbitrage.version : 0;
    if (main.opened) work.mainSteps = StepsFrom(MainStepsInRunOrder(), mainStartVersion);
    if (arbitrage.opened || arbitrage.state == FileState::Missing)
        work.arbitrageSteps = StepsFrom(ArbitrageStepsInRunOrder(), arbitrageStartVersion);
    // The tables the steps copy are read only in a file that a run may work
    // on now: one held by another program would keep each read waiting.
    MeasureCopies(work, main.state == FileState::Usable ? main.database : nullptr, mainStartVersion,
                  arbitrage.state == FileState::Usable ? arbitrage.database : nullptr,
                  arbitrageStartVersion);
    return work;
}

RunOutlook PlanRun(const FileLook& main, int mainStartVersion, const FileLook& arbitrage,
                   long long combinationRows, bool withRestorePoint) {
    RunOutlook outlook;
    outlook.work = PendingWork(main, mainStartVersion, arbitrage);
    outlook.work.combinationRows = combinationRows;
    outlook.plan = PlanUpgrade(
        outlook.work, PlannedFile{kMainDatabaseFile, main.facts.exists, false, main.version},
        PlannedFile{kArbitrageDatabaseFile, arbitrage.facts.exists, false, arbitrage.version},
        main.opened, arbitrage.opened);
    // A start above the target runs no step and no stamp: an older
    // velmodb.dat stays as old as it is, and the arbitrage file waits for a
    // run that leaves it current. A start at the target runs no step, but
    // its stamp changes a file that holds another version.
    if (main.opened && mainStartVersion > kMainTargetVersion && main.version < kMainTargetVersion &&
        arbitrage.facts.exists)
        outlook.plan.files[1].changes = false;
    if (main.opened && mainStartVersion == kMainTargetVersion && main.version != kMainTargetVersion)
        outlook.plan.files[0].changes = true;
    if (withRestorePoint) outlook.work.restorePointBytes = RestorePointBytes(outlook.plan);
    outlook.shortage = FindSpaceShortage(outlook.work);
    return outlook;
}

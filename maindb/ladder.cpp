#include "maindb/ladder.h"

#include <algorithm>
#include <cstdio>

#include "ladder/runner.h"
#include "ladder/sql_text.h"
#include "maindb/steps.h"

namespace {

// Step 120 runs before step 119.
double RunOrderKey(int number) { return number == 120 ? 118.5 : number; }

}  // namespace

std::string ConfigItem13Statement() {
    return FormatSql("insert into configitems values(%d,'%s')", 13, "V2下单板设置");
}

std::vector<const Step*> MainStepsInRunOrder() {
    std::vector<const Step*> steps;
    for (StepRange range : {MainSteps031To080(), MainSteps081To140(), MainSteps141To186()})
        for (std::size_t i = 0; i < range.count; ++i) steps.push_back(&range.steps[i]);
    std::stable_sort(steps.begin(), steps.end(), [](const Step* a, const Step* b) {
        return RunOrderKey(a->number) < RunOrderKey(b->number);
    });
    return steps;
}

void RunMainLadder(int startVersion, const DatabaseHandles& handles, PauseFn pause) {
    std::fputs("软件正在操作,请勿关闭!\n", stdout);
    for (const Step* step : MainStepsInRunOrder())
        if (startVersion <= step->number) RunStep(*step, handles);

    // A database newer than this release keeps its version.
    if (startVersion <= kMainTargetVersion) {
        std::string stamp = FormatSql("update verinfo set dbversion=%d;", kMainTargetVersion);
        if (!ExecuteQuietly(handles.main, stamp)) std::fputs("Save db version fail.", stdout);
    }
    std::fputs("Execute Finished!", stdout);
    std::fflush(stdout);
    if (pause) pause(2000);
}

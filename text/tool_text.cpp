/*
 * Holds the tool's own wording in English and Chinese side by side and builds finished messages
 * from it. A caller stores a language once with SetLanguage; from then on Say looks up the table
 * row of a message, takes that language's text and fills its numbered placeholders with the values
 * given. The stored language is the one piece of state that changes; the table is constant. Rows
 * are found by position, so the table must stand in the same order as the Msg enumerators.
 * ToolTexts hands out the whole table, both languages at once, whatever language is stored.
 */
#include "text/tool_text.h"

namespace {

// The language that Say reads on each call. It starts as a constant, so a message built before
// SetLanguage has been called comes out in English, even during the start-up of other globals.
// SetLanguage is its one writer, since the name is local to this source file. It is a plain
// variable without a lock, so set it before a second thread starts building messages.
Language language = Language::English;

// clang-format off
const ToolText kTexts[] = {
    {Msg::ListSeparator, ", ", "，"},
    {Msg::ClauseSeparator, "; ", "；"},
    {Msg::InParentheses, " ({1})", "（{1}）"},
    {Msg::Progress, "{1}: step {2}, {3} of {4}", "{1}：第 {2} 步，共 {4} 步中的第 {3} 步"},
    {Msg::WrongFolder,
     "velmodb.dat is not in this folder: start the tool in the terminal's folder (the one that holds velmodb.dat)",
     "此文件夹中没有 velmodb.dat：请在终端的文件夹（存放 velmodb.dat 的文件夹）中运行本工具"},
    {Msg::FileRefused, "{1}: {2}; {3}", "{1}：{2}；{3}"},
    {Msg::NothingChanged, "nothing was changed", "没有做任何改动"},
    {Msg::NextRunResumesIt, "the next run resumes it", "下次运行会接着完成"},
    {Msg::FreeSpaceAndRunAgain, "free some space and run again; nothing was changed",
     "请腾出磁盘空间后重新运行；没有做任何改动"},
    {Msg::NotEnoughSpace, "not enough free space: {1}", "磁盘空间不足：{1}"},
    {Msg::InUse, "the file is in use by another program: close the terminal and run again",
     "文件正被其他程序使用：请关闭终端后重新运行"},
    {Msg::ReadOnly,
     "the file is read-only (or its folder or disk cannot be written): give write access and run again",
     "文件是只读的（或其文件夹、磁盘无法写入）：请开放写入权限后重新运行"},
    {Msg::NoPermission,
     "no permission to open or write the file: run the tool as the user who runs the terminal, or give that user access",
     "没有打开或写入该文件的权限：请以运行终端的用户身份运行本工具，或给该用户开放权限"},
    {Msg::Damaged,
     "the file is damaged or could not be read: run again; if it says so again, restore a copy",
     "文件已损坏或无法读取：请重新运行；如果仍然如此，请恢复一份备份"},
    {Msg::NotADatabase, "the file is not a database: restore a copy of it",
     "该文件不是数据库：请恢复它的备份"},
    {Msg::OpenOrCheckFailed, "the file did not open or could not be checked: {1}: mend that and run again",
     "文件无法打开或无法检查：{1}：请排除该问题后重新运行"},
    {Msg::NoFactoryObject, "the database library's factory returned no object",
     "数据库库的工厂函数没有返回对象"},
    {Msg::EmptyDatabase, "{1} is empty: it holds none of the terminal's data; restore a copy",
     "{1} 是空的：其中没有终端的任何数据；请恢复一份备份"},

    {Msg::StateMissing, "missing", "缺失"},
    {Msg::StateFolder, "it is a folder", "它是一个文件夹"},
    {Msg::StateNoFile, "it is no file that can be opened", "它不是可以打开的文件"},
    {Msg::StateReady, "ready", "可以升级"},
    {Msg::StateInUse, "in use by another program", "正被其他程序使用"},
    {Msg::StateReadOnly, "read-only", "只读"},
    {Msg::StateNoPermission, "no permission", "没有权限"},
    {Msg::StateDamaged, "damaged or unreadable", "已损坏或无法读取"},
    {Msg::StateNotADatabase, "not a database", "不是数据库"},
    {Msg::StateEmpty, "empty", "是空的"},

    {Msg::OpenFolder, "it is a folder", "它是一个文件夹"},
    {Msg::OpenNotADatabase, "it is not a database", "它不是数据库"},
    {Msg::OpenDamaged, "it is damaged", "它已损坏"},
    {Msg::OpenNoPermission, "no permission to open it (or to create it here)",
     "没有打开它（或在此新建它）的权限"},
    {Msg::OpenInUse, "it is in use by another program", "它正被其他程序使用"},
    {Msg::OpenRefused, "the library refused it (code {1})", "数据库库拒绝了它（代码 {1}）"},

    {Msg::CauseReadFailed, "the disk could not be read", "磁盘无法读取"},
    {Msg::CauseWriteFailed, "the disk could not be written", "磁盘无法写入"},
    {Msg::CauseStepUndone, "the database undid the step (a ROLLBACK clause or trigger)",
     "数据库撤销了该步骤（ROLLBACK 子句或触发器所致）"},
    {Msg::CauseBusy, "the file is in use by another program", "文件正被其他程序使用"},
    {Msg::CauseLocked, "a table is locked", "有表被锁定"},
    {Msg::CauseNoMemory, "out of memory", "内存不足"},
    {Msg::CauseReadOnly, "the file cannot be written", "文件无法写入"},
    {Msg::CauseIoError, "a read or write of the disk failed", "磁盘读写失败"},
    {Msg::CauseDamaged,
     "the file is damaged or could not be read (if a second run says so again, restore a copy)",
     "文件已损坏或无法读取（如果再次运行仍然如此，请恢复一份备份）"},
    {Msg::CauseFull, "the disk is full", "磁盘已满"},
    {Msg::CauseCannotOpen, "the file or its journal cannot be opened", "文件或其回滚日志文件无法打开"},
    {Msg::CauseNotADatabase, "the file is not a database", "该文件不是数据库"},
    {Msg::CauseRefused, "the database refused the statement", "数据库拒绝了该语句"},
    {Msg::CauseWithCode, "{1} (code {2})", "{1}（代码 {2}）"},
    {Msg::AtStep, "at step {1}", "第 {1} 步"},
    {Msg::BeforeFirstStep, "before its first step", "第一步之前"},
    {Msg::WhereAndCause, "{1}: {2}", "{1}：{2}"},
    {Msg::VersionNotSavedCause, "{1}: the version record of the file cannot be saved: {2}",
     "{1}：无法保存文件的版本记录：{2}"},
    {Msg::StampChangedNothing, "the version record did not change (a trigger, or no row)",
     "版本记录没有改变（有触发器，或没有记录行）"},
    {Msg::FailedUnderneath, "{1} failed underneath the upgrade {2}; that step was undone and {3}",
     "{1} 在升级中出错，{2}；该步骤已撤销，{3}"},
    {Msg::StoppedForVersion, "{1}: stopped {2}; that step was undone and {3}",
     "{1}：停止于{2}；该步骤已撤销，{3}"},
    {Msg::Interrupted, "interrupted at step {1} of {2}: run again to resume",
     "在 {2} 的第 {1} 步被中断：请重新运行以继续"},
    {Msg::InterruptedBefore, "interrupted before {1}: run again to resume",
     "在 {1} 开始前被中断：请重新运行以继续"},
    {Msg::ResumesAtStep, "the next run resumes at step {1}", "下次运行从第 {1} 步继续"},
    {Msg::ResumesFromStored, "the next run starts from the version stored in the file",
     "下次运行从文件中保存的版本开始"},
    {Msg::SendsStepAgain, "the next run sends that step again", "下次运行会重新执行该步骤"},
    {Msg::NotUpgradedInThisRun, "{1}: not upgraded in this run: {2}", "{1}：本次运行未升级：{2}"},
    {Msg::ReasonInterrupted, "the run was interrupted", "运行被中断"},
    {Msg::ReasonWaitsForMain, "it waits until velmodb.dat has been upgraded",
     "要等 velmodb.dat 升级完成"},
    {Msg::ReasonNoObject, "the database library handed out no object for it",
     "数据库库没有为它提供对象"},
    {Msg::ReasonNotOpenSecondTime, "the file did not open a second time", "文件第二次打开失败"},
    {Msg::ReasonCannotBeWritten, "it cannot be written now", "现在无法写入"},
    {Msg::StepsWait, "{1}: steps {2} to {3} wait for a run in which {4} is current",
     "{1}：第 {2} 到 {3} 步要等到 {4} 已是最新版本时才运行"},
    {Msg::StepsWaitReadable,
     "{1}: steps {2} to {3} wait for a run in which {4} is current and its combinations can be read",
     "{1}：第 {2} 到 {3} 步要等到 {4} 已是最新版本、且其中的组合可以读取时才运行"},

    {Msg::SummaryCreated, "created; ", "已新建；"},
    {Msg::SummaryVersions, "version {1} -> {2}", "版本 {1} -> {2}"},
    {Msg::SummaryStepRun, "{1} step run", "运行了 {1} 步"},
    {Msg::SummaryStepsRun, "{1} steps run", "运行了 {1} 步"},
    {Msg::SummaryStatementRefused, "{1} statement refused", "{1} 条语句被拒绝"},
    {Msg::SummaryStatementsRefused, "{1} statements refused", "{1} 条语句被拒绝"},
    {Msg::SummaryInConversions, " ({1} of them inside data conversions, the first {2})",
     "（其中 {1} 条在数据转换中，第一条是 {2}）"},
    {Msg::SummaryNewer, " (newer than this release)", "（比本版本新）"},
    {Msg::SummaryStopped, "stopped {1}", "停止于{1}"},
    {Msg::NothingKept, "nothing of that step was kept", "该步骤没有保留任何改动"},
    {Msg::SummaryStartAbove, "the starting version {1} is above this release's, so no step ran",
     "起始版本 {1} 高于本版本，因此没有运行任何步骤"},
    {Msg::SummaryNotSaved, "version {1} not saved", "版本 {1} 未保存"},
    {Msg::SummaryDidNotOpenNoStep, "did not open ({1}); no step ran, {2}",
     "无法打开（{1}）；没有运行任何步骤，{2}"},
    {Msg::SummaryDidNotOpen, "did not open ({1}); not upgraded", "无法打开（{1}）；未升级"},
    {Msg::SummaryNotUpgraded, "not upgraded: {1}", "未升级：{1}"},
    {Msg::SummaryCombinationsUnreadable, "waits at step {1}: the combinations in {2} could not be read",
     "停在第 {1} 步：{2} 中的组合无法读取"},
    {Msg::SummaryWaitsForMain, "waits at step {1} until {2} is current",
     "停在第 {1} 步，等 {2} 升级到最新版本"},

    {Msg::VerdictDone, "dbupgrade: done: both databases are current",
     "dbupgrade: 完成：两个数据库都已是最新版本"},
    {Msg::VerdictDoneOneRefused,
     "dbupgrade: done: both databases are current (1 statement refused for what it asks: normal when a column or table exists already)",
     "dbupgrade: 完成：两个数据库都已是最新版本（1 条语句因其内容被拒绝：列或表已存在时属正常情况）"},
    {Msg::VerdictDoneManyRefused,
     "dbupgrade: done: both databases are current ({1} statements refused for what they ask: normal when a column or table exists already)",
     "dbupgrade: 完成：两个数据库都已是最新版本（{1} 条语句因其内容被拒绝：列或表已存在时属正常情况）"},
    {Msg::VerdictNotDone, "dbupgrade: NOT done: {1}", "dbupgrade: 未完成：{1}"},
    {Msg::NotDoneCannotBeUsed, "{1} cannot be used now ({2}); nothing was changed",
     "{1} 现在无法使用（{2}）；没有做任何改动"},
    {Msg::NotDoneNoSpace, "not enough free space; nothing was changed",
     "磁盘空间不足；没有做任何改动"},
    {Msg::NotDoneCannotBeCreated, "{1} cannot be created here; nothing was changed",
     "无法在此新建 {1}；没有做任何改动"},
    {Msg::NotDoneStopped, "{1} stopped {2} ({3}); mend that and run again: it resumes there",
     "{1} 停止于{2}（{3}）；请排除该问题后重新运行：会从那里继续"},
    {Msg::NotDoneVersionRecord, "its version record cannot be saved", "其版本记录无法保存"},
    {Msg::NotDoneDidNotOpen, "{1} did not open ({2})", "{1} 无法打开（{2}）"},
    {Msg::NotDoneLeftAt, "{1} is left at version {2}; run again without a starting version",
     "{1} 停留在版本 {2}；请不带起始版本重新运行"},
    {Msg::NotDoneArbitrageDidNotOpen, "{1} did not open", "{1} 无法打开"},
    {Msg::NotDoneArbitrageNotRun, "{1} was not upgraded in this run ({2}); run again",
     "{1} 本次运行未升级（{2}）；请重新运行"},
    {Msg::NotDoneCombinationsUnreadable,
     "{1} waits at step {2}: the combinations in {3} could not be read; run again",
     "{1} 停在第 {2} 步：{3} 中的组合无法读取；请重新运行"},
    {Msg::NotDoneJournalLeft,
     "the disk failed as {1} was closed: its journal {1}-journal is left beside it; run again",
     "关闭 {1} 时磁盘出错：其日志 {1}-journal 留在旁边；请重新运行"},
    {Msg::NotDoneArbitrageLeftAt, "{1} is left at version {2}; run again",
     "{1} 停留在版本 {2}；请重新运行"},

    {Msg::UnexpectedAfter, "unexpected argument {1} after {2}", "{2} 之后不应再有参数 {1}"},
    {Msg::UnexpectedBefore, "unexpected argument {1} before {2}", "{2} 之前不应有参数 {1}"},
    {Msg::UnknownOption, "unknown option {1} (see --help)", "未知选项 {1}（见 --help）"},
    {Msg::DidYouMean, "; did you mean {1}?", "；是否想用 {1}？"},
    {Msg::BadStartVersion,
     "bad starting version \"{1}\": expected a whole decimal number from {2} to {3}",
     "起始版本“{1}”无效：应为 {2} 到 {3} 之间的十进制整数"},

    {Msg::CheckMissing, "missing: a run would create it", "缺失：运行时会新建它"},
    {Msg::CheckWouldNotOpen, "would not open: {1}", "无法打开：{1}"},
    {Msg::CheckVersion, "version {1}", "版本 {1}"},
    {Msg::CheckNoVersionRecord, "no version record", "没有版本记录"},
    {Msg::CheckNewer, "newer than this release: left as it is", "比本版本新：保持不变"},
    {Msg::CheckCurrent, "current", "已是最新"},
    {Msg::CheckStepWouldRun, "{1} step would run: {2} to {3}", "将运行 {1} 步：第 {2} 到 {3} 步"},
    {Msg::CheckStepsWouldRun, "{1} steps would run: {2} to {3}", "将运行 {1} 步：第 {2} 到 {3} 步"},
    {Msg::CheckStepsWait, "steps {1} to {2} wait until {3} is current",
     "第 {1} 到 {2} 步要等 {3} 升级到最新版本"},
    {Msg::CheckLibrary, "library: {1}", "数据库库：{1}"},
    {Msg::CheckRestoreInterrupted, "a restore was interrupted in this folder: run dbupgrade --restore to finish it",
     "此文件夹中有一次还原被中断：请运行 dbupgrade --restore 完成它"},

    {Msg::LibraryStandIn, "{1} (project stand-in library)", "{1}（本项目的替身库）"},
    {Msg::LibraryNotFound,
     "cannot load the database library: there is no {1} {2}; copy {3} into the terminal's folder, beside its {1}, and run it there",
     "无法加载数据库库：{2}没有 {1}；请把 {3} 复制到终端的文件夹中、放在终端自己的 {1} 旁边，并在那里运行"},
    {Msg::LibraryWillNotLoad, "cannot load the database library {1}: {2}", "无法加载数据库库 {1}：{2}"},
    {Msg::LibraryNoFactory, "the database library {1} has no export {2}",
     "数据库库 {1} 没有导出 {2}"},
    {Msg::PlaceUnknown, "cannot be told", "无法确定"},
    {Msg::PlacesTwo, "in the current folder ({1}) or in the tool's folder ({2})",
     "当前文件夹（{1}）和本工具所在的文件夹（{2}）中都"},
    {Msg::PlacesThree, "in the current folder ({1}), in the tool's folder ({2}) or on the library path",
     "当前文件夹（{1}）、本工具所在的文件夹（{2}）和库搜索路径中都"},

    {Msg::LogCannot, "cannot {1} {2} ({3}); the run goes on without it",
     "无法{1} {2}（{3}）；本次运行不写日志继续进行"},
    {Msg::LogVerbOpen, "open", "打开"},
    {Msg::LogVerbWrite, "write", "写入"},
    {Msg::LogVerbRotate, "rotate", "轮换"},
    {Msg::LogVerbRotateInto, "rotate {1} into", "把 {1} 轮换为"},
    {Msg::LogIsLink, "it is a link; the log is written only as a regular file",
     "它是一个链接；日志只写入普通文件"},
    {Msg::LogIsFolder, "it is a folder", "它是一个文件夹"},
    {Msg::LogNotRegular, "it is not a regular file", "它不是普通文件"},
    {Msg::LogIsHardLink, "it is a hard link, a file with other names; the log is written only as a file of one name",
     "它是一个硬链接，文件还有其他名称；日志只写入只有一个名称的文件"},

    {Msg::RestorePointLine, "restore point: {1}",
     "还原点：{1}"},
    {Msg::RestorePointInterrupted, "a restore was interrupted: dbupgrade --restore finishes it",
     "一次还原被中断：运行 dbupgrade --restore 可以完成它"},
    {Msg::RestorePointNone, "none",
     "无"},
    {Msg::RestorePointFileVersion, "{1} version {2}",
     "{1} 版本 {2}"},
    {Msg::RestorePointFileAbsent, "{1} absent",
     "{1} 不存在"},
    {Msg::RestorePointWhere, "in {1}, made {2} before the upgrade from {3}, {4}",
     "在 {1} 中，于 {2} 升级前建立，来自 {3}，{4}"},
    {Msg::RestorePointFinished, "; the upgrade finished",
     "；升级已完成"},
    {Msg::RestorePointUnfinished, "; the upgrade has not finished",
     "；升级尚未完成"},
    {Msg::NoRestorePointMade, "no restore point made (--no-restore-point)",
     "未建立还原点（--no-restore-point）"},
    {Msg::CannotMakeRestorePoint, "cannot make the restore point: {1}; mend that and run again, or run dbupgrade --no-restore-point to upgrade without one; nothing was changed",
     "无法建立还原点：{1}；请排除该问题后重新运行，或运行 dbupgrade --no-restore-point 不建还原点升级；没有做任何改动"},
    {Msg::KeptRestorePoint, "kept the restore point that this run carries on from in {1}; dbupgrade --restore goes back to it",
     "保留了本次运行所接续的还原点（在 {1} 中）；dbupgrade --restore 可以回到它"},
    {Msg::MadeRestorePoint, "made a restore point in {1}; dbupgrade --restore goes back to it",
     "已在 {1} 中建立还原点；dbupgrade --restore 可以回到它"},
    {Msg::RestorePointUnaware, "the restore point does not know what this run left: {1}; it still goes back to the files as they were before the upgrade",
     "还原点没有记下本次运行留下的文件：{1}；它仍可回到升级前的文件"},
    {Msg::RestoreInterrupted, "a restore was interrupted in this folder: run dbupgrade --restore to finish it; nothing was changed",
     "此文件夹中有一次还原被中断：请运行 dbupgrade --restore 完成它；没有做任何改动"},
    {Msg::NotDoneNoRestorePoint, "no restore point could be made or kept; nothing was changed",
     "无法建立或保留还原点；没有做任何改动"},
    {Msg::SpaceNeeds, "the upgrade needs about {1} MB, {2} MB are free",
     "升级大约需要 {1} MB，现有 {2} MB 可用"},
    {Msg::SpaceFree, "free some space and run again",
     "请腾出磁盘空间后重新运行"},
    {Msg::SpaceNeedsWithRestorePoint, "the upgrade needs about {1} MB and its restore point {2} MB more, {3} MB are free",
     "升级大约需要 {1} MB，还原点还需 {2} MB，现有 {3} MB 可用"},
    {Msg::SpaceFreeOrNoRestorePoint, "free some space and run again, or run dbupgrade --no-restore-point to upgrade without a restore point",
     "请腾出磁盘空间后重新运行，或运行 dbupgrade --no-restore-point 不建还原点升级"},
    {Msg::TemporaryFolder, "the temporary folder {1}",
     "临时文件夹 {1}"},
    {Msg::ShortageIn, "{1} in {2}", "{2}：{1}"},
    {Msg::SpaceTemporaryNeeds, "the upgrade's temporary files need about {1} MB there, {2} MB are free",
     "升级的临时文件在那里大约需要 {1} MB，现有 {2} MB 可用"},
    {Msg::SpaceFreeThere, "free some space there and run again", "请在那里腾出空间后重新运行"},
    {Msg::RestoreRefused, "{1}; nothing was changed",
     "{1}；没有做任何改动"},
    {Msg::RestoreIsFolder, "{1} is a folder: move it away and run again",
     "{1} 是一个文件夹：请把它移走后重新运行"},
    {Msg::RestoreNoObject, "the database library handed out no object for {1}",
     "数据库库没有为 {1} 提供对象"},
    {Msg::NoRestorePoint, "no restore point in this folder",
     "此文件夹中没有还原点"},
    {Msg::ManifestUnreadable, "{1} does not read: the restore point is damaged",
     "{1} 无法读取：还原点已损坏"},
    {Msg::RestoreFolderReadOnly, "the folder is read-only: give write access and run again",
     "文件夹是只读的：请开放写入权限后重新运行"},
    {Msg::RestorePointDamaged, "{1}: the restore point is damaged",
     "{1}：还原点已损坏"},
    {Msg::CopyMismatch, "{1} does not match the restore point's manifest: the restore point is damaged",
     "{1} 与还原点的清单不符：还原点已损坏"},
    {Msg::FileCannot, "cannot {1} {2}: {3}", "无法{1} {2}：{3}"},
    {Msg::VerbMakeFolder, "make the folder", "建立文件夹"},
    {Msg::VerbRead, "read", "读取"},
    {Msg::VerbRemove, "remove", "删除"},
    {Msg::VerbRename, "rename", "改名"},
    {Msg::VerbSyncFolder, "sync the folder", "同步文件夹"},
    {Msg::VerbSync, "sync", "同步"},
    {Msg::VerbWrite, "write", "写入"},
    {Msg::RenameTo, "to {1}", "改为 {1}"},
    {Msg::AlreadyAtRestorePoint, "the files already are as at the restore point made {1}; nothing was changed",
     "文件已与 {1} 建立的还原点相同；没有做任何改动"},
    {Msg::RestoreNoSpace, "not enough free space: the restore needs about {1} MB, {2} MB are free; free some space and run again",
     "磁盘空间不足：还原大约需要 {1} MB，现有 {2} MB 可用；请腾出磁盘空间后重新运行"},
    {Msg::ReadBackFailed, "{1} does not read back as written",
     "{1} 读回的内容与写入的不符"},
    {Msg::RestoreStoppedPartWay, "the restore stopped part-way: {1}; run dbupgrade --restore again to finish it",
     "还原中途停止：{1}；请再次运行 dbupgrade --restore 完成它"},
    {Msg::RestoredFileRemoved, "{1} removed (the upgrade had created it)",
     "{1} 已删除（它是升级时新建的）"},
    {Msg::RestoredFileVersion, "{1} back at version {2}",
     "{1} 已回到版本 {2}"},
    {Msg::Restored, "restored the restore point made {1}: {2}; a plain run upgrades the files again",
     "已还原到 {1} 建立的还原点：{2}；不带参数运行即可再次升级"},
    {Msg::RestorePointAsCopied, "; the files are as they were then",
     "；文件仍是当时的样子"},
    {Msg::FileNotInRestorePoint, "{1} has no copy there",
     "其中没有 {1} 的副本"},
    {Msg::FileNotFromUpgrade, "{1} is at version {2}, which that upgrade (from version {3} to {4}) cannot have left",
     "{1} 的版本为 {2}，不可能是那次升级（从版本 {3} 到 {4}）留下的"},
    {Msg::UnfinishedRestorePointInTheWay, "the restore point in {1} holds the files as they were before an upgrade that has not finished (made {2}), and {3}: a new one would lose those copies; run dbupgrade --restore to go back to them, or move {1} away and run again to upgrade the files as they are now",
     "{1} 中的还原点保存着一次尚未完成的升级之前的文件（于 {2} 建立），而{3}：新建还原点会丢失这些副本；请运行 dbupgrade --restore 回到它们，或把 {1} 移走后重新运行，按文件现在的样子升级"},
    {Msg::DamagedRestorePointInTheWay, "{1}; move {2} away and run again to upgrade the files as they are now, without it",
     "{1}；请把 {2} 移走后重新运行，不用它按文件现在的样子升级"},
    {Msg::AtVersion, "at version {1}",
     "版本为 {1}"},
    {Msg::NotAsUpgradeLeft, "{1} is not as the upgrade left it: it is {2} now, and the upgrade left it at version {3}",
     "{1} 已不是升级后留下的样子：它现在{2}，升级后为版本 {3}"},
    {Msg::NotAsCopied, "{1} is no longer as it was copied: it is {2} now, and it was {3} then",
     "{1} 已不是复制时的样子：它现在{2}，复制时{3}"},
    {Msg::NotFromUnfinishedUpgrade, "{1} is {2} now, which the unfinished upgrade from version {3} to {4} cannot have left",
     "{1} 现在{2}，不可能是那次从版本 {3} 到 {4} 的未完成升级留下的"},
    {Msg::ForcePutsCopiesOver, "{1} (the terminal has written since, or the files were replaced): dbupgrade --restore --force puts the copies made {2} over them, and what they hold now is lost",
     "{1}（终端在那之后写入过，或文件被替换过）：dbupgrade --restore --force 会用 {2} 建立的副本覆盖它们，它们现在的内容将会丢失"},

    {Msg::Usage,
     "usage: dbupgrade [--no-restore-point] [VERSION]\n"
     "       dbupgrade --restore [--force]   (puts the files back as before the upgrade)\n"
     "       dbupgrade --check | /check      (tells what a run would do; changes nothing)\n"
     "       dbupgrade --version | /version  (prints the tool's version)\n"
     "       dbupgrade --help | -h | /?\n"
     "\n"
     "Upgrades the terminal's two databases in place to the current release:\n"
     "velmodb.dat (main database) to version {1} and NewArbitrage.dat\n"
     "(arbitrage database) to version {2}, keeping every setting, list layout\n"
     "and stored order. Run it in the terminal's folder (the one that holds\n"
     "velmodb.dat), with the terminal closed; NewArbitrage.dat is created\n"
     "there when it is missing. Each run appends what it printed, and its\n"
     "exit code, to {3} in that folder ({4} holds the older part).\n"
     "\n"
     "Before it changes a file, a run copies it into dbupgrade-restore in that\n"
     "folder (its restore point, about the size of the files). When the trader\n"
     "must go back, try --restore first: it puts both files back as they were\n"
     "before the upgrade, and loses what the terminal wrote after it; it refuses\n"
     "when the terminal has written since, unless --force. --no-restore-point\n"
     "runs without copies. /restore, /force, /no-restore-point work the same.\n"
     "\n"
     "VERSION  optional: upgrade the main database as if it were at this\n"
     "         version, a whole decimal number. Without it the version stored\n"
     "         in velmodb.dat is used. A VERSION below the stored one runs those\n"
     "         steps again and can duplicate rows. Two or more plain words are\n"
     "         all ignored; an option takes no other word.\n"
     "\n"
     "Lines such as \"Execute Sql fail\" on standard output are statements the\n"
     "database refused for what they ask, normal when a column or table exists\n"
     "already; whether the upgrade is done is told by the last line and the\n"
     "exit code. Leave any *.dat-journal file beside the databases alone: the\n"
     "next run uses it to undo a step that a closed window or a power cut\n"
     "left half done. Ctrl-C stops the run cleanly; run again to resume.\n"
     "\n"
     "Exit codes:\n"
     "  0  done: both databases are at their target versions (or newer)\n"
     "     (--check: both files are current, nothing to do)\n"
     "  1  the database library ({5}) cannot be loaded, lacks\n"
     "     CreateVelmoDB, or its factory returns no object; nothing was changed\n"
     "  2  bad argument; nothing was changed\n"
     "  3  refused, nothing was changed: no velmodb.dat here (the wrong folder),\n"
     "     or a file in use by another program, read-only, not permitted,\n"
     "     damaged, not a database, or too little free space\n"
     "  4  not done: a database failed underneath the upgrade (disk full, I/O\n"
     "     error, ...), the run was interrupted, or a file was left below its\n"
     "     target version; the step in progress was undone and the next run\n"
     "     resumes it\n"
     "  5  a name that is no file (a folder) did not open; the run went on\n"
     "     without it\n"
     "  6  --check only: an upgrade is pending and a run would carry it out now\n"
     "\n"
     "Environment of the stand-in database library:\n"
     "  VELMODB_TRACE=FILE   append one line per statement to FILE\n"
     "  VELMODB_FAULTS=LIST  make chosen calls fail or kill the process, one\n"
     "                       entry per line (exec#N, exec~TEXT, open=NAME,\n"
     "                       kill#N, ...; see docs/testing.md)\n",
     "用法：dbupgrade [--no-restore-point] [版本]\n"
     "      dbupgrade --restore [--force]   （把文件恢复到升级之前的样子）\n"
     "      dbupgrade --check | /check      （说明运行时会做什么；不做任何改动）\n"
     "      dbupgrade --version | /version  （显示本工具的版本）\n"
     "      dbupgrade --help | -h | /?\n"
     "\n"
     "把终端的两个数据库就地升级到当前版本：velmodb.dat（主数据库）升级到\n"
     "版本 {1}，NewArbitrage.dat（套利数据库）升级到版本 {2}，保留所有设置、\n"
     "列表布局和已存的委托。请先关闭终端，再在终端的文件夹（存放 velmodb.dat\n"
     "的文件夹）中运行；缺少 NewArbitrage.dat 时会在那里新建。每次运行都把\n"
     "输出的内容和退出代码追加到该文件夹中的 {3}（较早的部分在 {4}）。\n"
     "\n"
     "运行在改动文件之前，先把它复制到该文件夹中的 dbupgrade-restore（还原点，\n"
     "大小约与文件相同）。需要退回时，请先试 --restore：它把两个文件恢复到升级\n"
     "之前的样子，终端在升级之后写入的内容会丢失；终端在那之后写过文件时它会\n"
     "拒绝，除非加上 --force。--no-restore-point 不做复制。/restore、/force、\n"
     "/no-restore-point 作用相同。\n"
     "\n"
     "版本  可选：把主数据库当作处于这个版本来升级，须为十进制整数。不给时\n"
     "      使用 velmodb.dat 中保存的版本。低于已保存版本的值会重新运行这些\n"
     "      步骤，可能产生重复的行。给出两个及以上的普通参数时全部忽略；选项\n"
     "      后面不能再跟其他参数。\n"
     "\n"
     "标准输出上的“Execute Sql fail”之类的行，是数据库因其内容而拒绝的语句，\n"
     "列或表已存在时属正常情况；升级是否完成，请看最后一行和退出代码。数据库\n"
     "旁边的 *.dat-journal 文件请不要动：窗口被关闭或断电时，下次运行要用它\n"
     "撤销做了一半的步骤。按 Ctrl-C 可以安全地停止运行；重新运行即可继续。\n"
     "\n"
     "退出代码：\n"
     "  0  完成：两个数据库都已是目标版本（或更新）\n"
     "     （--check：两个文件都已是最新，无需升级）\n"
     "  1  无法加载数据库库（{5}），或其中没有 CreateVelmoDB，或其工厂函数\n"
     "     不返回对象；没有做任何改动\n"
     "  2  参数有误；没有做任何改动\n"
     "  3  拒绝运行，没有做任何改动：此处没有 velmodb.dat（文件夹不对），或\n"
     "     文件正被其他程序使用、只读、没有权限、已损坏、不是数据库，或磁盘\n"
     "     空间不足\n"
     "  4  未完成：数据库在升级中出错（磁盘已满、读写错误等），或运行被中断，\n"
     "     或文件停留在目标版本之下；正在进行的步骤已撤销，下次运行会接着完成\n"
     "  5  某个名字不是文件（是文件夹），无法打开；运行在没有它的情况下继续\n"
     "  6  仅限 --check：有待进行的升级，现在运行即可完成\n"
     "\n"
     "替身数据库库的环境变量：\n"
     "  VELMODB_TRACE=文件   每条语句向该文件追加一行\n"
     "  VELMODB_FAULTS=列表  让指定的调用失败或结束进程，每行一项\n"
     "                       （exec#N、exec~文本、open=名称、kill#N 等；见 docs/testing.md）\n"},
};
// clang-format on

static_assert(sizeof kTexts / sizeof kTexts[0] == static_cast<std::size_t>(Msg::kCount),
              "one entry per message");

}  // namespace

// Replaces the stored language and does nothing else: it does not look at the environment, so the
// result of ChosenLanguage has to be passed in by the caller for DBUPGRADE_LANG or the user's
// settings to count. Strings that Say has already returned keep their old language, so a call
// between two parts of one message would mix the two. Calling it again is allowed, and the last
// call wins.
void SetLanguage(Language chosen) { language = chosen; }
// Gives back what SetLanguage stored last, or English when it has not been called. This can differ
// from ChosenLanguage, which works its answer out anew from the environment: with
// DBUPGRADE_LANG=zh and no SetLanguage call yet, ChosenLanguage returns Chinese while this still
// returns English. Ask this one when other output has to match the language of Say.
Language CurrentLanguage() { return language; }

// Exposes the table itself, with the placeholders still unfilled, for code that has to go through
// every message in both languages. Whatever count held before is overwritten; the valid indexes
// are then 0 to count - 1. Such a walk can compare the Msg at the head of each row with the row's
// index. The static_assert above cannot do that: it compares the number of rows with Msg::kCount,
// so two swapped rows still compile.
const ToolText* ToolTexts(std::size_t& count) {
    // The division works here because kTexts is still an array with a known size: 10 rows of 24
    // bytes, say, would give 240 / 24 = 10. The caller receives a bare pointer, on which the same
    // sizeof expression would measure the pointer instead, so the number has to travel separately.
    // Thanks to the static_assert it equals Msg::kCount.
    count = sizeof kTexts / sizeof kTexts[0];
    // The array turns into a pointer to its first row; nothing is copied. The rows have static
    // storage, so the pointer stays valid until the program ends and must not be freed. They are
    // const, so a caller can read the wording but not change what Say will print.
    return kTexts;
}

// Walks the chosen text byte by byte and copies it, putting the nth value where "{n}" stands. For
// Msg::SummaryVersions with the values "3" and "7", the text "version {1} -> {2}" becomes "version
// 3 -> 7". Numbers rather than plain order tie values to places because the languages order them
// differently: the Chinese text of Msg::Progress names {4} before {3}. A number may also occur
// twice, as {1} does in Msg::NotDoneJournalLeft. Numbers have to be passed as text, since each
// value is a string.
std::string Say(Msg id, std::initializer_list<std::string> values) {
    // The enumerator's numeric value is the row index; the Msg stored in the row is not compared
    // with it. A new message therefore needs its row at the same position as its enumerator: put
    // one a place too early and the rows between the two places answer for their neighbours,
    // though the count still fits. Msg::kCount is the number of rows, so as an index it lies one
    // past the end and must not be passed as an id.
    const ToolText& entry = kTexts[static_cast<std::size_t>(id)];
    // The choice is made on every call, so a changed language takes effect with the next message.
    // Any value other than Chinese selects the English text. The loop below reads through this
    // pointer at once, so neither text of a row may be null, while an empty one simply gives an
    // empty result. Both texts of a row receive the same values, so a placeholder number must mean
    // the same thing in each.
    const char* text = language == Language::Chinese ? entry.chinese : entry.english;
    // The result grows in a string of its own because the table text is constant and a value can
    // be longer or shorter than the three bytes of its placeholder. It counts bytes, not
    // characters: a Chinese comma in GBK adds two to its size, which matters to a caller that
    // measures or cuts the result.
    std::string said;
    // Each branch leaves p on the last byte it has used, and the ++p here moves on to the next
    // unread one; a new branch has to keep to that. The walk ends at the terminating zero, so no
    // branch may step past it. In "{1}: {2}" with the values "a" and "b", p goes from the first
    // "{" to its "}", then over the colon and the space one at a time, then from the second "{" to
    // the last "}", giving "a: b".
    for (const char* p = text; *p; ++p) {
        // A GBK character's second byte may be any of "{}" and digits.
        if (static_cast<unsigned char>(*p) >= 0x81 && p[1]) {
            // Copies the lead byte and moves p to the second byte, so that the pair is used up in
            // one round. Taking pairs relies on the Chinese texts being GBK, where a byte from
            // 0x81 up opens a two-byte character; in an encoding with three-byte characters the
            // pairs would fall out of step and could swallow the "{" that follows. The test of
            // p[1] keeps a lead byte at the very end of the text out of this branch, where p would
            // otherwise run over the terminating zero.
            said += *p++;
            // The second byte goes in without being looked at. For a character with the bytes 0x81
            // 0x7B the second one equals "{"; were it examined on its own and followed by "1}", it
            // would be taken for a placeholder and the character would be cut in half.
            said += *p;
        } else if (p[0] == '{' && p[1] >= '1' && p[1] <= '9' && p[2] == '}') {
            // Turns the digit into a zero-based index: "{1}" gives 0 and "{5}" gives 4. The
            // condition above admits just "1" to "9", so the subtraction cannot go below zero. A
            // placeholder has exactly one digit, which limits a message to nine values; "{0}" and
            // "{10}" do not match and are copied as ordinary text.
            std::size_t index = static_cast<std::size_t>(p[1] - '1');
            // An initializer_list has no index operator, hence the step through begin(), and the
            // size test keeps that read inside the list. A placeholder without a value vanishes
            // from the result with no error: "{1}: {2}" given the single value "a" becomes "a: ".
            // Values beyond the highest number in the text are ignored. A value is appended whole
            // and not scanned again, so a file name that contains "{2}" appears as it is. Its
            // bytes are not converted either, so Chinese in a value must already be GBK to match
            // the text around it.
            if (index < values.size()) said += values.begin()[index];
            // Moves from "{" to "}", and the loop's own ++p then goes past it: a placeholder
            // starting at offset 8 takes p to 10 here and to 11 for the next round. This happens
            // whether or not a value was found, so an unfilled placeholder does not leave its
            // digit and brace behind.
            p += 2;
        } else {
            // Everything else is copied unchanged: plain ASCII, the line breaks in Msg::Usage, and
            // a "{" that does not open a full placeholder. There is no escape for a literal "{1}"
            // in a table text. A percent sign has no special meaning here, unlike in the formats
            // that MessageFormat returns.
            said += *p;
        }
    }
    // No line break is added, so the caller has to pick the printing function to suit:
    // PrintErrorLine supplies the break, while PrintToolText writes the text as it stands, which
    // is why Msg::Usage carries its own at the end. The string owns its bytes and stays valid
    // after a later SetLanguage or Say.
    return said;
}

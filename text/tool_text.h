// Every message of the tool's own, in English and in Simplified Chinese,
// written once in one table: a message cannot exist in one language only.
//
// The specified output on standard output (the version line, the notice,
// the refused-statement lines, "Save db version fail.", "Execute Finished!")
// is no part of it: it reads the same in every language. Nor are the log's
// first line and its "exit N", which scripts read.
#ifndef TEXT_TOOL_TEXT_H
#define TEXT_TOOL_TEXT_H

#include <cstddef>
#include <initializer_list>
#include <string>

enum class Language { English, Chinese };

// The language of every message from now on (English until set).
void SetLanguage(Language language);
Language CurrentLanguage();

// One entry per message. {1} to {9} stand for the values filled in; both
// texts hold the same ones. The Chinese text is GBK, like all text here.
enum class Msg {
    // punctuation between the parts of a line
    ListSeparator,
    ClauseSeparator,
    InParentheses,
    Progress,
    // refusals before anything is written
    WrongFolder,
    FileRefused,
    NothingChanged,
    NextRunResumesIt,
    FreeSpaceAndRunAgain,
    NotEnoughSpace,
    InUse,
    ReadOnly,
    NoPermission,
    Damaged,
    NotADatabase,
    OpenOrCheckFailed,
    NoFactoryObject,
    EmptyDatabase,
    // states in a few words
    StateMissing,
    StateFolder,
    StateNoFile,
    StateReady,
    StateInUse,
    StateReadOnly,
    StateNoPermission,
    StateDamaged,
    StateNotADatabase,
    StateEmpty,
    // why a file did not open
    OpenFolder,
    OpenNotADatabase,
    OpenDamaged,
    OpenNoPermission,
    OpenInUse,
    OpenRefused,
    // causes of a database failure
    CauseReadFailed,
    CauseWriteFailed,
    CauseStepUndone,
    CauseBusy,
    CauseLocked,
    CauseNoMemory,
    CauseReadOnly,
    CauseIoError,
    CauseDamaged,
    CauseFull,
    CauseCannotOpen,
    CauseNotADatabase,
    CauseRefused,
    // stops
    CauseWithCode,
    AtStep,
    BeforeFirstStep,
    WhereAndCause,
    VersionNotSavedCause,
    StampChangedNothing,
    FailedUnderneath,
    StoppedForVersion,
    Interrupted,
    InterruptedBefore,
    ResumesAtStep,
    ResumesFromStored,
    SendsStepAgain,
    NotUpgradedInThisRun,
    ReasonInterrupted,
    ReasonWaitsForMain,
    ReasonNoObject,
    ReasonNotOpenSecondTime,
    ReasonCannotBeWritten,
    StepsWait,
    StepsWaitReadable,
    // the closing summary
    SummaryCreated,
    SummaryVersions,
    SummaryStepRun,
    SummaryStepsRun,
    SummaryStatementRefused,
    SummaryStatementsRefused,
    SummaryInConversions,
    SummaryNewer,
    SummaryStopped,
    NothingKept,
    SummaryStartAbove,
    SummaryNotSaved,
    SummaryDidNotOpenNoStep,
    SummaryDidNotOpen,
    SummaryNotUpgraded,
    SummaryCombinationsUnreadable,
    SummaryWaitsForMain,
    // the verdict
    VerdictDone,
    VerdictDoneOneRefused,
    VerdictDoneManyRefused,
    VerdictNotDone,
    NotDoneCannotBeUsed,
    NotDoneNoSpace,
    NotDoneCannotBeCreated,
    NotDoneStopped,
    NotDoneVersionRecord,
    NotDoneDidNotOpen,
    NotDoneLeftAt,
    NotDoneArbitrageDidNotOpen,
    NotDoneArbitrageNotRun,
    NotDoneCombinationsUnreadable,
    NotDoneJournalLeft,
    NotDoneArbitrageLeftAt,
    // arguments
    UnexpectedAfter,
    UnexpectedBefore,
    UnknownOption,
    DidYouMean,
    BadStartVersion,
    // --check
    CheckMissing,
    CheckWouldNotOpen,
    CheckVersion,
    CheckNoVersionRecord,
    CheckNewer,
    CheckCurrent,
    CheckStepWouldRun,
    CheckStepsWouldRun,
    CheckStepsWait,
    CheckLibrary,
    CheckRestoreInterrupted,
    // the library
    LibraryStandIn,
    LibraryNotFound,
    LibraryWillNotLoad,
    LibraryNoFactory,
    PlaceUnknown,
    PlacesTwo,
    PlacesThree,
    // the log
    LogCannot,
    LogVerbOpen,
    LogVerbWrite,
    LogVerbRotate,
    LogVerbRotateInto,
    LogIsLink,
    LogIsFolder,
    LogNotRegular,
    LogIsHardLink,
    // the restore point and --restore
    RestorePointLine,
    RestorePointInterrupted,
    RestorePointNone,
    RestorePointFileVersion,
    RestorePointFileAbsent,
    RestorePointWhere,
    RestorePointFinished,
    RestorePointUnfinished,
    NoRestorePointMade,
    CannotMakeRestorePoint,
    KeptRestorePoint,
    MadeRestorePoint,
    RestorePointUnaware,
    RestoreInterrupted,
    NotDoneNoRestorePoint,
    SpaceNeeds,
    SpaceFree,
    SpaceNeedsWithRestorePoint,
    SpaceFreeOrNoRestorePoint,
    TemporaryFolder,
    ShortageIn,
    SpaceTemporaryNeeds,
    SpaceFreeThere,
    RestoreRefused,
    RestoreIsFolder,
    RestoreNoObject,
    NoRestorePoint,
    ManifestUnreadable,
    RestoreFolderReadOnly,
    RestorePointDamaged,
    CopyMismatch,
    FileCannot,
    VerbMakeFolder,
    VerbRead,
    VerbRemove,
    VerbRename,
    VerbSyncFolder,
    VerbSync,
    VerbWrite,
    RenameTo,
    AlreadyAtRestorePoint,
    RestoreNoSpace,
    ReadBackFailed,
    RestoreStoppedPartWay,
    RestoredFileRemoved,
    RestoredFileVersion,
    Restored,
    RestorePointAsCopied,
    FileNotInRestorePoint,
    FileNotFromUpgrade,
    UnfinishedRestorePointInTheWay,
    DamagedRestorePointInTheWay,
    AtVersion,
    NotAsUpgradeLeft,
    NotAsCopied,
    NotFromUnfinishedUpgrade,
    ForcePutsCopiesOver,
    // help
    Usage,
    kCount
};

struct ToolText {
    Msg id;
    const char* english;
    const char* chinese;
};

// The whole table, in the order of Msg.
const ToolText* ToolTexts(std::size_t& count);

// The message in the current language with its values filled in.
std::string Say(Msg id, std::initializer_list<std::string> values = {});

#endif

/*
 * Judges one database file, gives the verdict as a FileLook and puts it into words. LookAtFile and
 * CreateAndCheck gather the file's facts, open it through the given Database and run a check; the
 * small mapping functions fold the probe's, the open's and the check's results into one FileState.
 * LookForData may afterwards turn a Usable look into Empty. RefusalAdvice, RefusalLine and
 * StateWords only read a finished look, so they come last. The object stays open when these
 * functions return, and closing it is left to the caller.
 */
#include "ladder/file_look.h"

#include "ladder/result_codes.h"
#include "ladder/runner.h"
#include "ladder/write_check.h"
#include "text/tool_text.h"

const char* const kMainDatabaseFile = "velmodb.dat";
const char* const kArbitrageDatabaseFile = "NewArbitrage.dat";

namespace {

const int kOpenExisting = 2;
const int kOpenOrCreate = 6;
const char* const kTableCountQuery = "select count(*) from sqlite_master where type='table';";

FileState StateOfAccess(WriteAccess access) {
    switch (access) {
        case WriteAccess::InUse: return FileState::InUse;
        case WriteAccess::ReadOnly: return FileState::ReadOnly;
        case WriteAccess::NoPermission: return FileState::NoPermission;
        // Granted shares the return below with any value that has no case, so a new WriteAccess
        // value passes as writable until it gets a case of its own.
        case WriteAccess::Granted: break;
    }
    return FileState::Usable;
}

// A file that did not open, by the library's result.
FileState StateOfOpenFailure(int result) {
    using namespace result_code;
    // Extended codes are folded to their primary code first: 266 & 0xff is 10, so a failed read
    // counts as Damaged just as a plain I/O error does.
    switch (Primary(result)) {
        case kBusy:
        case kLocked: return FileState::InUse;
        case kReadOnly: return FileState::ReadOnly;
        case kCannotOpen: return FileState::NoPermission;
        case kDamaged:
        case kIoError: return FileState::Damaged;
        case kNotADatabase: return FileState::NotADatabase;
        default: return FileState::Failed;
    }
}

FileState StateOfCheck(const WriteCheckResult& check) {
    switch (check.state) {
        case WriteCheck::Ready:
        case WriteCheck::Skipped: return FileState::Usable;
        case WriteCheck::InUse: return FileState::InUse;
        case WriteCheck::ReadOnly: return FileState::ReadOnly;
        case WriteCheck::Damaged:
            // The check has one state for both causes, so its code tells them apart: primary code
            // 26 means that the file holds no database, anything else that it is damaged.
            return result_code::Primary(check.code) == result_code::kNotADatabase
                       ? FileState::NotADatabase
                       : FileState::Damaged;
        case WriteCheck::Failed: return FileState::Failed;
    }
    // Reached only by a value outside the enum, which is then refused rather than taken as usable.
    return FileState::Failed;
}

}  // namespace

// Written as a list of exceptions, so a state added to FileState refuses the run until it is named
// here.
bool IsRefused(const FileLook& look) {
    return look.state != FileState::Missing && look.state != FileState::NotAFile &&
           look.state != FileState::Usable;
}

std::string RefusalAdvice(const FileLook& look) {
    switch (look.state) {
        case FileState::InUse: return Say(Msg::InUse);
        case FileState::ReadOnly: return Say(Msg::ReadOnly);
        case FileState::NoPermission: return Say(Msg::NoPermission);
        case FileState::Damaged: return Say(Msg::Damaged);
        case FileState::NotADatabase: return Say(Msg::NotADatabase);
        case FileState::Empty: return Say(Msg::EmptyDatabase, {look.fileName});
        // The only advice that depends on `code`, so whoever sets Failed must store the library's
        // result with it.
        case FileState::Failed: return Say(Msg::OpenOrCheckFailed, {CauseAndCode(look.code)});
        case FileState::Missing:
        case FileState::NotAFile:
        case FileState::Usable: break;
    }
    return std::string();
}

std::string RefusalLine(const FileLook& look, const std::string& outcome) {
    // The empty file's advice names the file itself.
    if (look.state == FileState::Empty)
        return RefusalAdvice(look) + Say(Msg::ClauseSeparator) + outcome;
    return Say(Msg::FileRefused, {look.fileName, RefusalAdvice(look), outcome});
}

std::string StateWords(const FileLook& look) {
    switch (look.state) {
        case FileState::Missing: return Say(Msg::StateMissing);
        case FileState::NotAFile:
            return Say(look.facts.isFolder ? Msg::StateFolder : Msg::StateNoFile);
        case FileState::Usable: return Say(Msg::StateReady);
        case FileState::InUse: return Say(Msg::StateInUse);
        case FileState::ReadOnly: return Say(Msg::StateReadOnly);
        case FileState::NoPermission: return Say(Msg::StateNoPermission);
        case FileState::Damaged: return Say(Msg::StateDamaged);
        case FileState::NotADatabase: return Say(Msg::StateNotADatabase);
        case FileState::Empty: return Say(Msg::StateEmpty);
        case FileState::Failed: return CauseAndCode(look.code);
    }
    return std::string();
}

// The number shown is the full result, not its primary code: 778 gets the cause of a failed write
// and still prints as 778.
std::string CauseAndCode(int code) {
    return Say(Msg::CauseWithCode, {FailureCause(code), std::to_string(code)});
}

// Each step runs only if the one before leaves a reason to go on: facts, write probe, open, check.
// With a null `database` the look ends after the probe; Usable then means only that the probe
// found write access, and `opened` stays false.
FileLook LookAtFile(Database* database, const char* fileName, bool forRun) {
    FileLook look;
    look.fileName = fileName;
    look.facts = FactsOf(fileName);
    if (!look.facts.exists) return look;
    if (look.facts.isFolder || !look.facts.isRegular) {
        // Opened as the ladders always opened a file, so that it fails the
        // same way; the ladders then report each of its statements.
        look.state = FileState::NotAFile;
        if (forRun && database) {
            look.code = database->Open(fileName, 1, kOpenExisting);
            // The second result replaces the first, so when both modes fail `code` holds that of
            // the creating mode.
            if (look.code != 0) look.code = database->Open(fileName, 1, kOpenOrCreate);
            look.opened = look.code == 0;
            if (look.opened) {
                look.state = FileState::Usable;
                look.database = database;
            }
        }
        return look;
    }
    look.state = StateOfAccess(ProbeWriteAccess(fileName));
    // A run goes no further with a file that cannot be written; a look still
    // reads its version where it can.
    if ((forRun && look.state != FileState::Usable) || !database) return look;
    // The result is held apart from `look.code` because the probe may already have refused the
    // file. Such a look keeps the probe's state and a code of 0, yet can carry an open object for
    // reading the version.
    int opened = database->Open(fileName, 1, kOpenExisting);
    look.opened = opened == 0;
    if (look.opened) look.database = database;
    if (look.state != FileState::Usable) return look;
    look.code = opened;
    if (!look.opened) {
        look.state = StateOfOpenFailure(look.code);
        return look;
    }
    WriteCheckResult check = forRun ? CheckBeforeWriting(database) : CheckWithoutWriting(database);
    look.state = StateOfCheck(check);
    // A check that passed or was skipped leaves the 0 of the successful open in place.
    if (look.state != FileState::Usable) look.code = check.code;
    return look;
}

// Call it after the look and while the object is still open, with the same `database` that the
// look used. A file of 0 bytes is marked without a query; one of 4096 bytes is marked only if the
// count comes back as 0. Any look that is not Usable, not opened or not of a regular file is left
// as it is.
void LookForData(Database* database, FileLook& look) {
    if (look.state != FileState::Usable || !look.opened || !look.facts.isRegular) return;
    bool empty = look.facts.size == 0;
    if (!empty) {
        // A query that fails says nothing either way: the ladder meets
        // whatever stands behind it.
        Rows tables = QueryRows(database, kTableCountQuery);
        empty = tables && !tables->IsEof() && tables->GetInt(0) == 0;
    }
    if (empty) look.state = FileState::Empty;
}

// Unlike LookAtFile, this uses `database` without testing it, so it must not be null.
FileLook CreateAndCheck(Database* database, const char* fileName) {
    FileLook look;
    look.fileName = fileName;
    look.code = database->Open(fileName, 1, kOpenOrCreate);
    look.opened = look.code == 0;
    if (look.opened) look.database = database;
    // Taken after the open, because facts taken earlier would describe a name that did not exist
    // yet.
    look.facts = FactsOf(fileName);
    if (!look.opened) {
        // It could not be made: most likely the folder cannot be written.
        FileState state = StateOfOpenFailure(look.code);
        // Result 14, for example, maps to NoPermission and becomes ReadOnly here, while a busy
        // file stays InUse; `code` keeps the 14 in either wording.
        look.state = state == FileState::Failed || state == FileState::NoPermission
                         ? FileState::ReadOnly
                         : state;
        return look;
    }
    WriteCheckResult check = CheckBeforeWriting(database);
    look.state = StateOfCheck(check);
    if (look.state != FileState::Usable) look.code = check.code;
    return look;
}

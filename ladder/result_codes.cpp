#include "ladder/result_codes.h"

namespace {

using namespace result_code;

// An entry names either one extended code or, with `whole` set, every code
// of its primary code that no extended entry names.
struct FailureCode {
    int code;
    bool whole;
    const char* cause;
};

const FailureCode kFailureCodes[] = {
    {kReadFailed, false, "the disk could not be read"},
    {kShortRead, false, "the disk could not be read"},
    {kWriteFailed, false, "the disk could not be written"},
    {kSyncFailed, false, "the disk could not be written"},
    {kFolderSyncFailed, false, "the disk could not be written"},
    {kTruncateFailed, false, "the disk could not be written"},
    {kStepUndone, false, "the database undid the step (a ROLLBACK clause or trigger)"},
    {kBusy, true, "the file is in use by another program"},
    {kLocked, true, "a table is locked"},
    {kNoMemory, true, "out of memory"},
    {kReadOnly, true, "the file cannot be written"},
    {kIoError, true, "a read or write of the disk failed"},
    {kDamaged, true, "the file is damaged"},
    {kFull, true, "the disk is full"},
    {kCannotOpen, true, "the file or its journal cannot be opened"},
    {kNotADatabase, true, "the file is not a database"},
};

const FailureCode* FindFailure(int result) {
    if (result <= 0) return nullptr;
    for (const FailureCode& code : kFailureCodes)
        if (!code.whole && code.code == result) return &code;
    for (const FailureCode& code : kFailureCodes)
        if (code.whole && code.code == Primary(result)) return &code;
    return nullptr;
}

}  // namespace

bool IsDatabaseFailure(int result) { return FindFailure(result) != nullptr; }

const char* FailureCause(int result) {
    const FailureCode* code = FindFailure(result);
    return code ? code->cause : "the database refused the statement";
}

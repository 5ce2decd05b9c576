#include "ladder/result_codes.h"

namespace {

using namespace result_code;

struct FailureCode {
    int primary;
    const char* cause;
};

const FailureCode kFailureCodes[] = {
    {kBusy, "the file is in use by another program"},
    {kLocked, "a table is locked"},
    {kNoMemory, "out of memory"},
    {kReadOnly, "the file cannot be written"},
    {kIoError, "a read or write of the disk failed"},
    {kDamaged, "the file is damaged"},
    {kFull, "the disk is full"},
    {kCannotOpen, "the file or its journal cannot be opened"},
    {kNotADatabase, "the file is not a database"},
};

const FailureCode* FindFailure(int result) {
    if (result <= 0) return nullptr;
    for (const FailureCode& code : kFailureCodes)
        if (code.primary == Primary(result)) return &code;
    return nullptr;
}

}  // namespace

bool IsDatabaseFailure(int result) { return FindFailure(result) != nullptr; }

const char* FailureCause(int result) {
    const FailureCode* code = FindFailure(result);
    return code ? code->cause : "the database refused the statement";
}

/*
 * Looks results up in one table that decides both whether the database itself failed and which
 * cause is named. Adding an entry therefore changes more than wording: the runner stops a database
 * on any result found here.
 */
#include "ladder/result_codes.h"

#include "text/tool_text.h"

namespace {

using namespace result_code;

// An entry names either one extended code or, with `whole` set, every code
// of its primary code that no extended entry names.
struct FailureCode {
    int code;
    bool whole;
    Msg cause;
};

const FailureCode kFailureCodes[] = {
    {kReadFailed, false, Msg::CauseReadFailed},
    {kShortRead, false, Msg::CauseReadFailed},
    {kWriteFailed, false, Msg::CauseWriteFailed},
    {kSyncFailed, false, Msg::CauseWriteFailed},
    {kFolderSyncFailed, false, Msg::CauseWriteFailed},
    {kTruncateFailed, false, Msg::CauseWriteFailed},
    {kStepUndone, false, Msg::CauseStepUndone},
    {kBusy, true, Msg::CauseBusy},
    {kLocked, true, Msg::CauseLocked},
    {kNoMemory, true, Msg::CauseNoMemory},
    {kReadOnly, true, Msg::CauseReadOnly},
    {kIoError, true, Msg::CauseIoError},
    {kDamaged, true, Msg::CauseDamaged},
    {kFull, true, Msg::CauseFull},
    {kCannotOpen, true, Msg::CauseCannotOpen},
    {kNotADatabase, true, Msg::CauseNotADatabase},
};

// Exact entries are tried before whole families, so 778 is a failed write, not a general I/O
// error, while 261 has no entry and falls back to 261 & 0xff = 5, busy.
const FailureCode* FindFailure(int result) {
    // Without this test a negative result could match by its low byte: -246 & 0xff is 10.
    if (result <= 0) return nullptr;
    for (const FailureCode& code : kFailureCodes)
        if (!code.whole && code.code == result) return &code;
    for (const FailureCode& code : kFailureCodes)
        if (code.whole && code.code == Primary(result)) return &code;
    return nullptr;
}

}  // namespace

bool IsDatabaseFailure(int result) { return FindFailure(result) != nullptr; }

std::string FailureCause(int result) {
    const FailureCode* code = FindFailure(result);
    return Say(code ? code->cause : Msg::CauseRefused);
}

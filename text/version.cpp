/*
 * Joins macros into one version literal at compile time, commit optional.
 */
#include "text/version.h"

#include "build_version.h"

const char* ToolVersion() {
#if defined(DBUPGRADE_HAS_COMMIT)
    return "dbupgrade " DBUPGRADE_VERSION " (commit " DBUPGRADE_COMMIT ")";
#else
    return "dbupgrade " DBUPGRADE_VERSION;
#endif
}

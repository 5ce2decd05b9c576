// Which build of the tool this is.
#ifndef TEXT_VERSION_H
#define TEXT_VERSION_H

// "dbupgrade 1.0.0 (commit abc1234)", or "dbupgrade 1.0.0" when the build was
// not made from a git checkout. Plain ASCII.
const char* ToolVersion();

#endif

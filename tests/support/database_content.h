// Whole-file views of a database for comparing two upgrades, and runs of the
// tool by a user who may not write the files.
#ifndef TESTS_SUPPORT_DATABASE_CONTENT_H
#define TESTS_SUPPORT_DATABASE_CONTENT_H

#include <string>
#include <vector>

#include "support/test_support.h"

// The schema and the rows of every table, one entry per schema object or row
// ("schema|type|name|sql", "row|table|value|value..."), sorted, so that two
// files compare equal when they hold the same tables and the same row sets
// whatever the order of pages and rows.
std::vector<std::string> ContentOf(const std::string& path);

// Adds a test failure naming the first few entries that only one side holds.
void ExpectSameContent(const std::vector<std::string>& actual,
                       const std::vector<std::string>& expected, const std::string& label);

// Copies velmodb.dat and NewArbitrage.dat from one folder into another.
void CopyPair(const std::string& from, const std::string& to);

// Permission bits only stop a user who is not root: as root the tool is run
// under an unprivileged user id. Empty when that works here, else the reason.
std::string WhyNoUnprivilegedRun();

// Runs the tool in `dir` as that user (or as the current, non-root user);
// `dir` must be reachable by it. Its output files go to `outputDir`.
ToolRun RunToolUnprivileged(const std::string& dir, const std::string& outputDir,
                            const std::vector<std::string>& env = {});

#endif

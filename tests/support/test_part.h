// The part of a long test's cases that this run checks.
//
// The plain build checks every case. Under the sanitizers every run of the
// tool costs several times as much, so scripts/test_sanitizers.sh sets
// DBUPGRADE_TEST_PART (a percentage) and DBUPGRADE_TEST_SEED: there a
// seeded choice of about that share of the cases serves, and a failure is
// reproduced by running again with the same two values.
#ifndef TESTS_SUPPORT_TEST_PART_H
#define TESTS_SUPPORT_TEST_PART_H

#include <cstddef>
#include <string>
#include <vector>

// The indices (ascending) of the cases out of `count` to check; `what`
// names them in the line that says which part was taken.
std::vector<std::size_t> PartOfCases(std::size_t count, const std::string& what);

// The same for a list of cases.
template <class Case>
std::vector<Case> PartOf(const std::vector<Case>& cases, const std::string& what) {
    std::vector<Case> part;
    for (std::size_t i : PartOfCases(cases.size(), what)) part.push_back(cases[i]);
    return part;
}

#endif

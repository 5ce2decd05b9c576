#include "support/test_part.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <random>

namespace {

// A whole number from the environment, or `fallback` when unset or not one.
long FromEnvironment(const char* name, long fallback) {
    const char* text = std::getenv(name);
    if (!text || !*text) return fallback;
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    return *end ? fallback : value;
}

}  // namespace

std::vector<std::size_t> PartOfCases(std::size_t count, const std::string& what) {
    std::vector<std::size_t> indices(count);
    std::iota(indices.begin(), indices.end(), 0);
    long percent = FromEnvironment("DBUPGRADE_TEST_PART", 100);
    if (percent >= 100 || count == 0) return indices;
    long seed = FromEnvironment("DBUPGRADE_TEST_SEED", 1);
    std::size_t kept = std::max<std::size_t>(1, (count * std::max(percent, 1L) + 99) / 100);
    // A generator of our own, not std::shuffle: the same seed must pick the
    // same cases with any standard library.
    std::mt19937 chance(static_cast<std::uint32_t>(seed));
    for (std::size_t i = 0; i < kept; ++i) {
        std::size_t j = i + chance() % (count - i);
        std::swap(indices[i], indices[j]);
    }
    indices.resize(kept);
    std::sort(indices.begin(), indices.end());
    std::printf("%s: %zu of %zu, a seeded part (DBUPGRADE_TEST_PART=%ld DBUPGRADE_TEST_SEED=%ld)\n",
                what.c_str(), kept, count, percent, seed);
    return indices;
}

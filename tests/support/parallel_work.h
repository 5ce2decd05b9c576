// Work on many folders at once, one item per folder, on as many threads as
// the machine has cores. Each item touches only its own files and reports
// nothing to the test framework, whose assertions are not safe from other
// threads on every platform: it leaves what it found in its own slot, and
// the caller asserts on those once every item has ended.
#ifndef TESTS_SUPPORT_PARALLEL_WORK_H
#define TESTS_SUPPORT_PARALLEL_WORK_H

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

// Calls work(i) once for every i below `count`, items taken in order from a
// shared counter by each thread as it becomes free.
template <class Work>
void ForEachAtOnce(std::size_t count, const Work& work) {
    std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    std::size_t threads = std::min(count, static_cast<std::size_t>(cores));
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> workers;
    for (std::size_t t = 0; t < threads; ++t)
        workers.emplace_back([&] {
            for (std::size_t i = next++; i < count; i = next++) work(i);
        });
    for (std::thread& worker : workers) worker.join();
}

#endif

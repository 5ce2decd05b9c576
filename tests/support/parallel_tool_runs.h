// Runs of the built tool that go on side by side: every run of dbupgrade ends
// with a fixed pause, so cases that need many runs start them all first and
// collect them afterwards. posix_spawn keeps this safe in a process that may
// have threads (no code of ours runs between fork and exec).
#ifndef TESTS_SUPPORT_PARALLEL_TOOL_RUNS_H
#define TESTS_SUPPORT_PARALLEL_TOOL_RUNS_H

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "support/test_support.h"

extern char** environ;

struct ToolJob {
    std::string dir;
    std::vector<std::string> args;
    std::vector<std::string> env;  // "NAME=value", replacing an inherited NAME
};

// Starts every job; returns each job's result, in the order given. Job i
// runs binaries[i] where given, else the build's dbupgrade (ToolBinaryFor).
inline std::vector<ToolRun> RunToolsTogether(const std::vector<ToolJob>& jobs,
                                             const std::vector<std::string>& binaries = {}) {
    std::vector<pid_t> pids;
    for (const ToolJob& job : jobs) {
        std::string binary =
            pids.size() < binaries.size() ? binaries[pids.size()] : ToolBinaryFor(job.env);
        std::vector<std::string> environment;
        for (char** entry = environ; *entry; ++entry) {
            std::string inherited = *entry;
            bool replaced = false;
            for (const std::string& extra : job.env) {
                size_t equals = extra.find('=');
                if (inherited.compare(0, equals + 1, extra, 0, equals + 1) == 0) replaced = true;
            }
            if (!replaced) environment.push_back(inherited);
        }
        environment.insert(environment.end(), job.env.begin(), job.env.end());
        std::vector<char*> envp;
        for (std::string& entry : environment) envp.push_back(&entry[0]);
        envp.push_back(nullptr);

        std::vector<std::string> arguments{binary};
        arguments.insert(arguments.end(), job.args.begin(), job.args.end());
        std::vector<char*> argv;
        for (std::string& argument : arguments) argv.push_back(&argument[0]);
        argv.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addchdir_np(&actions, job.dir.c_str());
        posix_spawn_file_actions_addopen(&actions, 1, ".tool-stdout", O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_addopen(&actions, 2, ".tool-stderr", O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        pid_t pid = -1;
        int error = posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (error != 0) {
            std::fprintf(stderr, "posix_spawn: %s\n", std::strerror(error));
            pid = -1;
        }
        pids.push_back(pid);
    }

    std::vector<ToolRun> runs(jobs.size());
    for (size_t i = 0; i < jobs.size(); ++i) {
        if (pids[i] < 0) continue;
        int status = 0;
        waitpid(pids[i], &status, 0);
        ToolRun& run = runs[i];
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::string out = jobs[i].dir + "/.tool-stdout";
        std::string err = jobs[i].dir + "/.tool-stderr";
        run.out = ReadFile(out);
        run.err = ReadFile(err);
        std::remove(out.c_str());
        std::remove(err.c_str());
    }
    return runs;
}

// Under the sanitizers every run of the tool is several times slower and
// takes far more memory.
#if defined(__SANITIZE_ADDRESS__)
const bool kUnderSanitizers = true;
#else
const bool kUnderSanitizers = false;
#endif

// Runs the jobs `batch` at a time (runs of the tool under the sanitizers
// take far more memory).
inline std::vector<ToolRun> RunToolsInBatches(const std::vector<ToolJob>& jobs, std::size_t batch) {
    std::vector<ToolRun> runs;
    for (std::size_t start = 0; start < jobs.size(); start += batch) {
        std::vector<ToolJob> some(jobs.begin() + start,
                                  jobs.begin() + std::min(jobs.size(), start + batch));
        std::vector<ToolRun> done = RunToolsTogether(some);
        runs.insert(runs.end(), done.begin(), done.end());
    }
    return runs;
}

// A folder on a memory file system where there is one: many runs of the tool
// then cost no disk syncs.
inline std::string MemoryParent() {
    if (std::filesystem::is_directory("/dev/shm")) return "/dev/shm";
    return std::filesystem::temp_directory_path().string();
}

#endif

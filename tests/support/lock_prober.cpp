#include "support/lock_prober.h"

#include <fcntl.h>
#include <poll.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>

namespace {

const int kProbeEveryMs = 20;
// The tool's end of the line that tells the prober it still runs. At the
// process's end the kernel closes descriptors lowest first, so this one goes
// before any descriptor the tool opened on a database file, and with it the
// locks held through those.
const int kLifeLine = 3;

long NowMs() {
    timespec now = {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Whether the tool's end of the line is still open, waiting up to
// `waitMs` for it to close.
bool ToolRuns(int lifeLine, int waitMs) {
    pollfd line = {lifeLine, POLLIN, 0};
    int ready = poll(&line, 1, waitMs);
    return ready == 0;
}

// Which file a name stands for now; 0 for none.
ino_t FileNamed(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

enum class Probe { Granted, Refused, NoFile };

// One try for the write lock, as a terminal starting a write would make it,
// but without waiting. On a grant the lock is kept until `whileHeld` has
// looked, so that what it sees is true of a moment the prober held it.
template <typename WhileHeld>
Probe TryWriteLock(const std::string& path, WhileHeld whileHeld) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return Probe::NoFile;
    }
    sqlite3_busy_timeout(db, 0);
    Probe probe = sqlite3_exec(db, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr) == SQLITE_OK
                      ? Probe::Granted
                      : Probe::Refused;
    if (probe == Probe::Granted) {
        whileHeld();
        sqlite3_exec(db, "ROLLBACK;", nullptr, nullptr, nullptr);
    }
    sqlite3_close(db);
    return probe;
}

// The prober's whole life, in the forked child: tries each file until the
// tool has ended, then writes one line per file to `results`. A file is held
// from the first refusal on; when the name comes to stand for another file
// (a restore renames its copy into place), that one is held once it refuses.
void ProbeUntilToolEnds(const std::string& dir, const std::vector<std::string>& files,
                        const std::string& toolErrors, const std::string& endLine, int lifeLine,
                        int results) {
    std::vector<ProbeTally> tallies(files.size());
    std::vector<long> heldSince(files.size(), -1);
    std::vector<ino_t> heldFile(files.size(), 0);
    bool running = true;
    while (running) {
        for (std::size_t i = 0; i < files.size(); ++i) {
            ProbeTally& tally = tallies[i];
            std::string path = dir + "/" + files[i];
            ino_t before = FileNamed(path);
            bool counts = false;
            Probe probe = TryWriteLock(path, [&] {
                counts =
                    before != 0 && before == heldFile[i] && FileNamed(path) == before &&
                    ToolRuns(lifeLine, 0) &&
                    (endLine.empty() || ReadFile(toolErrors).find(endLine) == std::string::npos);
            });
            ++tally.tries;
            if (probe == Probe::Refused) {
                ++tally.refused;
                if (heldSince[i] < 0) heldSince[i] = NowMs();
                heldFile[i] = before;
            } else if (probe == Probe::Granted && counts) {
                ++tally.grantedWhileHeld;
                tally.grantTimes.push_back(NowMs() - heldSince[i]);
            }
        }
        running = ToolRuns(lifeLine, kProbeEveryMs);
    }
    std::ostringstream out;
    for (const ProbeTally& tally : tallies) {
        out << tally.tries << ' ' << tally.refused << ' ' << tally.grantedWhileHeld;
        for (long at : tally.grantTimes) out << ' ' << at;
        out << '\n';
    }
    std::string text = out.str();
    const char* data = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        ssize_t wrote = write(results, data, left);
        if (wrote <= 0) break;
        data += wrote;
        left -= static_cast<std::size_t>(wrote);
    }
}

std::string ReadAll(int from) {
    std::string text;
    char buffer[4096];
    for (;;) {
        ssize_t got = read(from, buffer, sizeof buffer);
        if (got <= 0) break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    return text;
}

}  // namespace

ProbedRun RunToolUnderLockProber(const std::string& dir, const std::vector<std::string>& args,
                                 const std::vector<std::string>& files,
                                 const std::string& endLine) {
    ProbedRun probed;
    int life[2], results[2];
    if (pipe2(life, O_CLOEXEC) != 0 || pipe2(results, O_CLOEXEC) != 0) return probed;
    std::string outFile = dir + "/.probed-stdout", errFile = dir + "/.probed-stderr";

    pid_t prober = fork();
    if (prober == 0) {
        close(life[1]);
        close(results[0]);
        ProbeUntilToolEnds(dir, files, errFile, endLine, life[0], results[1]);
        _exit(0);
    }
    close(results[1]);

    pid_t tool = fork();
    if (tool == 0) {
        if (chdir(dir.c_str()) != 0) _exit(127);
        if (!std::freopen(outFile.c_str(), "wb", stdout) ||
            !std::freopen(errFile.c_str(), "wb", stderr))
            _exit(127);
        // dup2 gives the copy without close-on-exec; a pipe end that already
        // has the number keeps its flag, which is cleared by hand.
        if (life[1] == kLifeLine)
            fcntl(kLifeLine, F_SETFD, 0);
        else if (dup2(life[1], kLifeLine) != kLifeLine)
            _exit(127);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(DBUPGRADE_BINARY));
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execv(DBUPGRADE_BINARY, argv.data());
        _exit(127);
    }
    close(life[0]);
    close(life[1]);

    int status = 0;
    waitpid(tool, &status, 0);
    probed.run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    probed.run.out = ReadFile(outFile);
    probed.run.err = ReadFile(errFile);
    std::remove(outFile.c_str());
    std::remove(errFile.c_str());

    std::istringstream lines(ReadAll(results[0]));
    close(results[0]);
    waitpid(prober, &status, 0);
    for (const std::string& file : files) {
        ProbeTally tally;
        tally.file = file;
        std::string line;
        std::getline(lines, line);
        std::istringstream fields(line);
        fields >> tally.tries >> tally.refused >> tally.grantedWhileHeld;
        for (long at = 0; fields >> at;) tally.grantTimes.push_back(at);
        probed.tallies.push_back(tally);
    }
    return probed;
}

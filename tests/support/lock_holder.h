// Another program on a database file, for the tests of files in use.
#ifndef TESTS_SUPPORT_LOCK_HOLDER_H
#define TESTS_SUPPORT_LOCK_HOLDER_H

#include <poll.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

// A second program holding the write lock on a file while it lives.
class LockHolder {
public:
    LockHolder(const std::string& path, const char* take) {
        sqlite3_open(path.c_str(), &db_);
        sqlite3_exec(db_, take, nullptr, nullptr, nullptr);
    }
    ~LockHolder() {
        sqlite3_exec(db_, "ROLLBACK;", nullptr, nullptr, nullptr);
        sqlite3_close(db_);
    }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

private:
    sqlite3* db_ = nullptr;
};

// Another program in a child process that reaches for a file when told:
// it runs `take` (waiting as long as it takes for the lock), says that it
// holds the file, and lets go when told. The test so decides the moment the
// other program asks, and learns the moment it got the file.
class OtherProgram {
public:
    OtherProgram(const std::string& path, const char* take) {
        int ends[2] = {-1, -1};
        if (socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(ends[0]);
            Child(path, take, ends[1]);
        }
        close(ends[1]);
        if (pid_ > 0)
            test_ = ends[0];
        else
            close(ends[0]);
    }
    ~OtherProgram() { Finish(); }
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    bool started() const { return pid_ > 0; }

    // It asks for the file now.
    void Ask() { Tell('a'); }

    // Whether it holds the file, waiting up to `waitMs` for it to say so (0:
    // only a look). False too when it could not take the file at all.
    bool Holds(int waitMs) {
        if (!holds_ && test_ >= 0) {
            pollfd ready = {test_, POLLIN, 0};
            char said = 0;
            if (poll(&ready, 1, waitMs) == 1 && recv(test_, &said, 1, 0) == 1) holds_ = said == 'h';
        }
        return holds_;
    }

    // Lets go of the file (or stops asking) and ends. Its exit status: 0 once
    // it held the file and let go; 1 when it was never told to ask; 2 when
    // the file did not open, 3 when it could not take it.
    int Finish() {
        if (pid_ <= 0) return exitStatus_;
        Tell('g');
        close(test_);
        test_ = -1;
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return exitStatus_;
    }

private:
    // MSG_NOSIGNAL: a child that has ended must not end the test with SIGPIPE.
    void Tell(char what) {
        if (test_ >= 0) send(test_, &what, 1, MSG_NOSIGNAL);
    }

    [[noreturn]] static void Child(const std::string& path, const char* take, int test) {
        char told = 0;
        if (recv(test, &told, 1, 0) != 1 || told != 'a') _exit(1);
        sqlite3* db = nullptr;
        if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) _exit(2);
        sqlite3_busy_timeout(db, 120000);
        if (sqlite3_exec(db, take, nullptr, nullptr, nullptr) != SQLITE_OK) _exit(3);
        char holds = 'h';
        send(test, &holds, 1, MSG_NOSIGNAL);
        recv(test, &told, 1, 0);
        sqlite3_exec(db, "ROLLBACK;", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        _exit(0);
    }

    pid_t pid_ = -1;
    int test_ = -1;
    bool holds_ = false;
    int exitStatus_ = -1;
};

#endif

// Another program on a database file, for the tests of files in use.
#ifndef TESTS_SUPPORT_LOCK_HOLDER_H
#define TESTS_SUPPORT_LOCK_HOLDER_H

#include <sqlite3.h>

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

#endif

// hold_file MODE FILE FLAG: holds FILE as another program (the terminal)
// would, for the Windows check, until FLAG is removed; FLAG is made once the
// file is held. MODE:
//   deny   opened for reading and writing, shared with nobody
//   read   opened for reading, shared for reading only
//   lock   an SQLite connection holding an exclusive transaction on it
#include <sqlite3.h>
#include <windows.h>

#include <cstdio>
#include <cstring>

namespace {

bool Exists(const char* path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

void WaitForFlagToGo(const char* flag) {
    std::FILE* made = std::fopen(flag, "wb");
    if (made) std::fclose(made);
    // Two minutes at most, so that a check that failed half way leaves no
    // holder behind.
    for (int i = 0; i < 2400 && Exists(flag); ++i) Sleep(50);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: hold_file deny|read|lock FILE FLAG\n");
        return 2;
    }
    const char* mode = argv[1];
    const char* path = argv[2];
    if (std::strcmp(mode, "lock") == 0) {
        sqlite3* db = nullptr;
        if (sqlite3_open(path, &db) != SQLITE_OK ||
            sqlite3_exec(db, "BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "hold_file: cannot lock %s\n", path);
            return 1;
        }
        WaitForFlagToGo(argv[3]);
        sqlite3_exec(db, "ROLLBACK;", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        return 0;
    }
    bool deny = std::strcmp(mode, "deny") == 0;
    HANDLE file = CreateFileA(path, deny ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ,
                              deny ? 0 : FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "hold_file: cannot open %s (error %lu)\n", path, GetLastError());
        return 1;
    }
    WaitForFlagToGo(argv[3]);
    CloseHandle(file);
    return 0;
}

// A Database double that records every statement and rejects chosen ones.
#ifndef TESTS_SUPPORT_RECORDING_DATABASE_H
#define TESTS_SUPPORT_RECORDING_DATABASE_H

#include <string>
#include <vector>

#include "db/velmodb.h"

class RecordingDatabase final : public Database {
public:
    explicit RecordingDatabase(bool rejectAll) : rejectAll_(rejectAll) {}
    int Open(const char*, int, int) override { return rejectAll_ ? 1 : 0; }
    int Reserved0() override { return -1; }
    int Reserved1() override { return -1; }
    int Execute(const char* sql) override {
        executed.emplace_back(sql);
        return rejectAll_ ? 1 : 0;
    }
    int Query(const char* sql, RecordSet** out) override {
        queried.emplace_back(sql);
        *out = nullptr;
        return 1;
    }
    int Reserved2() override { return -1; }
    int Reserved3() override { return -1; }
    int Reserved4() override { return -1; }
    int Reserved5() override { return -1; }
    void Close() override {}

    std::vector<std::string> executed;
    std::vector<std::string> queried;

private:
    bool rejectAll_;
};

#endif

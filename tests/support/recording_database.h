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

// Passes every call on to a real database object and keeps the statements:
// `executed` and `queried` apart, and `sent` interleaved in the order sent,
// "E " before an executed statement and "Q " before a query.
class RecordingProxy final : public Database {
public:
    explicit RecordingProxy(Database* inner) : inner_(inner) {}
    int Open(const char* path, int flags, int mode) override {
        return inner_->Open(path, flags, mode);
    }
    int Reserved0() override { return inner_->Reserved0(); }
    int Reserved1() override { return inner_->Reserved1(); }
    int Execute(const char* sql) override {
        executed.emplace_back(sql);
        sent.push_back(std::string("E ") + sql);
        return inner_->Execute(sql);
    }
    int Query(const char* sql, RecordSet** out) override {
        queried.emplace_back(sql);
        sent.push_back(std::string("Q ") + sql);
        return inner_->Query(sql, out);
    }
    int Reserved2() override { return inner_->Reserved2(); }
    int Reserved3() override { return inner_->Reserved3(); }
    int Reserved4() override { return inner_->Reserved4(); }
    int Reserved5() override { return inner_->Reserved5(); }
    void Close() override { inner_->Close(); }

    std::vector<std::string> executed;
    std::vector<std::string> queried;
    std::vector<std::string> sent;

private:
    Database* inner_;
};

#endif

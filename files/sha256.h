// SHA-256 (FIPS 180-4), to tell a copy of a database file from any other
// bytes: the restore point records each file's digest and checks it before
// the copy is trusted.
#ifndef FILES_SHA256_H
#define FILES_SHA256_H

#include <cstddef>
#include <cstdint>
#include <string>

class Sha256 {
public:
    Sha256();
    void Add(const void* data, std::size_t size);
    // The digest as 64 lowercase hex digits; the object is spent afterwards.
    std::string HexDigest();

private:
    void Block(const std::uint8_t* block);

    std::uint32_t state_[8];
    std::uint8_t pending_[64];
    std::size_t pendingSize_ = 0;
    std::uint64_t totalBytes_ = 0;
};

#endif

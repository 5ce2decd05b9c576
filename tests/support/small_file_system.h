// A tmpfs of a chosen size, for the tests of the free-space checks.
#ifndef TESTS_SUPPORT_SMALL_FILE_SYSTEM_H
#define TESTS_SUPPORT_SMALL_FILE_SYSTEM_H

#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "support/test_support.h"

// A tmpfs of a chosen size, mounted for the test's life where this process
// may mount one.
class SmallFileSystem {
public:
    explicit SmallFileSystem(long long bytes) {
        long long kilobytes = (bytes + 4095) / 4096 * 4;
        std::string options = "size=" + std::to_string(kilobytes) + "k";
        if (mount("tmpfs", dir_.path().c_str(), "tmpfs", 0, options.c_str()) == 0)
            mounted_ = true;
        else
            why_ = std::string("cannot mount a tmpfs here: ") + std::strerror(errno);
    }
    ~SmallFileSystem() {
        if (mounted_) umount(dir_.path().c_str());
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;
    const std::string& WhyNot() const { return why_; }
    const ScratchDir& Dir() const { return dir_; }

private:
    ScratchDir dir_;
    bool mounted_ = false;
    std::string why_;
};

#endif

#pragma once
// A real write error half-way through a write, for the tests of everything that writes files:
// while a FileSizeLimit lives, the process may write no file beyond `bytes` bytes (the system
// refuses the rest with EFBIG, as a full disk refuses it with ENOSPC). The signal that would end
// the process instead is ignored meanwhile.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

namespace CoreTest {

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) : previousHandler_(std::signal(SIGXFSZ, SIG_IGN)) {
        getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit limited = previous_;
        limited.rlim_cur = bytes;
        EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit previous_{};
    void (*previousHandler_)(int);
};

}  // namespace CoreTest

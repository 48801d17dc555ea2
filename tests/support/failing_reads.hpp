#pragma once
// A list file reader whose reads fail part way, as a bad sector or a
// failing network folder makes them.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>

#include "lists/list_file.hpp"

namespace orvanta::test {

// Reads as the system does up to byte `at`, then fails with `error`.
class ReadsFailingAt : public ReadFileOps {
public:
    ReadsFailingAt(std::size_t at, int error) : at_(at), error_(error) {}
    ssize_t read(int fd, void* data, std::size_t size) const override {
        if (done_ >= at_) {
            errno = error_;
            return -1;
        }
        const ssize_t n = ::read(fd, data, std::min(size, at_ - done_));
        if (n > 0) done_ += static_cast<std::size_t>(n);
        return n;
    }

private:
    std::size_t at_;
    int error_;
    mutable std::size_t done_ = 0;
};

}  // namespace orvanta::test

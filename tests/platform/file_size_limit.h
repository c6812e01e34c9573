// A full disk for the tests: while one of these lives, no file of the process
// grows beyond the given size. A write past it fails with EFBIG, as one on a
// full disk fails with ENOSPC (SIGXFSZ, which would end the process, is
// ignored meanwhile). Works without privileges and without a file system of
// its own.
#pragma once
#include <sys/resource.h>

#include <csignal>

class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &kept_);
    previous_ = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = kept_;
    small.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &small);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &kept_);
    std::signal(SIGXFSZ, previous_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  struct rlimit kept_ {};
  void (*previous_)(int) = nullptr;
};

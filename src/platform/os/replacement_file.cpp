#include "platform/os/replacement_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "platform/os/file_system.h"

namespace {

// The file a path names after its symbolic links (a missing file is named by
// the path that would create it). 0 with errno set for a loop of links.
int FollowLinks(const std::string& path, std::string& out) {
  out = path;
  for (int hop = 0; hop < 40; ++hop) {
    struct stat st;
    if (::lstat(out.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return 1;
    char buffer[PATH_MAX];
    const ssize_t n = ::readlink(out.c_str(), buffer, sizeof buffer);
    if (n < 0) return 0;
    if (n == static_cast<ssize_t>(sizeof buffer)) {
      errno = ENAMETOOLONG;
      return 0;
    }
    std::string link(buffer, static_cast<size_t>(n));
    if (link.empty() || link[0] != '/') {
      const size_t slash = out.rfind('/');
      link = (slash == std::string::npos ? std::string() : out.substr(0, slash + 1)) + link;
    }
    out = link;
  }
  errno = ELOOP;
  return 0;
}

// The bytes of the file at path appended to fd.
bool CopyInto(const std::string& path, int fd) {
  const int from = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (from < 0) return false;
  char chunk[65536];
  bool ok = true;
  for (;;) {
    const ssize_t got = ::read(from, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      ok = got == 0;
      break;
    }
    for (ssize_t done = 0; ok && done < got;) {
      const ssize_t put = ::write(fd, chunk + done, static_cast<size_t>(got - done));
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) ok = false;
      else done += put;
    }
    if (!ok) break;
  }
  const int error = errno;
  ::close(from);
  errno = error;
  return ok;
}

}  // namespace

int ReplacementFile::Open(const std::string& target, int append) {
  Discard();
  std::string path;
  if (target.empty()) {
    errno = ENOENT;
    return 0;
  }
  if (!FollowLinks(target, path)) return 0;
  struct stat st;
  const bool exists = ::stat(path.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) {
    errno = EISDIR;
    return 0;
  }
  if (exists && !S_ISREG(st.st_mode)) {
    // Nothing may be renamed over a device or a pipe: it takes the text itself.
    stream_ = std::fopen(path.c_str(), append ? "ae" : "we");
    if (stream_) target_ = path;
    return stream_ ? 1 : 0;
  }
  // A file the user protected stays as it is, though renaming over it would work.
  if (IsProtectedFile(path)) {
    errno = EACCES;
    return 0;
  }
  std::string temporary;
  const int fd = CreateSiblingFile(path, temporary);
  if (fd < 0) return 0;
  if ((append && exists && !CopyInto(path, fd)) || (stream_ = fdopen(fd, "w")) == nullptr) {
    const int error = errno;
    ::close(fd);
    ::unlink(temporary.c_str());
    errno = error;
    return 0;
  }
  target_ = path;
  temporary_ = temporary;
  keptMode_ = exists ? static_cast<int>(st.st_mode & 07777) : -1;
  return 1;
}

int ReplacementFile::Commit() {
  if (stream_ == nullptr) {
    errno = EBADF;
    return 0;
  }
  std::FILE* stream = stream_;
  stream_ = nullptr;
  int error = 0;
  errno = 0;
  if (std::fflush(stream) != 0 || std::ferror(stream)) error = errno != 0 ? errno : EIO;
  const bool replacing = !temporary_.empty();
  if (error == 0 && replacing && ::fsync(fileno(stream)) != 0) error = errno;
  if (error == 0 && keptMode_ >= 0) ::fchmod(fileno(stream), static_cast<mode_t>(keptMode_));
  // The temporary's lock (the mark that it is still written) lasts until it
  // has its place: a copy of the descriptor holds it past the close.
  const int holder = replacing ? ::fcntl(fileno(stream), F_DUPFD_CLOEXEC, 0) : -1;
  if (std::fclose(stream) != 0 && error == 0) error = errno;
  if (error == 0 && replacing && std::rename(temporary_.c_str(), target_.c_str()) != 0) error = errno;
  if (error != 0 && replacing) ::unlink(temporary_.c_str());
  if (holder >= 0) ::close(holder);
  target_.clear();
  temporary_.clear();
  keptMode_ = -1;
  errno = error;
  return error == 0 ? 1 : 0;
}

void ReplacementFile::Discard() {
  const int error = errno;  // callers still read why their write failed
  if (stream_ != nullptr) std::fclose(stream_);
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  errno = error;
  stream_ = nullptr;
  target_.clear();
  temporary_.clear();
  keptMode_ = -1;
}

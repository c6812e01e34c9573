#include "platform/os/replacement_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>

#include "platform/os/file_system.h"

namespace {

InPlaceWriteNotice gInPlaceNotice = nullptr;

// The stream's writes go straight to the descriptor; the first one that fails
// is remembered, so that the cause reaches Commit whatever else set errno since.
ssize_t SinkWrite(void* cookie, const char* buffer, size_t size) {
  auto& sink = *static_cast<ReplacementFile::Sink*>(cookie);
  if (sink.dropping) return static_cast<ssize_t>(size);
  if (sink.error != 0) {
    errno = sink.error;
    return 0;
  }
  size_t done = 0;
  while (done < size) {
    const ssize_t put = ::write(sink.fd, buffer + done, size - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      sink.error = put < 0 ? errno : EIO;
      errno = sink.error;
      break;
    }
    done += static_cast<size_t>(put);
    sink.reached = true;
  }
  return static_cast<ssize_t>(done);
}

int SinkSeek(void* cookie, off64_t* offset, int whence) {
  const off_t at = ::lseek(static_cast<ReplacementFile::Sink*>(cookie)->fd, *offset, whence);
  if (at < 0) return -1;
  *offset = at;
  return 0;
}

int SinkClose(void*) { return 0; }  // the descriptor outlives the stream: it holds the lock

std::FILE* StreamOver(ReplacementFile::Sink& sink) {
  std::FILE* stream = fopencookie(&sink, "w", cookie_io_functions_t{nullptr, SinkWrite, SinkSeek, SinkClose});
  if (stream) std::setvbuf(stream, nullptr, _IOFBF, 1 << 16);
  return stream;
}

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

void SetInPlaceWriteNotice(InPlaceWriteNotice notice) { gInPlaceNotice = notice; }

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
  // Nothing may be renamed over a device or a pipe: it takes the text itself.
  if (exists && !S_ISREG(st.st_mode)) return OpenInPlace(path, append, false);
  // A file the user protected stays as it is, though renaming over it would work.
  if (IsProtectedFile(path)) {
    errno = EACCES;
    return 0;
  }
  std::string temporary;
  const int fd = CreateSiblingFile(path, temporary);
  if (fd < 0) {
    const int error = errno;
    // A folder that takes no new file around a file the user may write: the
    // file is written as it always was, in place, and that is said.
    if (exists && (error == EACCES || error == EPERM) && ::access(path.c_str(), W_OK) == 0 &&
        OpenInPlace(path, append, true)) {
      if (gInPlaceNotice) gInPlaceNotice(path);
      return 1;
    }
    errno = error;
    return 0;
  }
  sink_ = Sink{};
  sink_.fd = fd;
  if ((append && exists && !CopyInto(path, fd)) || (stream_ = StreamOver(sink_)) == nullptr) {
    const int error = errno;
    ::close(fd);
    ::unlink(temporary.c_str());
    sink_ = Sink{};
    errno = error;
    return 0;
  }
  target_ = path;
  temporary_ = temporary;
  keptMode_ = exists ? static_cast<int>(st.st_mode & 07777) : -1;
  return 1;
}

int ReplacementFile::OpenInPlace(const std::string& path, int append, bool regular) {
  const int flags = O_WRONLY | O_NOCTTY | O_CLOEXEC | (append ? O_APPEND : 0) | (regular ? 0 : O_CREAT | O_TRUNC);
  const int fd = ::open(path.c_str(), flags, 0666);
  if (fd < 0) return 0;
  sink_ = Sink{};
  sink_.fd = fd;
  if ((stream_ = StreamOver(sink_)) == nullptr) {
    const int error = errno;
    ::close(fd);
    sink_ = Sink{};
    errno = error;
    return 0;
  }
  target_ = path;
  // A regular file keeps its old bytes until the new version is whole, then
  // loses what lies beyond it.
  truncateAtEnd_ = regular && !append;
  inPlaceFile_ = regular;
  return 1;
}

int ReplacementFile::Commit() {
  if (stream_ == nullptr) {
    errno = EBADF;
    return 0;
  }
  int error = 0;
  errno = 0;
  if (std::fflush(stream_) != 0 || std::ferror(stream_)) error = sink_.error != 0 ? sink_.error : errno != 0 ? errno : EIO;
  std::fclose(stream_);
  stream_ = nullptr;
  const int fd = sink_.fd;
  const bool replacing = !temporary_.empty();
  if (error == 0 && truncateAtEnd_) {
    const off_t end = ::lseek(fd, 0, SEEK_CUR);
    if (end < 0 || ::ftruncate(fd, end) != 0) error = errno;
  }
  if (error == 0 && (replacing || inPlaceFile_) && ::fsync(fd) != 0) error = errno;
  if (error == 0 && keptMode_ >= 0) ::fchmod(fd, static_cast<mode_t>(keptMode_));
  // The descriptor, and with it the temporary's lock (the mark that it is
  // still written), lasts until the file has its place.
  if (error == 0 && replacing && std::rename(temporary_.c_str(), target_.c_str()) != 0) error = errno;
  Close(error != 0);
  errno = error;
  return error == 0 ? 1 : 0;
}

void ReplacementFile::Discard() {
  const int error = errno;  // callers still read why their write failed
  if (stream_ != nullptr) {
    sink_.dropping = true;
    std::fclose(stream_);
    stream_ = nullptr;
  }
  Close(true);
  errno = error;
}

void ReplacementFile::Close(bool failed) {
  if (failed && !temporary_.empty()) ::unlink(temporary_.c_str());
  if (failed && inPlaceFile_ && sink_.reached && ::ftruncate(sink_.fd, 0) != 0) {
    // Nothing more can be done for it: the failure is reported already.
  }
  if (sink_.fd >= 0) ::close(sink_.fd);
  sink_ = Sink{};
  target_.clear();
  temporary_.clear();
  keptMode_ = -1;
  truncateAtEnd_ = false;
  inPlaceFile_ = false;
}

#include "platform/os/file_system.h"

#include "platform/os/text_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <vector>

int GetFileInfo(const std::string& path, FileInfo& info) {
  info = FileInfo{};
  struct stat st;
  if (path.empty() || stat(path.c_str(), &st) != 0) return 0;
  info.exists = 1;
  info.isDirectory = S_ISDIR(st.st_mode) ? 1 : 0;
  info.readOnly = access(path.c_str(), W_OK) != 0 ? 1 : 0;
  info.size = static_cast<uint64_t>(st.st_size);
  info.lastWriteTime = static_cast<FileTime>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return 1;
}

int FileExists(const std::string& path) {
  FileInfo info;
  return GetFileInfo(path, info);
}

int IsDirectory(const std::string& path) {
  FileInfo info;
  return GetFileInfo(path, info) && info.isDirectory;
}

int GetLastWriteTime(const std::string& path, FileTime& time) {
  FileInfo info;
  int found = GetFileInfo(path, info);
  time = info.lastWriteTime;
  return found;
}

const std::string& GetProgramDirectory() {
  static const std::string directory = [] {
    std::vector<char> buffer(4096);
    ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    std::string exe = n > 0 ? std::string(buffer.data(), n) : std::string();
    std::string::size_type slash = exe.rfind('/');
    return slash == std::string::npos ? GetCurrentFolder() : exe.substr(0, slash + 1);
  }();
  return directory;
}

std::string GetCurrentFolder() {
  std::vector<char> buffer(4096);
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) return "./";
    buffer.resize(buffer.size() * 2);
  }
  std::string folder(buffer.data());
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

std::string GetFullPath(const std::string& path) {
  std::string whole = (!path.empty() && path[0] == '/') ? path : GetCurrentFolder() + path;
  std::vector<std::string> parts;
  std::string::size_type i = 0;
  while (i <= whole.size()) {
    std::string::size_type j = whole.find('/', i);
    if (j == std::string::npos) j = whole.size();
    std::string part = whole.substr(i, j - i);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    i = j + 1;
  }
  std::string out;
  for (const std::string& part : parts) out += "/" + part;
  if (out.empty()) out = "/";
  // A trailing separator names a folder; keep it so callers can tell.
  if (whole.size() > 1 && whole.back() == '/' && out != "/") out += '/';
  return out;
}

std::string GetRealPath(const std::string& path) {
  if (path.empty()) return std::string();
  char* real = realpath(path.c_str(), nullptr);
  if (!real) return std::string();
  std::string out(real);
  std::free(real);
  return out;
}

int FindFileCaseInsensitive(const std::string& path, std::string& out) {
  if (path.empty()) return 0;
  if (FileExists(path)) {
    out = path;
    return 1;
  }
  std::string::size_type slash = path.rfind('/');
  std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.empty()) return 0;
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return 0;
  std::string found;
  while (struct dirent* entry = readdir(dir)) {
    if (AsciiEqualNoCase(entry->d_name, name)) {
      found = entry->d_name;
      break;
    }
  }
  closedir(dir);
  if (found.empty()) return 0;
  out = folder + found;
  return 1;
}

int CreateFolder(const std::string& path) {
  if (path.empty()) return 0;
  if (mkdir(path.c_str(), 0777) == 0) return 1;
  return errno == EEXIST && IsDirectory(path);
}

int DeleteFile(const std::string& path) { return unlink(path.c_str()) == 0 ? 1 : 0; }

namespace {

// The process id of a sibling file's name (base + pid + "." + n), or 0.
pid_t SiblingOwner(const std::string& name, const std::string& base) {
  if (name.compare(0, base.size(), base) != 0) return 0;
  size_t k = base.size();
  long long pid = 0;
  while (k < name.size() && name[k] >= '0' && name[k] <= '9' && pid < INT_MAX) pid = pid * 10 + (name[k++] - '0');
  if (k == base.size() || k >= name.size() || name[k] != '.' || k + 1 == name.size() || pid > INT_MAX) return 0;
  for (size_t d = k + 1; d < name.size(); ++d)
    if (name[d] < '0' || name[d] > '9') return 0;
  return static_cast<pid_t>(pid);
}

// Whether a sibling file whose process id names no process here is still
// being written: its writer holds a lock on it for as long as it writes, which
// is seen where the process id is not (a writer in another PID namespace, as
// a container on the same job folder, or on another host of a shared folder).
// true when it may go: no one holds the lock, or the file system keeps none
// (then the process id is all there is to go by). A file that cannot be
// opened to ask stays.
bool NoWriterHolds(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0 && errno == EACCES) fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return errno == ELOOP;  // a link: removing it removes no one's text
  const bool held = flock(fd, LOCK_EX | LOCK_NB) != 0 && (errno == EWOULDBLOCK || errno == EBADF || errno == EINTR);
  ::close(fd);
  return !held;
}

// The sibling files in folder of processes that no longer run: of the target
// whose name ends in base ("name.~"), or of any target when base is empty.
void RemoveStaleSiblingsIn(const std::string& folder, const std::string& base) {
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return;
  std::vector<std::string> stale;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    const size_t mark = base.empty() ? name.rfind(".~") : std::string::npos;
    if (base.empty() && (mark == std::string::npos || mark == 0)) continue;
    const pid_t owner = SiblingOwner(name, base.empty() ? name.substr(0, mark + 2) : base);
    if (owner > 0 && owner != getpid() && kill(owner, 0) != 0 && errno == ESRCH) stale.push_back(name);
  }
  closedir(dir);
  for (const std::string& name : stale) {
    const std::string path = folder + "/" + name;
    if (NoWriterHolds(path)) unlink(path.c_str());
  }
}

// A new sibling file is locked at once, before any text goes in; one that a
// clean-up elsewhere removed in the moment between is given up for another.
bool LockedInPlace(int fd, const std::string& path) {
  if (flock(fd, LOCK_EX | LOCK_NB) != 0 && errno != ENOLCK && errno != EOPNOTSUPP && errno != EINVAL) return false;
  struct stat opened, named;
  return fstat(fd, &opened) == 0 && ::stat(path.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
         opened.st_ino == named.st_ino;
}

// The name part of a sibling file: the target's name, cut where a long one
// would leave no room in NAME_MAX bytes for ".~", a process id and a counter
// of up to ten digits each. The cut falls between two UTF-8 characters.
std::string SiblingBase(const std::string& path) {
  constexpr size_t kNameBudget = NAME_MAX - 2 - 10 - 1 - 10;
  const size_t slash = path.rfind('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.size() > kNameBudget) {
    size_t cut = kNameBudget;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    name.resize(cut);
  }
  return name + ".~";
}

void RemoveStaleSiblings(const std::string& path) { RemoveStaleSiblingsIn(FolderOf(path), SiblingBase(path)); }

}  // namespace

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
}

void RemoveStaleSiblingFiles(const std::string& folder) { RemoveStaleSiblingsIn(folder.empty() ? "." : folder, ""); }

int CreateSiblingFile(const std::string& path, std::string& tempPath) {
  RemoveStaleSiblings(path);
  static std::atomic<unsigned> counter{0};
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  for (int attempt = 0; attempt < 100; ++attempt) {
    tempPath = folder + SiblingBase(path) + std::to_string(getpid()) + "." + std::to_string(++counter);
    const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return fd;
    if (fd < 0) continue;
    if (LockedInPlace(fd, tempPath)) return fd;
    ::close(fd);
  }
  errno = EEXIST;
  return -1;
}

int IsProtectedFile(const std::string& path) {
  return ::access(path.c_str(), F_OK) == 0 && ::access(path.c_str(), W_OK) != 0 ? 1 : 0;
}

int MoveFile(const std::string& from, const std::string& to) {
  return std::rename(from.c_str(), to.c_str()) == 0 ? 1 : 0;
}

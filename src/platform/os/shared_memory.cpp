#include "platform/os/shared_memory.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr off_t kUserLockByte = 0;
constexpr off_t kGuardLockByte = 1;

int LockByte(int fd, off_t byte, short type, bool wait) {
  struct flock lk = {};
  lk.l_type = type;
  lk.l_whence = SEEK_SET;
  lk.l_start = byte;
  lk.l_len = 1;
  for (;;) {
    if (fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &lk) == 0) return 1;
    if (errno != EINTR) return 0;
  }
}

void UnlockByte(int fd, off_t byte) { LockByte(fd, byte, F_UNLCK, false); }

}  // namespace

std::string SharedMemoryObjectName(const std::string& name) {
  std::string out = "/";
  for (unsigned char c : name) {
    bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                c == '_' || c == '-';
    out += keep ? static_cast<char>(c) : '_';
  }
  return out;
}

int OpenSharedMemory(const std::string& name, size_t size, SharedMemory* out) {
  if (out == nullptr || size == 0) return 0;
  *out = SharedMemory{};
  const std::string objectName = SharedMemoryObjectName(name);
  int fd = -1;
  bool created = false;
  // A closing last user may unlink the name between our open and our guard lock;
  // then we hold a dead object and must open the name afresh.
  for (int attempt = 0; attempt < 100; ++attempt) {
    created = false;
    fd = shm_open(objectName.c_str(), O_RDWR, 0);
    if (fd < 0 && errno == ENOENT) {
      fd = shm_open(objectName.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
      created = fd >= 0;
      if (fd < 0 && errno == EEXIST) continue;
    }
    if (fd < 0) return 0;
    if (!LockByte(fd, kGuardLockByte, F_WRLCK, true)) {
      close(fd);
      return 0;
    }
    struct stat st = {};
    if (fstat(fd, &st) != 0) {
      close(fd);
      return 0;
    }
    if (st.st_nlink > 0) break;
    close(fd);
    fd = -1;
  }
  if (fd < 0) return 0;

  struct stat st = {};
  bool ok = fstat(fd, &st) == 0;
  // Never map beyond the end of the object: a short object is grown, never shrunk.
  if (ok && static_cast<unsigned long long>(st.st_size) < size)
    ok = ftruncate(fd, static_cast<off_t>(size)) == 0;
  if (ok) ok = LockByte(fd, kUserLockByte, F_RDLCK, false);
  void* data = MAP_FAILED;
  if (ok) data = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (data == MAP_FAILED) {
    // Closing the descriptor drops our locks. An object we made for nothing goes
    // again, unless someone opened it meanwhile; one that was there stays.
    if (created && LockByte(fd, kUserLockByte, F_WRLCK, false)) shm_unlink(objectName.c_str());
    close(fd);
    return 0;
  }
  UnlockByte(fd, kGuardLockByte);
  out->data = data;
  out->size = size;
  out->fd = fd;
  out->objectName = objectName;
  return 1;
}

void CloseSharedMemory(SharedMemory* mem) {
  if (mem == nullptr || mem->fd < 0) {
    if (mem != nullptr) *mem = SharedMemory{};
    return;
  }
  if (mem->data != nullptr) munmap(mem->data, mem->size);
  if (LockByte(mem->fd, kGuardLockByte, F_WRLCK, true)) {
    struct stat st = {};
    bool linked = fstat(mem->fd, &st) == 0 && st.st_nlink > 0;
    // Turning our shared user lock into an exclusive one succeeds only when no other
    // user holds the object.
    if (linked && LockByte(mem->fd, kUserLockByte, F_WRLCK, false))
      shm_unlink(mem->objectName.c_str());
  }
  close(mem->fd);
  *mem = SharedMemory{};
}

int SharedMemoryExists(const std::string& name) {
  int fd = shm_open(SharedMemoryObjectName(name).c_str(), O_RDONLY, 0);
  if (fd < 0) return 0;
  close(fd);
  return 1;
}

// Named shared memory that other processes can open by name while we run.
//
// An object is a POSIX shared-memory object named "/" + the given name, with every
// character other than a letter, a digit, "_" or "-" turned into "_". The bytes of
// the object are the caller's data from offset 0, so partner programs see exactly
// the layout the caller writes; the bookkeeping lives in file locks, not in the object:
//   - every user holds a shared lock on byte 0 of the object for as long as it has it
//     open; a closing user that can turn it into an exclusive lock is the last one and
//     unlinks the name. Locks are per open, so two opens in one process count twice,
//     and the kernel drops the locks of a process that dies, so a crash never leaves a
//     user count that is too high.
//   - byte 1 is held exclusively around opening (size check, growth) and closing (the
//     last-user test and unlink), so a user never grows an object another is about to
//     unlink, and two users never shrink each other's growth.
// A partner program that wants the object kept while it runs takes the same shared
// lock on byte 0 (open file description locks, F_OFD_SETLK).
#pragma once
#include <cstddef>
#include <string>

struct SharedMemory {
  void* data = nullptr;   // the mapped bytes, nullptr while closed
  size_t size = 0;        // bytes mapped (what the caller asked for)
  int fd = -1;
  std::string objectName; // "/" + the cleaned name
};

// "/" + name with every character outside [A-Za-z0-9_-] replaced by "_".
std::string SharedMemoryObjectName(const std::string& name);

// Opens (creating when missing) the object of that name and maps size bytes of it
// read-write. An existing object smaller than size is grown (new bytes are zero);
// a larger one is used as it is. Returns 1 on success, 0 on failure (out stays closed).
int OpenSharedMemory(const std::string& name, size_t size, SharedMemory* out);

// Unmaps and closes; the last user also removes the name. Safe on a closed record.
void CloseSharedMemory(SharedMemory* mem);

// Test hook: 1 when an object of that name exists now.
int SharedMemoryExists(const std::string& name);

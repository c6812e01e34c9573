#include "platform/os/processes.h"

#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <thread>

extern char** environ;

namespace {
std::atomic<int> gRecording{0};
std::mutex gRecordedMutex;
std::vector<std::vector<std::string>> gRecorded;
}  // namespace

int StartProgram(const std::vector<std::string>& argv) {
  if (argv.empty() || argv[0].empty()) return 0;
  if (gRecording.load()) {
    std::lock_guard<std::mutex> lock(gRecordedMutex);
    gRecorded.push_back(argv);
    return 1;
  }
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  // The child starts its own process group, so a key press in our terminal does not reach it.
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attr, 0);
  // Only the standard streams go to the child, whatever else is open here.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, args[0], &actions, &attr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  if (rc != 0) return 0;
  // Nobody waits for the programs we start; reap each one so it leaves no zombie.
  std::thread([pid] {
    int status;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return 1;
}

int OpenWithAssociatedProgram(const std::string& path) {
  if (path.empty()) return 0;
  return StartProgram({"xdg-open", path});
}

void SetLaunchRecording(int on) { gRecording.store(on ? 1 : 0); }
int IsLaunchRecording() { return gRecording.load(); }

std::vector<std::vector<std::string>> RecordedLaunches() {
  std::lock_guard<std::mutex> lock(gRecordedMutex);
  return gRecorded;
}

void ResetRecordedLaunches() {
  std::lock_guard<std::mutex> lock(gRecordedMutex);
  gRecorded.clear();
}

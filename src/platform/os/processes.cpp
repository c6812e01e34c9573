#include "platform/os/processes.h"

#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <cerrno>
#include <mutex>
#include <thread>

extern char** environ;

namespace {
std::atomic<int> gRecording{0};
std::mutex gRecordedMutex;
std::vector<std::vector<std::string>> gRecorded;
}  // namespace

namespace {
// Nobody waits for the programs we start; each one is reaped so it leaves no zombie.
void ReapLater(pid_t pid) {
  std::thread([pid] {
    int status;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
}

// Starts argv; 0 when it could not be (or was only recorded: recorded is then 1).
pid_t Spawn(const std::vector<std::string>& argv, bool* recorded) {
  *recorded = false;
  if (argv.empty() || argv[0].empty()) return 0;
  if (gRecording.load()) {
    std::lock_guard<std::mutex> lock(gRecordedMutex);
    gRecorded.push_back(argv);
    *recorded = true;
    return 0;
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
  return rc == 0 ? pid : 0;
}
}  // namespace

int StartProgram(const std::vector<std::string>& argv) {
  bool recorded = false;
  const pid_t pid = Spawn(argv, &recorded);
  if (recorded) return 1;
  if (pid == 0) return 0;
  ReapLater(pid);
  return 1;
}

int StartProgramAndWatch(const std::vector<std::string>& argv, int waitMs, int* exitCode) {
  *exitCode = -1;
  bool recorded = false;
  const pid_t pid = Spawn(argv, &recorded);
  if (recorded) return 1;
  if (pid == 0) return 0;
  using Clock = std::chrono::steady_clock;
  const Clock::time_point until = Clock::now() + std::chrono::milliseconds(waitMs);
  for (;;) {
    int status = 0;
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) {
      *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
      return 1;
    }
    if (done < 0 && errno != EINTR) return 1;  // not ours to wait for any more: it runs, as far as we know
    if (Clock::now() >= until) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ReapLater(pid);
  return 1;
}

int OpenWithAssociatedProgram(const std::string& path) {
  if (path.empty()) return 0;
  return StartProgram({"xdg-open", path});
}

int OpenWithAssociatedProgramAndWatch(const std::string& path, int* exitCode) {
  *exitCode = -1;
  if (path.empty()) return 0;
  return StartProgramAndWatch({"xdg-open", path}, kOpenerWatchMs, exitCode);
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

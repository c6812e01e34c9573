#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/os/file_system.h"
#include "platform/os/modules.h"
#include "platform/os/processes.h"
#include "platform/os/system_info.h"

namespace fs = std::filesystem;

namespace {

// The id of a process that has ended.
pid_t EndedProcess() {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  return child;
}

// A save's temporary file left by a process that no longer runs is removed by
// the next save of the same target; at the start, those of every target in a
// folder go by the same rule. Those of running processes and names outside
// the pattern stay.
TEST(FileSystem, SiblingFilesOfEndedProcessesAreRemovedByTheNextSaveOrStart) {
  char name[] = "/tmp/veskal_fs_XXXXXX";
  ASSERT_NE(mkdtemp(name), nullptr);
  const std::string dir = name;
  const std::string ended = std::to_string(EndedProcess());
  const std::string own = std::to_string(getpid()), parent = std::to_string(getppid());
  struct Case {
    std::string file;
    bool staysTheSave, staysTheStart;
  };
  const Case cases[] = {
      {"cut.dmf.~" + ended + ".1", false, false},  {"cut.dmf.~" + ended + ".12", false, false},
      {"cut.dmf.~" + own + ".3", true, true},      {"cut.dmf.~" + parent + ".1", true, true},
      {"other.dmf.~" + ended + ".1", true, false}, {"veskal.ini.~" + ended + ".2", true, false},
      {"a.~b.~" + ended + ".2", true, false},      {"xcut.dmf.~" + ended + ".1", true, false},
      {"cut.dmf.~" + ended + ".x", true, true},    {"cut.dmf.~" + ended, true, true},
      {"cut.dmf.~.1", true, true},                 {".~" + ended + ".1", true, true},
      {"notes~" + ended + ".1", true, true},
  };
  for (const Case& c : cases) std::ofstream(dir + "/" + c.file) << "part";
  std::string temporary;
  const int fd = CreateSiblingFile(dir + "/cut.dmf", temporary);
  ASSERT_GE(fd, 0);
  close(fd);
  EXPECT_EQ(temporary.rfind(dir + "/cut.dmf.~" + own + ".", 0), 0u) << temporary;
  for (const Case& c : cases) EXPECT_EQ(fs::exists(dir + "/" + c.file), c.staysTheSave) << c.file;
  RemoveStaleSiblingFiles(dir);
  for (const Case& c : cases) EXPECT_EQ(fs::exists(dir + "/" + c.file), c.staysTheStart) << c.file;
  EXPECT_TRUE(fs::exists(temporary));
  RemoveStaleSiblingFiles(dir + "/missing");  // nothing to read: nothing happens
  fs::remove_all(dir);
}

// A writer in another PID namespace (a container on the same job folder) or
// on another host names its temporary with a process id that means nothing
// here. What tells that it is still written is the lock its writer holds on
// it: held, the file stays through saves and starts alike; let go, it goes.
TEST(FileSystem, SiblingFileWhoseWriterHoldsItsLockStaysWhateverItsProcessIdSays) {
  char name[] = "/tmp/veskal_fs_XXXXXX";
  ASSERT_NE(mkdtemp(name), nullptr);
  const std::string dir = name;
  const std::string elsewhere = dir + "/cut.dmf.~" + std::to_string(EndedProcess()) + ".1";
  int ready[2], done[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(done), 0);
  const pid_t writer = fork();
  if (writer == 0) {
    close(done[1]);
    const int fd = open(elsewhere.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    const bool locked = fd >= 0 && flock(fd, LOCK_EX) == 0 && write(fd, "part", 4) == 4;
    char c = locked ? '1' : '0';
    if (write(ready[1], &c, 1) != 1) _exit(1);
    if (read(done[0], &c, 1) < 0) _exit(1);  // until the test lets go
    _exit(0);
  }
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  ASSERT_EQ(c, '1');
  std::string temporary;
  const int fd = CreateSiblingFile(dir + "/cut.dmf", temporary);
  ASSERT_GE(fd, 0);
  close(fd);
  unlink(temporary.c_str());
  EXPECT_TRUE(fs::exists(elsewhere)) << "the save's clean-up";
  RemoveStaleSiblingFiles(dir);
  EXPECT_TRUE(fs::exists(elsewhere)) << "the start's clean-up";
  close(done[1]);
  waitpid(writer, nullptr, 0);
  RemoveStaleSiblingFiles(dir);
  EXPECT_FALSE(fs::exists(elsewhere)) << "its writer has ended";
  for (int end : {ready[0], ready[1], done[0]}) close(end);
  fs::remove_all(dir);
}

// The sibling file is locked by its writer from the moment it is made.
TEST(FileSystem, SiblingFileIsLockedWhileItsDescriptorIsOpen) {
  char name[] = "/tmp/veskal_fs_XXXXXX";
  ASSERT_NE(mkdtemp(name), nullptr);
  const std::string dir = name;
  std::string temporary;
  const int fd = CreateSiblingFile(dir + "/OPTNC.NC", temporary);
  ASSERT_GE(fd, 0);
  const int other = open(temporary.c_str(), O_RDONLY);
  ASSERT_GE(other, 0);
  EXPECT_NE(flock(other, LOCK_EX | LOCK_NB), 0);
  EXPECT_EQ(errno, EWOULDBLOCK);
  close(fd);
  EXPECT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
  close(other);
  fs::remove_all(dir);
}

TEST(FileSystem, InfoLookupAndFullPaths) {
  char name[] = "/tmp/veskal_fs_XXXXXX";
  ASSERT_NE(mkdtemp(name), nullptr);
  std::string dir = name;
  std::ofstream(dir + "/Tools.ttl") << "12345";
  chmod((dir + "/Tools.ttl").c_str(), 0444);

  FileInfo info;
  ASSERT_EQ(GetFileInfo(dir + "/Tools.ttl", info), 1);
  EXPECT_EQ(info.size, 5u);
  EXPECT_EQ(info.isDirectory, 0);
  if (geteuid() != 0) {
    EXPECT_EQ(info.readOnly, 1);
  }
  FileTime t = 0;
  EXPECT_EQ(GetLastWriteTime(dir + "/Tools.ttl", t), 1);
  EXPECT_EQ(t, info.lastWriteTime);
  EXPECT_EQ(GetFileInfo(dir + "/none", info), 0);
  EXPECT_EQ(info.exists, 0);

  std::string found;
  EXPECT_EQ(FindFileCaseInsensitive(dir + "/TOOLS.TTL", found), 1);
  EXPECT_EQ(found, dir + "/Tools.ttl");
  EXPECT_EQ(FindFileCaseInsensitive(dir + "/TOOLS.CTL", found), 0);

  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{"/a/./b//c/../d", "/a/b/d"}, {"/a/b/", "/a/b/"}, {"/..", "/"}, {"/", "/"}};
  for (const Case& c : cases) EXPECT_EQ(GetFullPath(c.in), c.out) << c.in;
  EXPECT_EQ(GetFullPath("x/y"), GetCurrentFolder() + "x/y");
  EXPECT_EQ(GetProgramDirectory().back(), '/');

  EXPECT_EQ(CreateFolder(dir + "/sub"), 1);
  EXPECT_EQ(CreateFolder(dir + "/sub"), 1);  // already there
  EXPECT_EQ(CreateFolder(dir + "/x/y"), 0);  // one level only
  fs::remove_all(dir);
}

TEST(Processes, RecordingStartsNothing) {
  SetLaunchRecording(1);
  ResetRecordedLaunches();
  EXPECT_EQ(OpenWithAssociatedProgram("/tmp/result file.txt"), 1);
  EXPECT_EQ(StartProgram({"editor", "-n12", "/tmp/a;rm -rf x"}), 1);
  auto launches = RecordedLaunches();
  ASSERT_EQ(launches.size(), 2u);
  EXPECT_EQ(launches[0], (std::vector<std::string>{"xdg-open", "/tmp/result file.txt"}));
  EXPECT_EQ(launches[1][2], "/tmp/a;rm -rf x");  // one argument, never a command line
  ResetRecordedLaunches();
  SetLaunchRecording(0);
  EXPECT_EQ(StartProgram({}), 0);
  EXPECT_EQ(StartProgram({"/nonexistent/veskal-no-such-program"}), 0);
}

// A watched program gives its exit code when it ends within the time, a
// signal's as 128 + its number, and -1 while it still runs then.
TEST(Processes, AWatchedProgramGivesItsExitCodeWhenItEndsInTime) {
  struct Case {
    std::vector<std::string> argv;
    int started, exitCode;
  };
  const Case cases[] = {
      {{"sh", "-c", "exit 3"}, 1, 3},
      {{"sh", "-c", "true"}, 1, 0},
      {{"sh", "-c", "kill -9 $$"}, 1, 128 + 9},
      {{"sh", "-c", "sleep 2"}, 1, -1},
      {{"/nonexistent/veskal-no-such-program"}, 0, -1},
  };
  for (const Case& c : cases) {
    int code = 99;
    EXPECT_EQ(StartProgramAndWatch(c.argv, 300, &code), c.started) << c.argv.back();
    EXPECT_EQ(code, c.exitCode) << c.argv.back();
  }
  SetLaunchRecording(1);
  int code = 99;
  EXPECT_EQ(OpenWithAssociatedProgramAndWatch("/tmp/a.htm", &code), 1);
  EXPECT_EQ(code, -1);
  ResetRecordedLaunches();
  SetLaunchRecording(0);
}

TEST(SystemInfo, FiguresAreSane) {
  EXPECT_GE(GetProcessorCount(), 1);
  MemoryStatus m;
  ASSERT_EQ(GetMemoryStatus(m), 1);
  EXPECT_GT(m.totalPhysical, 0u);
  EXPECT_LE(m.availablePhysical, m.totalPhysical);
  EXPECT_GE(m.memoryLoad, 0);
  EXPECT_LE(m.memoryLoad, 100);
}

TEST(Modules, LoadFindAndFail) {
  EXPECT_EQ(LoadModule("/nonexistent/plugin.so"), nullptr);
  EXPECT_NE(LastModuleError(), "");
  ModuleHandle libc = LoadModule("libc.so.6");
  ASSERT_NE(libc, nullptr);
  EXPECT_NE(GetModuleSymbol(libc, "strlen"), nullptr);
  EXPECT_EQ(GetModuleSymbol(libc, "VKREADOPEN"), nullptr);
  // An entry point must be code: a data object of the same module is none.
  EXPECT_NE(GetModuleFunction(libc, "strlen"), nullptr);
  EXPECT_NE(GetModuleSymbol(libc, "environ"), nullptr);
  EXPECT_EQ(GetModuleFunction(libc, "environ"), nullptr);
  FreeModule(libc);
}

// A module file is loaded only when it is a whole shared object of this
// machine: every cut of a real one, and one of another class or processor,
// is refused before the loader sees it.
TEST(Modules, OnlyWholeModulesOfThisMachinePassTheLook) {
  char name[] = "/tmp/veskal_module_XXXXXX";
  ASSERT_NE(mkdtemp(name), nullptr);
  const std::string dir = name, copy = dir + "/vkread.so";
  std::ifstream in(std::string(VESKAL_BINARY_DIR) + "/plugins/sample_reader.so", std::ios::binary);
  const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(whole.size(), 1000u);
  auto look = [&](const std::string& bytes) {
    std::ofstream(copy, std::ios::binary | std::ios::trunc) << bytes;
    return IsLoadableModuleFile(copy);
  };
  EXPECT_EQ(look(whole), 1);
  for (size_t size : {size_t{0}, size_t{4}, size_t{63}, size_t{64}, whole.size() / 8, whole.size() / 2,
                      whole.size() * 7 / 8, whole.size() - 1})
    EXPECT_EQ(look(whole.substr(0, size)), 0) << size;
  std::string other = whole;
  other[4] = other[4] == 2 ? 1 : 2;  // EI_CLASS
  EXPECT_EQ(look(other), 0);
  other = whole;
  other[18] ^= 0x40;  // e_machine
  EXPECT_EQ(look(other), 0);
  EXPECT_EQ(IsLoadableModuleFile(dir), 0);
  EXPECT_EQ(LoadModule(copy), nullptr);
  fs::remove_all(dir);
}

}  // namespace

// The one way the system writes its outputs: a new version beside the target
// that replaces it whole, or leaves it as it was.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "as_user_without_write_right.h"
#include "file_size_limit.h"
#include "platform/os/file_system.h"
#include "platform/os/replacement_file.h"

namespace fs = std::filesystem;

namespace {

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void Put(ReplacementFile& file, const std::string& text) {
  ASSERT_TRUE(file);
  std::fwrite(text.data(), 1, text.size(), file.Stream());
}

// The id of a process that has ended.
pid_t EndedProcess() {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  return child;
}

class ReplacementFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/veskal_replace_XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    dir_ = name;
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string File(const std::string& name) const { return dir_ + "/" + name; }
  // The names in the folder, sorted.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string dir_;
};

TEST_F(ReplacementFileTest, EveryKindOfTargetIsReplacedWholeOrRefused) {
  std::ofstream(File("old.txt")) << "old";
  chmod(File("old.txt").c_str(), 0640);
  std::ofstream(File("real.txt")) << "old";
  fs::create_symlink("real.txt", File("link.txt"));
  fs::create_symlink("made.txt", File("dangling.txt"));
  fs::create_directory(File("folder"));
  fs::create_symlink("/dev/null", File("device"));
  struct Case {
    const char* target;
    int opens;
    int error;          // of a refused one
    const char* holds;  // the file the new text lands in
  };
  const Case cases[] = {
      {"new.txt", 1, 0, "new.txt"},
      {"old.txt", 1, 0, "old.txt"},
      {"link.txt", 1, 0, "real.txt"},      // the link stays a link
      {"dangling.txt", 1, 0, "made.txt"},  // and makes the file it names
      {"folder", 0, EISDIR, nullptr},
      {"missing/x.txt", 0, ENOENT, nullptr},
      {"device", 1, 0, nullptr},  // written in place: nothing is renamed over a device
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    ReplacementFile file;
    errno = 0;
    ASSERT_EQ(file.Open(File(c.target)), c.opens);
    if (!c.opens) {
      EXPECT_EQ(errno, c.error);
      continue;
    }
    Put(file, "new");
    EXPECT_EQ(file.Commit(), 1);
    EXPECT_FALSE(file);
    if (c.holds) {
      EXPECT_EQ(ReadBytes(File(c.holds)), "new");
    }
  }
  struct stat st;
  ASSERT_EQ(stat(File("old.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);  // the replaced file keeps its permissions
  EXPECT_TRUE(fs::is_symlink(File("link.txt")));
  EXPECT_TRUE(fs::is_symlink(File("dangling.txt")));
  EXPECT_TRUE(fs::is_symlink(File("device")));
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  EXPECT_EQ(Names(), (std::vector<std::string>{"dangling.txt", "device", "folder", "link.txt", "made.txt", "new.txt",
                                               "old.txt", "real.txt"}));
  if (geteuid() != 0) {  // root may write any file
    chmod(File("old.txt").c_str(), 0444);
    ReplacementFile file;
    EXPECT_EQ(file.Open(File("old.txt")), 0);
    EXPECT_EQ(errno, EACCES);
  }
}

// A new version left unfinished, cut short by a full disk or dropped leaves
// the old file as it was and no temporary file beside it.
TEST_F(ReplacementFileTest, AVersionNotFinishedLeavesTheOldFile) {
  for (const int append : {0, 1}) {
    SCOPED_TRACE(append);
    std::ofstream(File("out.nc")) << "old\n";
    {
      ReplacementFile file;
      ASSERT_EQ(file.Open(File("out.nc"), append), 1);
      Put(file, "new\n");
      EXPECT_EQ(ReadBytes(File("out.nc")), "old\n");
    }  // gone out of scope unfinished
    {
      ReplacementFile file;
      ASSERT_EQ(file.Open(File("out.nc"), append), 1);
      Put(file, std::string(100000, 'x'));
      file.Discard();
    }
    {
      const FileSizeLimit disk(5000);
      ReplacementFile file;
      ASSERT_EQ(file.Open(File("out.nc"), append), 1);
      Put(file, std::string(100000, 'x'));
      errno = 0;
      EXPECT_EQ(file.Commit(), 0);
      EXPECT_NE(errno, 0);
    }
    EXPECT_EQ(ReadBytes(File("out.nc")), "old\n");
    EXPECT_EQ(Names(), std::vector<std::string>{"out.nc"});
    ReplacementFile file;
    ASSERT_EQ(file.Open(File("out.nc"), append), 1);
    Put(file, "new\n");
    ASSERT_EQ(file.Commit(), 1);
    EXPECT_EQ(ReadBytes(File("out.nc")), append ? "old\nnew\n" : "new\n");
  }
}

// Each writer has its own temporary file; the last to finish wins whole.
TEST_F(ReplacementFileTest, TwoWritersOfOneTargetNeverMix) {
  for (const bool aLast : {false, true}) {
    ReplacementFile a, b;
    ASSERT_EQ(a.Open(File("OPTNC.NC")), 1);
    ASSERT_EQ(b.Open(File("OPTNC.NC")), 1);
    for (int k = 0; k < 8; ++k) {
      Put(a, std::string(20000, 'a'));
      Put(b, std::string(30000, 'b'));
    }
    ASSERT_EQ((aLast ? b : a).Commit(), 1);
    ASSERT_EQ((aLast ? a : b).Commit(), 1);
    EXPECT_EQ(ReadBytes(File("OPTNC.NC")), aLast ? std::string(160000, 'a') : std::string(240000, 'b'));
  }
  EXPECT_EQ(Names(), std::vector<std::string>{"OPTNC.NC"});
}

// Every legal name up to NAME_MAX bytes can be written: a long name gives
// its temporary file a shortened name part, cut between two characters and
// still recognised as that target's when its writer is gone.
TEST_F(ReplacementFileTest, LongNamesKeepTheirTemporaryWithinTheNameLimit) {
  std::string japanese;
  for (int k = 0; k < 84; ++k) japanese += "\xE3\x81\x82";  // あ, 252 bytes
  const std::string ended = std::to_string(EndedProcess());
  for (const std::string& name : {std::string(240, 'n'), std::string(250, 'n') + ".dmf", std::string(251, 'n') + ".nc",
                                  std::string(255, 'n'), japanese + ".n"}) {
    SCOPED_TRACE(name.size());
    fs::remove_all(dir_);
    fs::create_directory(dir_);
    const std::string stale = name.substr(0, 232 - (name == japanese + ".n" ? 1 : 0)) + ".~" + ended + ".7";
    std::ofstream(File(stale)) << "left by a killed save";
    ASSERT_TRUE(fs::exists(File(stale)));
    ReplacementFile file;
    ASSERT_EQ(file.Open(File(name)), 1) << std::strerror(errno);
    std::vector<std::string> names = Names();
    ASSERT_EQ(names.size(), 1u);  // the stale one went
    const std::string& temporary = names[0];
    EXPECT_LE(temporary.size(), static_cast<size_t>(NAME_MAX));
    const size_t mark = temporary.rfind(".~");
    ASSERT_NE(mark, std::string::npos);
    EXPECT_EQ(name.rfind(temporary.substr(0, mark), 0), 0u) << "the name part is the target's beginning";
    EXPECT_NE(static_cast<unsigned char>(name[mark]) & 0xC0, 0x80u) << "cut inside a character";
    Put(file, "cut");
    ASSERT_EQ(file.Commit(), 1);
    EXPECT_EQ(Names(), std::vector<std::string>{name});
    std::ofstream(File(stale)) << "left by a killed save";
    RemoveStaleSiblingFiles(dir_);
    EXPECT_EQ(Names(), std::vector<std::string>{name});
  }
}

// A writer killed part way leaves the old file whole; its temporary file goes
// with the next write of that target.
TEST_F(ReplacementFileTest, AWriterKilledPartWayLeavesTheOldFile) {
  std::ofstream(File("OPTNC.NC")) << "%\nG01X1.0\nM30\n%\n";
  const pid_t child = fork();
  if (child == 0) {
    ReplacementFile file;
    if (file.Open(File("OPTNC.NC"))) {
      std::fputs("%\nG01X2.0\n", file.Stream());
      std::fflush(file.Stream());
    }
    kill(getpid(), SIGKILL);
    _exit(1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(ReadBytes(File("OPTNC.NC")), "%\nG01X1.0\nM30\n%\n");
  ASSERT_EQ(Names().size(), 2u);  // the killed writer's temporary file
  ReplacementFile file;
  ASSERT_EQ(file.Open(File("OPTNC.NC")), 1);
  Put(file, "%\nM30\n%\n");
  ASSERT_EQ(file.Commit(), 1);
  EXPECT_EQ(Names(), std::vector<std::string>{"OPTNC.NC"});
}

// A file the user may write in a folder that takes no new file (a shared
// folder where only the files are the user's) is written as it always was,
// in place, and that is said. Without the old version to fall back on, a
// version that fails after text reached the file leaves it empty: a part of
// the new after a part of the old could pass for a whole program.
TEST_F(ReplacementFileTest, AWritableFileInAFolderThatTakesNoNewFileIsWrittenInPlaceAndSaid) {
  static std::vector<std::string> told;
  told.clear();
  SetInPlaceWriteNotice([](const std::string& target) { told.push_back(target); });
  fs::create_directory(File("shut"));
  const std::string target = File("shut/OPTNC.NC");
  std::ofstream(target) << "%\nG01X1.0 (the old program, longer than the new)\nM30\n%\n";
  chmod(target.c_str(), 0666);
  chmod(File("shut").c_str(), 0555);
  chmod(dir_.c_str(), 0755);
  const int failed = AsUserWithoutWriteRight([&] {
    ReplacementFile file;
    if (file.Open(target) != 1) return 1;
    std::fputs("%\nM30\n%\n", file.Stream());
    if (file.Commit() != 1 || ReadBytes(target) != "%\nM30\n%\n") return 2;
    if (told != std::vector<std::string>{target}) return 3;
    if (file.Open(target, 1) != 1) return 4;
    std::fputs("appended\n", file.Stream());
    if (file.Commit() != 1 || ReadBytes(target) != "%\nM30\n%\nappended\n") return 5;
    // Opened and dropped before any text went out: the file is as it was.
    if (file.Open(target) != 1) return 6;
    std::fputs("dropped", file.Stream());
    file.Discard();
    if (ReadBytes(target) != "%\nM30\n%\nappended\n") return 7;
    {
      const FileSizeLimit disk(16);
      if (file.Open(target) != 1) return 8;
      std::fputs(std::string(100000, 'x').c_str(), file.Stream());
      errno = 0;
      if (file.Commit() != 0 || errno != EFBIG) return 9;
    }
    if (!ReadBytes(target).empty()) return 10;
    return 0;
  });
  SetInPlaceWriteNotice(nullptr);
  chmod(File("shut").c_str(), 0755);
  EXPECT_EQ(failed, 0);
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(File("shut"))) names.push_back(entry.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"OPTNC.NC"});
}

// The first failed write of a version is the one Commit tells: a device that
// is full says what a full disk says.
TEST_F(ReplacementFileTest, CommitTellsTheCauseOfTheFirstFailedWrite) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  fs::create_symlink("/dev/full", File("full"));
  ReplacementFile file;
  ASSERT_EQ(file.Open(File("full")), 1);
  for (int k = 0; k < 100; ++k) std::fputs(std::string(10000, 'x').c_str(), file.Stream());
  EXPECT_EQ(file.WriteError(), ENOSPC);
  errno = 0;
  EXPECT_EQ(file.Commit(), 0);
  EXPECT_EQ(errno, ENOSPC);
}

}  // namespace

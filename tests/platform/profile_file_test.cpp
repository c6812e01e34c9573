#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/os/profile_file.h"

namespace fs = std::filesystem;

namespace {

class ProfileFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/veskal_profile_XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    dir_ = name;
    path_ = dir_ + "/veskal.ini";
  }
  void TearDown() override { fs::remove_all(dir_); }
  void Write(const std::string& text) { std::ofstream(path_, std::ios::binary) << text; }
  std::string Read() {
    std::ifstream in(path_, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Gives the file a modification time seconds ago (negative: ahead), to the
  // nanosecond the same for every call within one second.
  void Age(const std::string& path, long seconds) {
    struct timespec times[2];
    clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= seconds;
    times[0].tv_nsec = 123456789;
    times[1] = times[0];
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  }
  std::string Get(const char* section, const char* key, const char* def = "<default>") {
    std::string out;
    GetPrivateProfileString(section, key, def, out, path_);
    return out;
  }
  std::string dir_, path_;
};

TEST_F(ProfileFileTest, ReadsValuesAsTheSettingsExpectThem) {
  Write("; comment\r\n"
        "[Table]\r\n"
        "  tool_table  =  \"my tools.TTL\"  \r\n"
        "EMPTY=\r\n"
        "QUOTED=''\r\n"
        "SINGLE='a'b'\r\n"
        "HALF=\"abc\r\n"
        "DUP=first\r\n"
        "dup=second\r\n"
        "[save]\r\n"
        "X=-12abc\r\n"
        "Y=+7\r\n"
        "Z=word\r\n"
        "W=\r\n"
        "[TABLE]\r\n"
        "LATE=in a second block of the section\r\n");
  struct Case {
    const char* section;
    const char* key;
    const char* value;
  } cases[] = {
      {"TABLE", "TOOL_TABLE", "my tools.TTL"},  // case, blanks, quotes
      {"Table", "EMPTY", ""},                   // empty is not missing
      {"Table", "QUOTED", ""},
      {"Table", "SINGLE", "a'b"},               // one surrounding pair only
      {"Table", "HALF", "\"abc"},
      {"Table", "DUP", "first"},                // the first duplicate wins
      {"Table", "LATE", "in a second block of the section"},
      {"Table", "MISSING", "<default>"},
      {"Nope", "DUP", "<default>"},
      {"Save", "X", "-12abc"},
  };
  // Read fresh, then from the copy kept of a file that has settled.
  for (long age : {0L, 100L}) {
    Age(path_, age);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.key) + " age " + std::to_string(age));
      EXPECT_EQ(Get(c.section, c.key), c.value);
    }
  }
  char small[4];
  EXPECT_EQ(GetPrivateProfileString("Table", "DUP", "", small, sizeof small, path_), 3);
  EXPECT_STREQ(small, "fir");

  EXPECT_EQ(GetPrivateProfileInt("Save", "X", 5, path_), -12);
  EXPECT_EQ(GetPrivateProfileInt("Save", "Y", 5, path_), 7);
  EXPECT_EQ(GetPrivateProfileInt("Save", "Z", 5, path_), 5);  // no number: the default
  EXPECT_EQ(GetPrivateProfileInt("Save", "W", 5, path_), 5);
  EXPECT_EQ(GetPrivateProfileInt("Save", "MISSING", -1, path_), -1);
  EXPECT_EQ(GetPrivateProfileInt("Save", "X", 5, dir_ + "/none.ini"), 5);
}

// The desktop lives for hours: every read sees what the file holds now,
// whoever changed it, in place or by replacing it.
TEST_F(ProfileFileTest, EveryReadSeesTheFileAsItIsNow) {
  Write("[Save]\nX=1\n");
  Age(path_, 100);
  EXPECT_EQ(Get("Save", "X"), "1");
  Write("[Save]\nX=2\n");  // in place, the same size
  Age(path_, 50);
  EXPECT_EQ(Get("Save", "X"), "2");
  const std::string other = dir_ + "/other.ini";
  std::ofstream(other, std::ios::binary) << "[Save]\nX=3\n";
  Age(other, 50);  // the same size and time, another file
  ASSERT_EQ(rename(other.c_str(), path_.c_str()), 0);
  EXPECT_EQ(Get("Save", "X"), "3");
  Write("[Save]\nX=4\r\n[Save]\nY=5\n");  // grown in place
  Age(path_, 50);
  EXPECT_EQ(Get("Save", "X"), "4");
  EXPECT_EQ(Get("Save", "Y"), "5");
  fs::remove(path_);
  EXPECT_EQ(Get("Save", "X"), "<default>");
  EXPECT_EQ(GetPrivateProfileInt("Save", "X", -1, path_), -1);

  // Changed again within the file clock's step: same size, same time stamp.
  for (long age : {0L, -100L}) {
    SCOPED_TRACE(age);
    Write("[Save]\nX=6\n");
    Age(path_, age);
    EXPECT_EQ(Get("Save", "X"), "6");
    Write("[Save]\nX=7\n");
    Age(path_, age);
    EXPECT_EQ(Get("Save", "X"), "7");
  }

  // A write through here after a read of the old copy.
  Write("[Save]\nX=8\n");
  Age(path_, 100);
  EXPECT_EQ(Get("Save", "X"), "8");
  ASSERT_EQ(WritePrivateProfileString("Save", "X", "9", path_), 1);
  Age(path_, 100);
  EXPECT_EQ(Get("Save", "X"), "9");
}

TEST_F(ProfileFileTest, WritesInPlaceAndKeepsEverythingElse) {
  Write("; keep me\r\n[Save]\r\nDISPLAY=0\r\nX = 5\r\n\r\n[Define]\r\nBACKGROUND=(0,0,0)\r\n");
  EXPECT_EQ(WritePrivateProfileString("SAVE", "x", "120", path_), 1);
  EXPECT_EQ(WritePrivateProfileString("Save", "VIEW_P", "1", path_), 1);
  EXPECT_EQ(WritePrivateProfileString("DMFdata", "INITIAL SIZE", "(0,0,0,100,100,30)", path_), 1);
  EXPECT_EQ(Read(),
            "; keep me\n[Save]\nDISPLAY=0\nX=120\nVIEW_P=1\n\n[Define]\nBACKGROUND=(0,0,0)\n"
            "[DMFdata]\nINITIAL SIZE=(0,0,0,100,100,30)\n");
  EXPECT_EQ(GetPrivateProfileInt("Save", "X", 0, path_), 120);
  EXPECT_EQ(Get("DMFdata", "INITIAL SIZE"), "(0,0,0,100,100,30)");
}

TEST_F(ProfileFileTest, CreatesAMissingFileAndNeverLosesAnExistingOne) {
  EXPECT_EQ(WritePrivateProfileString("Save", "SHOW", "1", path_), 1);
  EXPECT_EQ(Read(), "[Save]\nSHOW=1\n");
  EXPECT_EQ(WritePrivateProfileString("Save", "SHOW", "1", dir_ + "/no/such/folder.ini"), 0);
  EXPECT_EQ(WritePrivateProfileString("Save", "SHOW", "1\n[Table]", path_), 0);  // no line injected
  EXPECT_EQ(WritePrivateProfileString("Save", "A=B", "1", path_), 0);
  if (geteuid() != 0) {  // root may write anywhere
    chmod(dir_.c_str(), 0500);  // the new file cannot be made: the old one stays
    EXPECT_EQ(WritePrivateProfileString("Save", "SHOW", "3", path_), 0);
    chmod(dir_.c_str(), 0700);
    EXPECT_EQ(Read(), "[Save]\nSHOW=1\n");
  }
  for (const auto& entry : fs::directory_iterator(dir_)) {
    EXPECT_EQ(entry.path().filename(), "veskal.ini");  // no temporary file left behind
  }
}

// A write killed part way leaves its temporary file beside the settings; the
// next write of the same file removes it, and leaves none of its own.
TEST_F(ProfileFileTest, AStaleTemporaryFileOfAnEndedWriteIsRemoved) {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  const std::string stale = path_ + ".~" + std::to_string(child) + ".1";
  std::ofstream(stale) << "[Save]\nDISP";
  Write("[Save]\nDISPLAY=0\n");
  ASSERT_EQ(WritePrivateProfileString("Save", "DISPLAY", "1", path_), 1);
  EXPECT_EQ(Get("Save", "DISPLAY"), "1");
  EXPECT_FALSE(fs::exists(stale));
  int files = 0;
  for (const auto& entry : fs::directory_iterator(dir_)) files += entry.is_regular_file();
  EXPECT_EQ(files, 1);
}

}  // namespace

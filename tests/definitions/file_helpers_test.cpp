#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "definitions/file_helpers.h"
#include "kernel/program_flags.h"
#include "platform/os/file_system.h"
#include "platform/window/message_box.h"

namespace fs = std::filesystem;

namespace {

// A fresh folder that is also the current folder while the test runs.
class FileHelpersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/veskal_helpers_XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    dir_ = name;
    previous_ = fs::current_path();
    fs::current_path(dir_);
  }
  void TearDown() override {
    fs::current_path(previous_);
    fs::remove_all(dir_);
  }
  void Touch(const std::string& path) { std::ofstream(path) << "x\n"; }
  std::string dir_;
  fs::path previous_;
};

TEST_F(FileHelpersTest, JoinPathBoundsItsResult) {
  std::string out;
  EXPECT_EQ(JoinPath("/a/b", "c.TTL", out), 1);
  EXPECT_EQ(out, "/a/b/c.TTL");
  EXPECT_EQ(JoinPath("/a/b/", "c.TTL", out), 1);
  EXPECT_EQ(out, "/a/b/c.TTL");
  EXPECT_EQ(JoinPath("", "c.TTL", out), 1);
  EXPECT_EQ(out, "c.TTL");
  // The bound is the system's path limit, far beyond the 255 bytes of a name.
  static_assert(MAX_PATH_LENGTH == PATH_MAX - 1);
  std::string folder(MAX_PATH_LENGTH - 5, 'f');
  EXPECT_EQ(JoinPath(folder, "abcd", out), 1);  // MAX_PATH_LENGTH bytes still fit
  EXPECT_EQ(out.size(), static_cast<size_t>(MAX_PATH_LENGTH));
  EXPECT_EQ(JoinPath(folder, "abcde", out), 0);
  EXPECT_EQ(out, "");
}

TEST_F(FileHelpersTest, ResolveDefinitionPathInFourSteps) {
  fs::create_directory(dir_ + "/defs");
  Touch(dir_ + "/defs/mill.ttl");  // stored in lower case, asked for in capitals
  Touch(dir_ + "/here.CTL");
  std::string out;
  // 1. a name with a folder is taken as it is, even from a Windows-written file
  EXPECT_EQ(ResolveDefinitionPath(dir_ + "/defs", "sub\\x.TTL", out), 1);
  EXPECT_EQ(out, dir_ + "/sub/x.TTL");
  // 2. in the folder, letter case aside
  EXPECT_EQ(ResolveDefinitionPath(dir_ + "/defs", "MILL.TTL", out), 2);
  EXPECT_EQ(out, dir_ + "/defs/mill.ttl");
  // 3. in the current folder
  EXPECT_EQ(ResolveDefinitionPath(dir_ + "/defs", "here.CTL", out), 3);
  EXPECT_EQ(out, dir_ + "/here.CTL");
  // 4. otherwise in the program's folder, existing or not
  EXPECT_EQ(ResolveDefinitionPath(dir_ + "/defs", "none.MTL", out), 4);
  EXPECT_EQ(out, GetProgramDirectory() + "none.MTL");
  // a name too long for any candidate is not found at all
  EXPECT_EQ(ResolveDefinitionPath(dir_, std::string(MAX_PATH_LENGTH + 1, 'n'), out), 0);
  EXPECT_EQ(out, "");
}

TEST_F(FileHelpersTest, NameAndFolderParts) {
  struct Case {
    const char* path;
    const char* folder;
    const char* name;
    const char* bare;
  } cases[] = {
      {"/a/b/c.tar.TTL", "/a/b/", "c.tar.TTL", "c.tar"},
      {"c.TTL", "", "c.TTL", "c"},
      {"C:\\nc\\prog.nc", "C:\\nc\\", "prog.nc", "prog"},
      {"/a/.hidden", "/a/", ".hidden", ".hidden"},
      {"/a/b/", "/a/b/", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string out;
    GetDirectoryPart(c.path, out);
    EXPECT_EQ(out, c.folder);
    GetFileNamePart(c.path, 1, out);
    EXPECT_EQ(out, c.name);
    GetFileNamePart(c.path, 0, out);
    EXPECT_EQ(out, c.bare);
  }
  EXPECT_EQ(FindLastCharDbcs("/ぁ/x", '/'), 4);  // UTF-8 bytes never hide a separator
  EXPECT_EQ(FindLastCharDbcs("abc", '/'), -1);
}

// Every write failure is told with its file and why, in the language of the
// messages; the causes a script sees most are said in words of their own.
TEST_F(FileHelpersTest, WriteFailuresNameTheirCauseInBothLanguages) {
  struct Case {
    int error;
    const char* english;
    const char* japanese;
  };
  const Case cases[] = {
      {ENOSPC, "disk full", "ディスクがいっぱいです"},
      {EDQUOT, "disk full", "ディスクがいっぱいです"},
      {EFBIG, "file too large", "ファイルが大きすぎます"},
      {ENAMETOOLONG, "name too long", "名前が長すぎます"},
      {EACCES, "folder not writable", "フォルダに書き込めません"},  // the file is not there: its folder refused
      {EROFS, "read-only file system", "読み取り専用のファイルシステムです"},
      {ENOENT, "folder does not exist", "フォルダが存在しません"},
      {EISDIR, "a folder has that name", "同じ名前のフォルダがあります"},
      {0, "write failed", "書き込めませんでした"},
      {EXDEV, std::strerror(EXDEV), std::strerror(EXDEV)},  // the system's own words for the rest
  };
  const std::string path = dir_ + "/out/OPTNC.NC";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.english);
    for (const int english : {1, 0}) {
      gLanguageEnglish = english;
      ResetMessageBoxes();
      ReportWriteError(nullptr, path, c.error);
      ASSERT_EQ(RecordedMessageBoxes().size(), 1u);
      EXPECT_EQ(RecordedMessageBoxes()[0].text,
                "Write Error: " + path + " (" + (english ? c.english : c.japanese) + ")");
      EXPECT_EQ(RecordedMessageBoxes()[0].caption, "Disk Over?");
    }
  }
  gLanguageEnglish = 0;
  ResetMessageBoxes();
}

TEST_F(FileHelpersTest, OpenFileForWriteCreatesOneFolderLevel) {
  ResetMessageBoxes();
  FileStream ok = OpenFileForWrite(0, dir_ + "/new/log.txt", dir_ + "/new", 1, nullptr, 1);
  EXPECT_TRUE(ok);
  FileStream deep = OpenFileForWrite(1, dir_ + "/a/b/log.txt", dir_ + "/a/b", 0, nullptr, 1);
  EXPECT_FALSE(deep);
  EXPECT_TRUE(RecordedMessageBoxes().empty());  // not asked to report
  FileStream reported = OpenFileForWrite(1, dir_ + "/a/b/log.txt", dir_ + "/a/b", 1, nullptr, 1);
  EXPECT_FALSE(reported);
  ASSERT_EQ(RecordedMessageBoxes().size(), 1u);
  EXPECT_EQ(RecordedMessageBoxes()[0].text, "Write protect (folder does not exist)");
  EXPECT_EQ(RecordedMessageBoxes()[0].caption, dir_ + "/a/b/log.txt");
  ResetMessageBoxes();
}

TEST_F(FileHelpersTest, SmallHelpers) {
  Touch(dir_ + "/f.nc");
  std::string out = "unchanged";
  EXPECT_EQ(ExpandLongPath(dir_ + "/f.nc", out, 256), 1);
  EXPECT_EQ(out, dir_ + "/f.nc");
  out = "unchanged";
  EXPECT_EQ(ExpandLongPath(dir_ + "/g.nc", out, 256), 0);
  EXPECT_EQ(ExpandLongPath(dir_ + "/f.nc", out, 4), 0);
  EXPECT_EQ(out, "unchanged");

  std::string link = dir_ + "/f.lnk";
  int length = 7;
  EXPECT_LT(ResolveShellLink(link, length), 0);
  EXPECT_EQ(link, dir_ + "/f.lnk");
  EXPECT_EQ(length, 7);

  char buffer[8];
  EXPECT_EQ(FormatDouble(buffer, sizeof buffer, "%.3f", 1234.5), 7);
  EXPECT_STREQ(buffer, "1234.50");  // cut to the buffer, terminated
  EXPECT_FALSE(OpenFileStream(dir_ + "/missing", "r"));
  EXPECT_FALSE(OpenFileStream(dir_, "r"));  // a folder is no file to read
}

}  // namespace

// Opening a file with the desktop's opener: a file that is gone, or no opener
// installed, is said in a box instead of nothing happening.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "kernel/program_flags.h"
#include "platform/window/message_box.h"
#include "shell/outside/shell_open.h"
#include "shell/shell_test_support.h"

namespace {

class ShellOpenTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    const char* path = getenv("PATH");
    path_ = path ? path : "";
    setenv("PATH", (dir_ + "/no-programs-here").c_str(), 1);  // no xdg-open to be found
    gShellOpenLaunches = 1;
    gBatchMode = 0;
    gLanguageEnglish = 1;
  }
  void TearDown() override {
    setenv("PATH", path_.c_str(), 1);
    gShellOpenLaunches = 0;
    gLanguageEnglish = 0;
    ShellTest::TearDown();
  }
  std::string path_;
};

TEST_F(ShellOpenTest, SaysWhyAFileCannotBeOpened) {
  struct Case {
    bool fileThere;
    const char* said;
  };
  const Case cases[] = {{false, "The file does not exist."}, {true, "No program to open the file was found"}};
  for (const Case& c : cases) {
    ResetMessageBoxes();
    const std::string file = dir_ + "/index.htm";
    std::remove(file.c_str());
    if (c.fileThere) std::ofstream(file) << "<html></html>\n";
    EXPECT_EQ(ShellOpenFile(nullptr, file), 0);
    ASSERT_EQ(RecordedMessageBoxes().size(), 1u) << c.said;
    EXPECT_NE(RecordedMessageBoxes()[0].text.find(file), std::string::npos);
    EXPECT_NE(RecordedMessageBoxes()[0].text.find(c.said), std::string::npos) << RecordedMessageBoxes()[0].text;
  }
}

TEST_F(ShellOpenTest, UnattendedWorkOpensNothingAndSaysNothing) {
  gBatchMode = 1;
  EXPECT_EQ(ShellOpenFile(nullptr, dir_ + "/missing.htm"), 1);
  EXPECT_TRUE(RecordedMessageBoxes().empty());
  gBatchMode = 0;
}

}  // namespace

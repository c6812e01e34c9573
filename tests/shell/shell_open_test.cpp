// Opening a file with the desktop's opener: a file that is gone, or no opener
// installed, is said in a box instead of nothing happening.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "kernel/program_flags.h"
#include "platform/os/processes.h"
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

// An address is handed to the opener as it stands: it is no file to look for.
// Only a scheme (a letter, then letters, digits, "+", "-", ".") before "://"
// makes one; anything else is a file.
TEST_F(ShellOpenTest, AnAddressGoesToTheOpenerWithoutTheFileTest) {
  SetLaunchRecording(1);
  struct Case {
    const char* path;
    bool address;
  };
  const Case cases[] = {{"https://example.com/veskal/", true}, {"file:///usr/share/doc/index.htm", true},
                        {"svn+ssh://host/x", true},            {"mailto:someone@example.com", false},
                        {"1http://host/", false},              {"/data/a://b", false},
                        {"://host/", false}};
  for (const Case& c : cases) {
    ResetMessageBoxes();
    ResetRecordedLaunches();
    EXPECT_EQ(ShellOpenFile(nullptr, c.path), c.address ? 1 : 0) << c.path;
    EXPECT_EQ(RecordedMessageBoxes().empty(), c.address) << c.path;
    if (c.address) {
      ASSERT_EQ(RecordedLaunches().size(), 1u) << c.path;
      EXPECT_EQ(RecordedLaunches()[0], (std::vector<std::string>{"xdg-open", c.path}));
    } else {
      EXPECT_TRUE(RecordedLaunches().empty()) << c.path;
    }
  }
  SetLaunchRecording(0);
  ResetRecordedLaunches();
}

TEST_F(ShellOpenTest, UnattendedWorkOpensNothingAndSaysNothing) {
  gBatchMode = 1;
  EXPECT_EQ(ShellOpenFile(nullptr, dir_ + "/missing.htm"), 1);
  EXPECT_TRUE(RecordedMessageBoxes().empty());
  gBatchMode = 0;
}

}  // namespace

// The job a session ends on, for the desktop entry's start script: written at
// the end of a session the script started, it is the command line that opens
// the same job again.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "definitions/nc_file_path.h"
#include "shell/commands/nc_selection.h"
#include "shell/startup/command_line.h"
#include "shell/startup/command_line_requests.h"
#include "shell/startup/desktop_job.h"
#include "shell_test_support.h"

namespace {

class DesktopJobTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    jobFile_ = dir_ + "/last-job";
    setenv(kDesktopJobVariable, jobFile_.c_str(), 1);
    // Settings that name the tool table; the controller is given on the
    // command line, the machine is the settings' default (none there).
    WriteIni("[Table]\nTOOL_TABLE = \"own.ttl\"\n");
    std::ofstream("own.ttl") << "MAGAZINE 1 FLAT 10, 25\nLENGTH 45\n";
    std::ofstream("given.ctl") << "NAME(MAX20)= GIVEN\nUNIT = 1/1000\nDECIMAL POINT = YES\n";
    std::ofstream("job.nc") << "G90 G00 X10. Y10. Z5.\nG01 Z-1. F100.\nX20.\nM30\n";
  }
  void TearDown() override {
    unsetenv(kDesktopJobVariable);
    ShellTest::TearDown();
  }
  std::vector<std::string> WrittenJob() const {
    std::ifstream in(jobFile_);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // The session as the state records hold it.
  struct Session {
    std::string nc, ttl, ctl, mtl;
    double box[6];
    bool operator==(const Session&) const = default;
  };
  static Session Now() {
    const StockGrid& g = gStockGrid;
    return {gNcFilePath, gDefinitionFiles[DEF_FILE_TTL].path, gDefinitionFiles[DEF_FILE_CTL].path,
            gDefinitionFiles[DEF_FILE_MTL].path, {g.originX, g.originY, g.bottomZ, g.maxX, g.maxY, g.topZ}};
  }
  std::string jobFile_;
};

// The settings by their full path, the definition file they do not name, the
// stock's grid as a box with its far corner first (at a whole number of pitches:
// 60.5 for a box given to 60 from 5.5 at the pitch of 1), the NC program; run as
// a command line in the job's folder it opens the same session.
TEST_F(DesktopJobTest, TheSessionsJobIsWrittenAtItsEndAndOpensTheSameSessionAgain) {
  ASSERT_EQ(WinMain(nullptr, nullptr, "-C given.ctl -D(80,60,0,0,5.5,-20) job.nc", SW_SHOWNORMAL), 0);
  const Session first = Now();
  const std::vector<std::string> job = WrittenJob();
  const std::vector<std::string> want = {dir_ + "/",  "-I", dir_ + "/veskal.ini", "-C", dir_ + "/given.ctl",
                                         "-D(80,60.5,0,0,5.5,-20)", dir_ + "/job.nc"};
  EXPECT_EQ(job, want);
  EXPECT_FALSE(std::filesystem::exists(jobFile_ + ".new"));

  ResetAll();
  std::filesystem::current_path(job.front());
  ASSERT_EQ(WinMain(nullptr, nullptr, JoinCommandLine(std::vector<std::string>(job.begin() + 1, job.end())),
                    SW_SHOWNORMAL),
            0);
  EXPECT_TRUE(Now() == first);
  EXPECT_EQ(WrittenJob(), want);
}

// A stock from a file is named by it; without a stock or a program the job
// holds the settings alone; an item that could not stand on its line, or come
// back through the command line, leaves the last job as it was; without the
// variable nothing is written.
TEST_F(DesktopJobTest, AStockFileIsNamedAndAnItemThatCannotStandOnALineWritesNothing) {
  ReadSettings();
  gStockGrid.state = STOCK_STATE_BLOCK;
  gStockFilePath = "part.dmf";
  gNcSelected = 1;
  gNcFilePath = dir_ + "/job.nc";
  WriteDesktopJob();
  std::vector<std::string> want = {dir_ + "/", "-I", dir_ + "/veskal.ini", "-D", dir_ + "/part.dmf", dir_ + "/job.nc"};
  EXPECT_EQ(WrittenJob(), want);

  for (const char* name : {"a\nb.nc", "a\"b.nc"}) {
    gNcFilePath = name;
    WriteDesktopJob();
    EXPECT_EQ(WrittenJob(), want) << name;
  }

  gStockGrid.state = STOCK_STATE_NONE;
  gNcSelected = 0;
  WriteDesktopJob();
  want = {dir_ + "/", "-I", dir_ + "/veskal.ini"};
  EXPECT_EQ(WrittenJob(), want);

  std::filesystem::remove(jobFile_);
  unsetenv(kDesktopJobVariable);
  WriteDesktopJob();
  EXPECT_FALSE(std::filesystem::exists(jobFile_));
}

}  // namespace

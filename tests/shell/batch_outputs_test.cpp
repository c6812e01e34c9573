// The outputs of unattended runs as a script meets them: the optimised NC
// program that goes to the machine, its cut data and the saved stock, under
// kill -9, a full disk, a target that cannot be written, two runs at once and
// the longest names a folder takes.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "run/program_modes.h"
#include "shell_test_support.h"

namespace {

constexpr const char* kBox = "-D(80,60,0,0,0,-20)";
constexpr const char* kOldProgram = "%\nO0001 (THE PROGRAM OF YESTERDAY)\nG00X0.0Y0.0\nM30\n%\n";

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A program of many short cuts, each its own block of the optimised program,
// so that the run writes that program for a while: rows of 1 mm steps over
// the block at two depths in turn.
std::string ManyCuts(int moves, double depth) {
  std::ostringstream nc;
  nc << "%\nG90 G00 X5. Y5. Z10.\nT1 M06\nS4000 M03\nG01 Z" << depth << " F500\n";
  for (int k = 0; k < moves; ++k) {
    if (k % 70 == 0) nc << "Y" << 5 + (k / 70) % 50 << ".\n";
    nc << "X" << 5 + k % 70 << ". Z" << (k % 2 ? depth : depth - 0.5) << "\n";
  }
  nc << "G00 Z10.\nM30\n%\n";
  return nc.str();
}

// The program started unattended in the current folder, its output dropped;
// fileSize > 0: no file of it may grow beyond that many bytes, as on a disk
// that is full then. asNobody: under root (whom no folder refuses), the
// program runs as the user nobody.
pid_t StartVeskal(const std::vector<std::string>& arguments, rlim_t fileSize = 0, bool asNobody = false) {
  const std::string program = std::string(VESKAL_BINARY_DIR) + "/veskal";
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    if (asNobody && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(126);
    if (fileSize > 0) {
      signal(SIGXFSZ, SIG_IGN);
      struct rlimit limit;
      getrlimit(RLIMIT_FSIZE, &limit);
      limit.rlim_cur = fileSize;
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Descriptors, not streams: what this process still holds in its stream
    // buffers is no output of the child's.
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    execv(argv[0], argv.data());
    _exit(127);
  }
  return child;
}

// The exit code, or -1 when the program did not end within two minutes.
int Finish(pid_t child) {
  int status = 0;
  for (int waited = 0; waited < 120000; waited += 10) {
    if (waitpid(child, &status, WNOHANG) == child) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(child, SIGKILL);
  waitpid(child, &status, 0);
  return -1;
}

int RunVeskal(const std::vector<std::string>& arguments, rlim_t fileSize = 0) {
  return Finish(StartVeskal(arguments, fileSize));
}

// The names in the current folder that begin with prefix.
std::vector<std::string> NamesStartingWith(const std::string& prefix) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator("."))
    if (entry.path().filename().string().rfind(prefix, 0) == 0) names.push_back(entry.path().filename().string());
  return names;
}

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

}  // namespace

class BatchOutputsTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    CopyFilesHere(std::filesystem::path(VESKAL_FIXTURES_DIR) / ".." / ".." / "examples");
    std::ofstream("veskal.ini", std::ios::app) << "\n[Optimize]\nOPT-NC=YES\nCUT-DATA=YES\n";
    std::ofstream("cuts.nc") << ManyCuts(1000, -1.0);
  }
  static std::vector<std::string> Optimise(const std::string& program) { return {"-X7", kBox, program}; }
};

// The optimised program is put in place when the run has written it all: a
// run killed while it writes leaves yesterday's program whole, and the file it
// was writing goes with the next run.
TEST_F(BatchOutputsTest, ARunKilledWhileItWritesTheProgramLeavesTheOldOne) {
  std::ofstream("OPTNC.NC") << kOldProgram;
  const pid_t child = StartVeskal(Optimise("cuts.nc"));
  const std::string temporary = "OPTNC.NC.~" + std::to_string(child) + ".";
  bool caught = false;
  for (int waited = 0; waited < 60000 && !caught; ++waited) {
    for (const std::string& name : NamesStartingWith(temporary))
      caught = caught || std::filesystem::file_size(name) > 0;
    // Written in place, the old program is gone as soon as the run opens it.
    caught = caught || ReadText("OPTNC.NC") != kOldProgram;
    int status = 0;
    if (!caught && waitpid(child, &status, WNOHANG) == child) FAIL() << "the run ended before it was caught writing";
    if (!caught) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  ASSERT_TRUE(caught);
  EXPECT_EQ(ReadText("OPTNC.NC"), kOldProgram);

  ASSERT_EQ(RunVeskal(Optimise("pocket.nc")), 0);
  EXPECT_TRUE(NamesStartingWith(temporary).empty());
  const std::string program = ReadText("OPTNC.NC");
  EXPECT_EQ(program.substr(program.size() - 2), "%\n");
  EXPECT_NE(program, kOldProgram);
}

// A disk that cannot take the new program, and targets that cannot be written
// (the tests may run as root, whom no file refuses: a folder of the target's
// name, a folder that does not exist): the old files stay, and the log says
// why in the stock save's words; the work ends as work that could not be done.
TEST_F(BatchOutputsTest, OutputsThatCannotBeWrittenLeaveTheOldFilesAndAreLogged) {
  struct Case {
    const char* what;
    const char* settings;  // added to [Optimize]
    rlim_t fileSize;
    size_t said;  // "Write Error" lines: one per output that cannot be opened, one for the
                  // first write a full disk refuses (which ends the run)
    const char* cause;  // at the end of each, after the file
  };
  const Case cases[] = {
      {"a full disk", "", 4096, 1, "file too large"},  // the size limit stands in for the full disk
      {"a folder where the program should be", "Target_OPT-NCdir=blocked\n", 0, 1, "a folder has that name"},
      {"a folder that does not exist", "Target_OPT-NCdir=missing/deeper\nTarget_CUT-DATAdir=missing/deeper\n", 0, 2,
       "folder does not exist"},
  };
  std::filesystem::create_directories("blocked/OPTNC.NC");
  const std::string settings = ReadText("veskal.ini");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream("veskal.ini") << settings << c.settings;
    std::ofstream("OPTNC.NC") << kOldProgram;
    std::ofstream("CUTDATA.TXT") << "old data\n";
    std::filesystem::remove("veskal.log");
    EXPECT_EQ(RunVeskal(Optimise("cuts.nc"), c.fileSize), EXIT_CODE_FAILED);
    EXPECT_EQ(ReadText("OPTNC.NC"), kOldProgram);
    const std::string log = ReadText("veskal.log");
    EXPECT_EQ(Count(log, "：[Disk Over?] Write Error: "), c.said) << log;
    EXPECT_EQ(Count(log, std::string(" (") + c.cause + ")\n"), c.said) << log;
    if (c.fileSize == 0) EXPECT_EQ(Count(log, "Write Error: blocked/OPTNC.NC (") + Count(log, "Write Error: missing/deeper/"), c.said) << log;
    EXPECT_EQ(NamesStartingWith("OPTNC.NC.~").size() + NamesStartingWith("CUTDATA.TXT.~").size(), 0u);
    if (c.fileSize > 0) {
      EXPECT_EQ(ReadText("CUTDATA.TXT"), "old data\n");
    }
  }
  EXPECT_TRUE(std::filesystem::is_directory("blocked/OPTNC.NC"));
  EXPECT_FALSE(std::filesystem::exists("missing"));
}

// A program and its cut data that the user may write, in a folder that takes
// no new file (a shared folder where only the files are the user's), are
// written in place, as outputs were before they were replaced whole, and the
// log says so; the run ends as one that did its work.
TEST_F(BatchOutputsTest, OutputsInAFolderThatTakesNoNewFileAreWrittenInPlaceAndSaid) {
  namespace fs = std::filesystem;
  ASSERT_EQ(RunVeskal(Optimise("pocket.nc")), 0);
  const std::string program = ReadText("OPTNC.NC"), data = ReadText("CUTDATA.TXT");
  ASSERT_FALSE(program.empty());
  fs::create_directory("shut");
  fs::create_directory("logs");
  for (const char* name : {"shut/OPTNC.NC", "shut/CUTDATA.TXT"}) {
    std::ofstream(name) << kOldProgram << kOldProgram << kOldProgram;
    fs::permissions(name, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                              fs::perms::group_write | fs::perms::others_read | fs::perms::others_write);
  }
  fs::permissions("logs", fs::perms::all);
  fs::permissions(".", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                           fs::perms::others_read | fs::perms::others_exec);
  fs::permissions("shut", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  std::ofstream("veskal.ini", std::ios::app) << "Target_OPT-NCdir=shut\nTarget_CUT-DATAdir=shut\n";
  std::ofstream("veskal.ini", std::ios::app) << "[OUTPUTdata]\nTarget_LOGdir=logs\n";
  EXPECT_EQ(Finish(StartVeskal(Optimise("pocket.nc"), 0, true)), 0);
  fs::permissions("shut", fs::perms::owner_all, fs::perm_options::add);
  EXPECT_EQ(ReadText("shut/OPTNC.NC"), program);
  EXPECT_EQ(ReadText("shut/CUTDATA.TXT"), data);
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator("shut")) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"CUTDATA.TXT", "OPTNC.NC"}));
  const std::string log = ReadText("logs/veskal.log");
  for (const char* name : {"shut/OPTNC.NC", "shut/CUTDATA.TXT"})
    EXPECT_NE(log.find(std::string("：[VESKAL2000] ") + name +
                       " is written in place: its folder takes no new file, so the old file is not kept until the "
                       "new one is whole.\n"),
              std::string::npos)
        << log;
}

// Two runs at once into the same outputs: each file is one run's, whole.
TEST_F(BatchOutputsTest, TwoRunsAtOnceNeverMixTheirPrograms) {
  std::ofstream("deeper.nc") << ManyCuts(1000, -2.0);
  ASSERT_EQ(RunVeskal(Optimise("cuts.nc")), 0);
  const std::string programA = ReadText("OPTNC.NC"), dataA = ReadText("CUTDATA.TXT");
  ASSERT_EQ(RunVeskal(Optimise("deeper.nc")), 0);
  const std::string programB = ReadText("OPTNC.NC"), dataB = ReadText("CUTDATA.TXT");
  ASSERT_NE(programA, programB);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    const pid_t a = StartVeskal(Optimise("cuts.nc"));
    const pid_t b = StartVeskal(Optimise("deeper.nc"));
    EXPECT_EQ(Finish(a), 0);
    EXPECT_EQ(Finish(b), 0);
    const std::string program = ReadText("OPTNC.NC"), data = ReadText("CUTDATA.TXT");
    EXPECT_TRUE(program == programA || program == programB) << program.size();
    EXPECT_TRUE(data == dataA || data == dataB) << data.size();
  }
}

// A name as long as a folder takes (NAME_MAX, 255 bytes, less one) is saved:
// its temporary file takes a shortened name part.
TEST_F(BatchOutputsTest, TheLongestNamesAreSaved) {
  std::ofstream("veskal.ini", std::ios::app) << "[DMFdata]\nTarget_DMFdir=\n";
  const std::string name = std::string(250, 'n') + ".dmf";
  ASSERT_EQ(RunVeskal({"-X6", kBox, "pocket.nc", "-O", name}), 0);
  EXPECT_GT(std::filesystem::file_size(name), 0u);
  EXPECT_EQ(ReadText("veskal.log").find("Write Error"), std::string::npos) << ReadText("veskal.log");
  EXPECT_EQ(NamesStartingWith("nnnn").size(), 1u);
}

// Cut data are one record per step: a move far beyond the stock asks for
// more records than the disk takes, and the run ends at the first write the
// disk refuses (said once, with the failed work's code; the old files stay,
// no temporary does); a move of more steps than can be counted ends it at once.
TEST_F(BatchOutputsTest, CutDataOfAFarMoveEndTheRunAtTheirFirstFailedWrite) {
  const struct {
    const char* what;
    const char* move;
    rlim_t fileSize;
  } cases[] = {
      {"two billion steps on a disk of a megabyte", "G1 X500000000. F500", 1 << 20},
      {"steps beyond counting", "G1 X1000000000000. F500", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream("far.nc") << "%\nG90 G0 X5. Y5. Z10.\nT1 M06\nS1000 M03\nG1 Z-1. F500\n" << c.move << "\nM30\n%\n";
    std::ofstream("OPTNC.NC") << kOldProgram;
    std::ofstream("CUTDATA.TXT") << "old data\n";
    std::filesystem::remove("veskal.log");
    EXPECT_EQ(RunVeskal(Optimise("far.nc"), c.fileSize), EXIT_CODE_FAILED);
    EXPECT_EQ(ReadText("OPTNC.NC"), kOldProgram);
    EXPECT_EQ(ReadText("CUTDATA.TXT"), "old data\n");
    // Named as the file that could not take them, with the cause.
    const std::string said = "：[Disk Over?] Write Error: " + std::filesystem::current_path().string() +
                             "/CUTDATA.TXT (file too large)\n";
    EXPECT_EQ(Count(ReadText("veskal.log"), said), 1u) << ReadText("veskal.log");
    EXPECT_EQ(NamesStartingWith("OPTNC.NC.~").size() + NamesStartingWith("CUTDATA.TXT.~").size(), 0u);
  }
}

namespace {

// The figures of binary cut data (header and records), each as a double.
std::vector<double> BinaryCutDataFigures(const std::string& data) {
  std::vector<double> figures;
  size_t at = 0;
  auto take = [&](auto value) {
    if (at + sizeof value > data.size()) return false;
    std::memcpy(&value, data.data() + at, sizeof value);
    at += sizeof value;
    figures.push_back(static_cast<double>(value));
    return true;
  };
  for (int k = 0; k < 3; ++k) take(0.0f);
  while (at + 2 <= data.size()) {
    const unsigned mask = static_cast<unsigned char>(data[at]) | static_cast<unsigned char>(data[at + 1]) << 8;
    at += 2;
    if (mask & 0x001) take(int16_t{});
    if (mask & 0x002) take(int32_t{});
    if (mask & 0x004) take(uint8_t{});
    for (const unsigned bit : {0x008u, 0x010u, 0x020u})
      if (mask & bit) take(0.0f);
    if (mask & 0x040) take(int32_t{});
    if (mask & 0x080) take(int8_t{});
    if (mask & 0x100) take(0.0f);
    if (mask & 0x200) take(int32_t{});
  }
  return figures;
}

}  // namespace

// A NURBS whose first weight is 0 has a first point that is no number: the
// removal of its step is 0 in the cut data, text and binary.
TEST_F(BatchOutputsTest, CutDataHoldNoFigureThatIsNoNumber) {
  std::ofstream("nurbs.nc") << "%\nG90 G0 X0 Y0 Z10.\nT1 M06\nS1000 M03\nG0 X10. Y10.\nG1 Z-1. F300\n"
                               "G06.2 P4 K0. X10. Y10. Z-1. R0. F300\nK0. X20. Y15. R1.\nK0. X30. Y5. R1.\n"
                               "K0. X40. Y10. R1.\nK1.\nK1.\nK1.\nK1.\nG0 Z10.\nM30\n%\n";
  ASSERT_EQ(RunVeskal(Optimise("nurbs.nc")), 0);
  const std::string text = ReadText("CUTDATA.TXT");
  EXPECT_NE(text.find("NURBS"), std::string::npos) << text;
  EXPECT_EQ(text.find("nan"), std::string::npos) << text;
  EXPECT_EQ(text.find("inf"), std::string::npos) << text;
  std::string settings = ReadText("veskal.ini");
  settings.replace(settings.find("CUT-DATA=YES"), 12, "CUT-DATA=BINARY");
  std::ofstream("veskal.ini") << settings;
  ASSERT_EQ(RunVeskal(Optimise("nurbs.nc")), 0);
  const std::vector<double> figures = BinaryCutDataFigures(ReadText("CUTDATA.BIN"));
  EXPECT_GT(figures.size(), 20u);
  for (const double f : figures) EXPECT_TRUE(std::isfinite(f));
}

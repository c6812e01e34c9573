// The optimised NC program is meant to run on the machine in place of the
// original: verified again by veskal itself, with the same stock and files, it
// cuts the original's stock to within one grid pitch, raises no alarm the
// original did not, and holds the same tools, offsets and spindle words in
// the same order. Each program is run unattended as a script runs it (-X6 on
// the original, -X7, -X6 on the OPTNC.NC it wrote).
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "kernel/stock_grid.h"
#include "shell_test_support.h"
#include "stock/dmf_file.h"

namespace {

constexpr const char* kBox = "'-D(80,60,0,0,0,-20)'";
constexpr double kPitch = 0.25;  // the example's grid

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The words that must reach the machine in the same order: tools, tool
// changes, spindle and its speed, the length offset and the work offsets.
std::vector<std::string> MachineWords(const std::string& program) {
  std::string text;
  bool comment = false;
  for (const char c : program) {
    if (c == '(') comment = true;
    if (!comment && c != ' ' && c != '\t') text += c;
    if (c == ')') comment = false;
  }
  static const std::regex kWord(R"((T\d+|M0?[3-6](?!\d)|S\d+|G4[349](?!\d)|H\d+|G5[4-9](\.1(P\d+)?)?))");
  std::vector<std::string> words;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), kWord); it != std::sregex_iterator(); ++it) {
    std::string word = it->str();
    if (word[0] == 'M' && word[1] == '0') word.erase(1, 1);  // M03 is M3
    words.push_back(word);
  }
  return words;
}

// The original as the machine runs it: each call "M98 P<n>" (L repeats)
// replaced by the lines of the file O<n> up to its M99.
std::string Flattened(const std::string& program) {
  std::istringstream in(program);
  std::string out, line;
  static const std::regex kCall(R"(M98\s*P(\d+)(\s*L(\d+))?)");
  while (std::getline(in, line)) {
    std::smatch call;
    if (std::regex_search(line, call, kCall)) {
      const std::string sub = ReadText("O" + call[1].str());
      const int repeats = call[3].matched ? std::stoi(call[3].str()) : 1;
      for (int k = 0; k < repeats; ++k) out += Flattened(sub.substr(0, sub.find("M99")));
      continue;
    }
    out += line + "\n";
  }
  return out;
}

struct Verified {
  std::vector<float> heights;
  std::vector<std::string> alarms;  // the alarm texts of the log, without their line numbers
  int exitCode = -1;
};

}  // namespace

class OptNcRoundTripTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    CopyFilesHere(std::filesystem::path(VESKAL_FIXTURES_DIR) / ".." / ".." / "examples");
    // Cutting with the spindle stopped ends the run with its alarm.
    std::ofstream("veskal.ini", std::ios::app) << "\n[Optimize]\nOPT-NC=YES\n[Define]\nSPINDLE CHECK=YES\n";
    settings_ = ReadText("veskal.ini");
    controller_ = ReadText("iso.ctl");
    tools_ = ReadText("tools.ttl");
  }
  static int Veskal(const std::string& arguments) {
    const std::string command =
        "timeout 120 " + std::string(VESKAL_BINARY_DIR) + "/veskal " + arguments + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  static Verified Verify(const std::string& program) {
    std::filesystem::remove("veskal.log");
    std::filesystem::remove("v.dmf");
    Verified v;
    v.exitCode = Veskal(std::string("-X6 ") + kBox + " " + program + " -O v.dmf");
    ResetStockGridGlobals();
    if (LoadDmfStock("v.dmf") == 1)
      v.heights.assign(gStockGrid.heights, gStockGrid.heights + gStockGrid.nodeCount);
    ResetStockGridGlobals();
    std::istringstream log(ReadText("veskal.log"));
    for (std::string line; std::getline(log, line);) {
      const size_t at = line.find(") - ");
      if (at != std::string::npos) v.alarms.push_back(line.substr(at + 4));
    }
    return v;
  }
  // The optimised program of program; "" when none was written.
  static std::string Optimise(const std::string& program) {
    std::filesystem::remove("OPTNC.NC");
    Veskal(std::string("-X7 ") + kBox + " " + program);
    return ReadText("OPTNC.NC");
  }
  // The round trip of one program with its definitions (appended to the
  // example's); the optimised program for more checks.
  std::string ExpectRoundTrip(const std::string& name, const std::string& program, const std::string& settings = "",
                              const std::string& controller = "", const std::string& tools = "") {
    SCOPED_TRACE(name);
    std::ofstream("veskal.ini") << settings_ << settings;
    std::ofstream("iso.ctl") << controller_ << controller;
    std::ofstream("tools.ttl") << tools_ << tools;
    std::ofstream("job.nc") << program;
    const Verified original = Verify("job.nc");
    const std::string optimised = Optimise("job.nc");
    EXPECT_FALSE(optimised.empty());
    std::ofstream("opt.nc") << optimised;
    const Verified again = Verify("opt.nc");
    EXPECT_EQ(again.exitCode, original.exitCode) << optimised;
    // (A program that cut nothing would prove nothing.)
    EXPECT_FALSE(original.heights.empty());
    if (!original.heights.empty())
      EXPECT_LT(*std::min_element(original.heights.begin(), original.heights.end()), -0.5f);
    EXPECT_EQ(again.heights.size(), original.heights.size());
    if (again.heights.size() == original.heights.size()) {
      size_t worst = 0;
      float apart = 0.0f;
      for (size_t k = 0; k < again.heights.size(); ++k) {
        const float d = std::fabs(again.heights[k] - original.heights[k]);
        if (d > apart) apart = d, worst = k;
      }
      EXPECT_LE(apart, kPitch + 1e-4) << "at node " << worst << "\n" << optimised;
    }
    for (const std::string& alarm : again.alarms)
      EXPECT_NE(std::find(original.alarms.begin(), original.alarms.end(), alarm), original.alarms.end())
          << alarm << "\n" << optimised;
    EXPECT_EQ(MachineWords(optimised), MachineWords(Flattened(program))) << optimised;
    return optimised;
  }
  std::string settings_, controller_, tools_;
};

TEST_F(OptNcRoundTripTest, TheExampleJob) {
  const std::string program = ReadText("pocket.nc");
  const std::string optimised = ExpectRoundTrip("the example job", program);
  for (const char* line : {"%\nO1000\nG90G40G80\n", "\nS4000M03\n", "\nG98G81X10.0Y10.0Z-12.0R2.0F120\nX70.0\n",
                           "\nG80\n", "\nM05\nM30\n%\n"})
    EXPECT_NE(optimised.find(line), std::string::npos) << line << "\n" << optimised;
  // The contour is written as the centre path it was cut on: no compensation
  // of the machine's own on top.
  EXPECT_EQ(optimised.find("G41"), std::string::npos);
  EXPECT_EQ(optimised.find("D03"), std::string::npos);
}

// The program of the report that showed what was lost: the spindle start, the
// length offset (H1 of 50 mm on a tool whose tip is 50 mm below the gauge
// line) and the work offsets, the peck cycle.
TEST_F(OptNcRoundTripTest, SpindleOffsetsAndAPeckCycle) {
  const std::string program =
      "%\nO0001\nG90 G54 G17 G21\nT5 M06\nG00 G43 Z20. H1\nS2500 M03 M08\nG00 X10. Y10.\nZ2.\nG01 Z-2. F300.\nX60.\n"
      "Y50.\nG00 Z20.\nG73 X40. Y30. Z-8. R2. Q2. F150.\nG80\nM09\nM05\nM30\n%\n";
  const std::string optimised = ExpectRoundTrip("the report's program", program, "", "MEMORY H01= 50.0\n",
                                                "MAGAZINE 5 FLAT 10, 25 \"FLAT D10 ON A 50 MM GAUGE\"\nLENGTH 45\nSHIFT 50\n");
  for (const char* line : {"\nG54G17G21\nT5M06\nG43H1\nG00Z20.0\nS2500M03M08\n", "\nG98G73X40.0Y30.0Z-8.0R2.0Q2.0F150\n",
                           "\nG80\nM09\nM05\nM30\n"})
    EXPECT_NE(optimised.find(line), std::string::npos) << line << "\n" << optimised;
  EXPECT_EQ(optimised.find("G91"), std::string::npos);
}

// Every kind of program a shop sends: work offsets and local coordinates,
// drilling, pecking, dwelling and tapping cycles (a repeated incremental one
// among them), radius compensation with and without look-ahead, sub-programs
// with incremental moves, arcs in the three planes, a dwell.
TEST_F(OptNcRoundTripTest, ProgramsOfEveryKind) {
  struct Case {
    const char* name;
    std::string program;
    std::string controller;
    std::vector<std::string> lines;  // runs of lines the optimised program holds
  };
  const std::string contour =
      "%\nG90 G17 G21 G54\nT3 M06\nS6000 M03\nG00 X0. Y30. Z10.\nZ2.\nG01 Z-3. F300\nG42 D03 G01 X20. Y30. F600\n"
      "Y20.\nG03 X25. Y15. R5.\nG01 X55.\nG03 X60. Y20. R5.\nG01 Y40.\nG03 X55. Y45. R5.\nG01 X25.\n"
      "G03 X20. Y40. R5.\nG01 Y30.\nG40 G01 X0.\nG00 Z10.\nM05\nM30\n%\n";
  const Case cases[] = {
      {"work offsets and local coordinates",
       "%\nG90 G17 G21 G40 G80\nG55\nT1 M06\nS3000 M03\nG00 X10. Y10. Z10.\nZ2.\nG01 Z-1. F200\nX30.\nG00 Z10.\n"
       "G54.1 P2\nX10. Y10.\nZ2.\nG01 Z-2. F200\nY30.\nG00 Z10.\nG52 X20. Y20.\nX0 Y0\nG01 Z-1.5 F200\nX10.\n"
       "G00 Z10.\nG52 X0 Y0\nG54\nX5. Y5.\nG01 Z-1. F200\nY15.\nG00 Z10.\nM05\nM30\n%\n",
       "MEMORY G55= (10.0,5.0,0.0)\nMEMORY WK8= (30.0,20.0,0.0)\n",
       // the pending move is written in its own frame before the change; each
       // new frame's first move gives every axis, across first, as after a
       // tool change
       {"\nX30.0\nG00Z10.0\nG54.1P2\nG00X10.0Y10.0\nZ2.0\n", "\nG52X20.0Y20.0Z0.0\nG00X0.0Y0.0\nZ3.0\n"}},
      {"drilling, pecking, dwelling and tapping cycles",
       "%\nG90 G17 G21 G54\nT4 M06\nS1500 M03\nG00 X10. Y10. Z20.\nG99 G83 X10. Y10. Z-10. R2. Q3. F100\nX20.\n"
       "G98 G82 X30. Y10. Z-5. R2. P500 F100\nG80\nG00 Z20.\nX40. Y40.\nG91 G81 X5. Z-6. R-18. K3 F100\nG90 G80\n"
       "G00 Z20.\nG84 X60. Y20. Z-6. R2. F750\nG80\nG00 X70. Y50.\nG01 Z-3. F100\nG04 X1.5\nG00 Z20.\nM05\nM30\n%\n",
       "",
       {"\nG99G83X10.0Y10.0Z-10.0R2.0Q3.0F100\nX20.0\nG98G82X30.0Y10.0Z-5.0R2.0P500F100\nG80\n",
        "\nG98G81X45.0Y40.0Z-4.0R2.0F100\nX50.0\nX55.0\nG80\n", "\nG98G84X60.0Y20.0Z-6.0R2.0F750\nG80\n",
        "\nG04P1500\n"}},
      {"radius compensation", contour, "", {"\nZ-3.0F300\nX16.0F600\nY20.0\nG03X25.0Y11.0I9.0\n"}},
      {"radius compensation with look-ahead", contour, "PRE READ = 1\n",
       {"\nZ-3.0F300\nX16.0F600\nY20.0\nG03X25.0Y11.0I9.0\n"}},
      {"sub-programs with incremental moves",
       "%\nG90 G17 G21 G54\nT1 M06\nS4000 M03\nG00 X10. Y10. Z10.\nM98 P1000 L2\nG00 X50. Y10.\nM98 P1000\n"
       "G00 Z50.\nM05\nM30\n%\n",
       "",
       {"\nX20.0F600\nY20.0\nG00Z10.0\nS4500\n", "\nX30.0F600\nY30.0\nG00Z10.0\nX50.0Y10.0\nS4500\n"}},
      {"arcs in the three planes",
       "%\nG90 G17 G21 G54\nT2 M06\nS8000 M03\nG00 X10. Y10. Z10.\nZ2.\nG01 Z-1. F300\nG02 X30. Y10. I10. J0.\n"
       "G00 Z10.\nG18\nX10. Y30.\nZ2.\nG01 Z-1.\nG03 X30. Z-1. I10. K0.\nG00 Z10.\nG19\nX50. Y10.\nZ2.\nG01 Z-1.\n"
       "G02 Y30. Z-1. J10. K0.\nG00 Z10.\nG17\nM05\nM30\n%\n",
       "",
       {"\nG02X30.0I10.0\n", "\nG18\n", "\nG03X10.003Z-0.751I10.0\n", "\nG19\n", "\nG02Y10.003Z-0.751J10.0\n"}},
  };
  std::ofstream("O1000") << "O1000\nS4500\nG91 G01 Z-12. F300\nX10. F600\nY10.\nG00 Z12.\nG90\nM99\n";
  for (const Case& c : cases) {
    const std::string optimised = ExpectRoundTrip(c.name, c.program, "", c.controller);
    for (const std::string& line : c.lines)
      EXPECT_NE(optimised.find(line), std::string::npos) << c.name << ": " << line << "\n" << optimised;
  }
}

// A program whose first moves are rapids over the block's top, before any F
// word: where they touch the block they are written at a feed, never F0 (a
// control alarms on it; CHECK F0 makes the verification fail), and no feed of
// the tool's OPT-F table goes beyond the MAXIMUM FEEDRATE of the machine.
TEST_F(OptNcRoundTripTest, NoFeedOfZeroNorAboveTheMachinesMaximum) {
  const std::string program =
      "%\nG90 G54\nT5 M06\nS4000 M03\nG00 X-10. Y30. Z0.\nX10.\nG01 Z-1. F300\nX30.\nY40.\nG00 Z10.\nM05\nM30\n%\n";
  const std::string optimised = ExpectRoundTrip(
      "the first move at the block's top", program, "", "",
      "MAGAZINE 5 FLAT 10, 25 \"FLAT D10 WITH FEEDS FOR ANOTHER MACHINE\"\nLENGTH 45\n"
      "OPT-F A 12000, 50, 20000, 10, 30000\n");
  static const std::regex kFeed(R"(F(\d+))");
  int feeds = 0;
  for (auto it = std::sregex_iterator(optimised.begin(), optimised.end(), kFeed); it != std::sregex_iterator(); ++it) {
    const int feed = std::stoi((*it)[1].str());
    EXPECT_GT(feed, 0) << optimised;
    EXPECT_LE(feed, 10000) << optimised;  // the example machine's MAXIMUM FEEDRATE
    ++feeds;
  }
  EXPECT_GT(feeds, 0) << optimised;
  EXPECT_NE(optimised.find("F10000\n"), std::string::npos) << optimised;  // the table's 30000
}

// With IGNORE G00 the rapids are not simulated, but the machine makes them:
// the optimised program holds them, and no feed runs from where one began.
TEST_F(OptNcRoundTripTest, RapidsThatAreNotSimulatedAreStillWritten) {
  const std::string program =
      "%\nG90 G54\nT1 M06\nS4000 M03\nG00 X10. Y10. Z10.\nZ2.\nG01 Z-1. F300\nX30.\nG00 Z10.\nX50. Y40.\nZ2.\n"
      "G01 Z-2.\nX60.\nG00 Z10.\nM05\nM30\n%\n";
  const std::string optimised = ExpectRoundTrip("IGNORE G00", program, "[Define]\nIGNORE G00=YES\n");
  EXPECT_NE(optimised.find("\nX30.0\nG00Z10.0\nX50.0Y40.0\nZ2.0\n"), std::string::npos) << optimised;
}

// A program cut short must not reach the machine: a run that ends before its
// program does (here at a call of a sub-program that is not there) leaves the
// optimised program of before.
TEST_F(OptNcRoundTripTest, ARunThatEndsBeforeItsProgramWritesNoProgram) {
  std::ofstream("OPTNC.NC") << "%\nO0001 (YESTERDAY)\nM30\n%\n";
  std::ofstream("short.nc") << "%\nG90 G54\nT1 M06\nS4000 M03\nG00 X10. Y10. Z2.\nG01 Z-1. F300\nX30.\nM98 P9999\n"
                               "X50.\nG00 Z10.\nM30\n%\n";
  Veskal(std::string("-X7 ") + kBox + " short.nc");
  EXPECT_EQ(ReadText("OPTNC.NC"), "%\nO0001 (YESTERDAY)\nM30\n%\n");
  EXPECT_TRUE(std::filesystem::exists("veskal.log"));
  EXPECT_NE(ReadText("veskal.log").find("9999"), std::string::npos) << ReadText("veskal.log");
}

// The built program run unattended on the example job in a fresh folder, each
// run bounded by a timeout so that a program that does not end fails the test.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "kernel/stock_grid.h"
#include "platform/os/shared_memory.h"
#include "run/instance_sync.h"
#include "run/program_modes.h"
#include "run/sync_memory.h"
#include "shell_test_support.h"
#include "stock/dmf_file.h"

namespace {

// Quoted for the shell that runs the program.
constexpr const char* kBox = "'-D(80,60,0,0,0,-20)'";

std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

class BatchEndToEndTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    CopyFilesHere(std::filesystem::path(VESKAL_FIXTURES_DIR) / ".." / ".." / "examples");
  }
  // The program's exit code (as a signed byte: -1 is 255), or 124 when it
  // did not end within the timeout.
  static int Veskal(const std::string& arguments) {
    const std::string command =
        "timeout 120 " + std::string(VESKAL_BINARY_DIR) + "/veskal " + arguments + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  static void AddSettings(const std::string& folder, const std::string& lines) {
    std::ofstream(folder + "/veskal.ini", std::ios::app) << lines;
  }
  static std::vector<float> SavedHeights(const std::string& path) {
    ResetStockGridGlobals();
    if (LoadDmfStock(path) != 1) return {};
    return std::vector<float>(gStockGrid.heights, gStockGrid.heights + gStockGrid.nodeCount);
  }
};

// Unattended work with nothing left to do says so and ends by itself, as
// work that could not be done.
TEST_F(BatchEndToEndTest, BatchRequestWithNothingToDoLogsAndEnds) {
  std::ofstream("w.dmf") << "any";
  EXPECT_EQ(Veskal("-XO 0.5 -D w.dmf -O o.dmf"), EXIT_CODE_FAILED);
  EXPECT_NE(ReadText("veskal.log").find("[VESKAL2000]"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists("o.dmf"));
}

TEST_F(BatchEndToEndTest, RefusedValueIsLoggedAndTheProgramEnds) {
  EXPECT_EQ(Veskal("-XR9 -D w.dmf -O o.dmf"), EXIT_CODE_FAILED);
  EXPECT_NE(ReadText("veskal.log").find("-XR:"), std::string::npos);
}

TEST_F(BatchEndToEndTest, NormalRunSavesTheCutStockAndTheFastEngineCutsTheSame) {
  ASSERT_EQ(Veskal(std::string("-X6 ") + kBox + " pocket.nc -O normal.dmf"), 0);
  ASSERT_EQ(Veskal(std::string("-X6f ") + kBox + " pocket.nc -O fast.dmf"), 0);
  const std::vector<float> normal = SavedHeights("normal.dmf");
  ASSERT_EQ(normal.size(), 321u * 241u);  // the box at the pitch of the settings
  auto at = [&](double x, double y) { return normal[std::lround(y / 0.25) * 321 + std::lround(x / 0.25)]; };
  EXPECT_FLOAT_EQ(at(40, 30), -6.0f);   // the pocket floor, finished by the ball
  EXPECT_FLOAT_EQ(at(10, 10), -12.0f);  // a drilled hole
  EXPECT_FLOAT_EQ(at(70, 50), -12.0f);
  EXPECT_FLOAT_EQ(at(1, 30), -8.0f);    // outside the contour
  EXPECT_FLOAT_EQ(at(10, 30), 0.0f);    // the top of the part
  EXPECT_FLOAT_EQ(at(4, 30), 0.0f);     // the compensation kept the tool off the part
  // The fast engine sweeps whole moves where the normal one steps: the two
  // differ by the stepping's scallops, and at a few nodes that lie exactly on
  // the edge of a cut, which one engine touches and the other does not.
  const std::vector<float> fast = SavedHeights("fast.dmf");
  ASSERT_EQ(fast.size(), normal.size());
  std::size_t apart = 0;
  for (std::size_t i = 0; i < fast.size(); ++i) apart += std::fabs(fast[i] - normal[i]) > 0.01f ? 1 : 0;
  EXPECT_LT(apart, fast.size() / 1000);
  EXPECT_EQ(ReadText("veskal.log").find(") - "), std::string::npos) << ReadText("veskal.log");
}

// Both engines cut the same job with every kind of tool to the same stock: the
// fast one sweeps whole moves where the sweep's envelope holds for the tool,
// and steps the rest as the normal engine does. A swept move is the exact
// envelope of every position on it, so the normal engine's steps never cut
// below it, and stand above it only by their scallops (a tenth of a
// millimetre at most on these tools at steps of 0.25 mm, the drill's point
// and the taper's flank being the steepest) and at a few nodes on the edge of
// a cut; a stepped move is cut to the same heights.
TEST_F(BatchEndToEndTest, BothEnginesCutTheSameStockWithEveryKindOfTool) {
  struct Kind {
    const char* name;
    const char* item;  // of pot 5
    bool stepped;      // by both engines: the same heights
  };
  const Kind kinds[] = {
      {"ball", "BALL 6, 18 \"BALL R3\"", false},
      {"flat", "FLAT 6, 18 \"FLAT D6\"", false},
      {"bull", "BULL 6, 1, 18 \"BULL D6 R1\"", false},
      {"taper ball", "TAPERBALL 1.5, 5, 18 \"TAPER BALL R1.5\"", false},
      {"vertical", "VERTICAL 6, 1, 18 \"VERTICAL D6\"", false},
      {"oval", "OVAL 6, 1, 4, 18 \"OVAL D6\"", false},
      {"T-throw", "T-THROW 10, 18, 2, 0, 0 \"T D10 R2\"", false},
      {"other", "CUTTER 8, 0, 0, 0, 31, 0, 40 \"DRILL D8\"", false},
      {"radius", "RADIUS 6, 1, 0.5 \"RADIUS D6\"", true},
      {"kegaki", "FLAT 2, 0.5 \"KEGAKI LINE\"", true},
  };
  // Planar lines along an axis and across, a sloped line, a plane arc, a
  // helix, and a planar line above the stock.
  std::ofstream("kinds.nc") << "%\nG90 G00 X10. Y30. Z10.\nT5 M06\nS1000 M03\nG01 Z-3. F500\nX40.\nX50. Y40.\n"
                               "X60. Y35. Z-4.\nG02 X70. Y25. R10.\nG03 X60. Y15. Z-2. R10.\nG00 Z10.\nX10. Y50.\n"
                               "G01 Z5.\nX40. Y52.\nG00 Z10.\nM30\n%\n";
  const std::string table = ReadText("tools.ttl");
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.name);
    std::ofstream("tools.ttl") << table << "MAGAZINE 5 " << kind.item << "\nLENGTH 30\nPEN 3\n";
    ASSERT_EQ(Veskal(std::string("-X6 ") + kBox + " kinds.nc -O normal.dmf"), 0);
    ASSERT_EQ(Veskal(std::string("-X6f ") + kBox + " kinds.nc -O fast.dmf"), 0);
    const std::vector<float> normal = SavedHeights("normal.dmf");
    const std::vector<float> fast = SavedHeights("fast.dmf");
    ASSERT_EQ(normal.size(), 321u * 241u);
    ASSERT_EQ(fast.size(), normal.size());
    std::size_t cut = 0, unequal = 0, apart = 0, below = 0;
    for (std::size_t i = 0; i < normal.size(); ++i) {
      cut += normal[i] < 0.0f ? 1 : 0;
      unequal += normal[i] != fast[i] ? 1 : 0;
      apart += normal[i] > fast[i] + 0.1f ? 1 : 0;
      below += normal[i] < fast[i] - 1e-4f ? 1 : 0;
    }
    EXPECT_GT(cut, 1000u);
    if (kind.stepped) {
      EXPECT_EQ(unequal, 0u);
    } else {
      EXPECT_EQ(below, 0u);
      EXPECT_LE(apart, 10u);
    }
  }
  // The marking tool engraves its depth below the block's top wherever it
  // cuts, at any programmed height: the line at Z-3 and the one above the stock.
  auto at = [](const std::vector<float>& h, double x, double y) {
    return h[std::lround(y / 0.25) * 321 + std::lround(x / 0.25)];
  };
  for (const char* saved : {"normal.dmf", "fast.dmf"}) {
    SCOPED_TRACE(saved);
    const std::vector<float> h = SavedHeights(saved);
    ASSERT_FALSE(h.empty());
    EXPECT_FLOAT_EQ(at(h, 25, 30), -0.5f);
    EXPECT_FLOAT_EQ(at(h, 25, 51), -0.5f);
    EXPECT_FLOAT_EQ(at(h, 25, 33), 0.0f);
  }
}

TEST_F(BatchEndToEndTest, ReportOnlyWritesTheVerificationReport) {
  ASSERT_EQ(Veskal(std::string("-V6 ") + kBox + " pocket.nc"), 0);
  const std::string report = ReadText("pocket_verify.txt");
  // The example's template lays it out; four tools cut for about two and a half minutes.
  EXPECT_NE(report.find("Machining time     00:02:"), std::string::npos) << report;
  EXPECT_NE(report.find("Tools used   01,02,03,04"), std::string::npos) << report;
  EXPECT_EQ(ReadText("veskal.log").find("does not exist"), std::string::npos);
}

// A report onto a full disk is not written, and neither is the log that
// would say so: standard error says it.
TEST_F(BatchEndToEndTest, AReportAndALogTheDiskDoesNotTakeAreToldOnStandardError) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  std::filesystem::create_symlink("/dev/full", "pocket_verify.txt");
  std::filesystem::create_symlink("/dev/full", "veskal.log");
  const std::string command = "timeout 120 " + std::string(VESKAL_BINARY_DIR) + "/veskal -V6 " + kBox +
                              " pocket.nc >/dev/null 2>said.txt";
  const int status = std::system(command.c_str());
  EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, EXIT_CODE_FAILED);
  const std::string said = ReadText("said.txt");
  EXPECT_NE(said.find("veskal: veskal.log: [Disk Over?] Write Error: " + std::filesystem::current_path().string() +
                      "/pocket_verify.txt (disk full)\n"),
            std::string::npos)
      << said;
}

// A save killed part way leaves its temporary file beside the target; the
// next start removes those of processes that no longer run, and no other.
TEST_F(BatchEndToEndTest, LeftoversOfAKilledSaveGoAtTheNextStart) {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  const std::string ended = std::to_string(child), own = std::to_string(getpid());
  for (const std::string& name : {"cut.dmf.~" + ended + ".1", "veskal.ini.~" + ended + ".2",
                                  "cut.dmf.~" + own + ".1"})
    std::ofstream(name) << "part";
  ASSERT_EQ(Veskal(std::string("-X6 ") + kBox + " pocket.nc"), 0);
  EXPECT_FALSE(std::filesystem::exists("cut.dmf.~" + ended + ".1"));
  EXPECT_FALSE(std::filesystem::exists("veskal.ini.~" + ended + ".2"));
  EXPECT_TRUE(std::filesystem::exists("cut.dmf.~" + own + ".1"));  // this test still runs
}

TEST_F(BatchEndToEndTest, BatchEditOfASavedStockSavesTheResult) {
  ASSERT_EQ(Veskal(std::string("-X6 ") + kBox + " pocket.nc -O cut.dmf"), 0);
  ASSERT_EQ(Veskal("-XR1 -D cut.dmf -O turned.dmf"), 0);
  ResetStockGridGlobals();
  ASSERT_EQ(LoadDmfStock("turned.dmf"), 1);
  EXPECT_EQ(gStockGrid.nx, 241);  // 60 mm at 0.25 across after a quarter turn
  EXPECT_EQ(gStockGrid.ny, 321);
}

TEST_F(BatchEndToEndTest, RapidIntoTheStockGivesItsAlarmLine) {
  std::ofstream("rapid.nc") << "%\nG90 G00 X40. Y30. Z10.\nG00 Z-5.\nM30\n%\n";
  // The verification found the program faulty.
  ASSERT_EQ(Veskal(std::string("-X6 ") + kBox + " rapid.nc"), EXIT_CODE_FAULTY);
  const std::string log = ReadText("veskal.log");
  // The example's message file makes the log English.
  EXPECT_NE(log.find("rapid.nc(3) - "), std::string::npos) << log;
  EXPECT_NE(log.find("(G00 interference)"), std::string::npos) << log;
}

// A work offset of 400 digits (beyond the range of doubles) on any axis of
// the controller definition, or offsets whose sum is, put the tool nowhere
// (G10 cannot: a word is cut at the 255 characters of a piece): the check
// and the run end at the move that goes there with the position error the
// height axis has always given, and no report figure is a nan or an inf.
TEST_F(BatchEndToEndTest, AWorkOffsetBeyondTheRangeOfDoublesEndsCheckAndRunWithThePositionError) {
  const std::string digits(400, '9');
  const std::string ctl = ReadText("iso.ctl");
  struct Case {
    const char* name;
    std::string from, to;  // lines of the example's controller definition and their replacement
  };
  const Case cases[] = {
      {"G54 X", "MEMORY G54= (0.0,0.0,0.0)", "MEMORY G54= (-" + digits + ",0.0,0.0)"},
      {"G54 Y", "MEMORY G54= (0.0,0.0,0.0)", "MEMORY G54= (0.0,-" + digits + ",0.0)"},
      {"G54 Z", "MEMORY G54= (0.0,0.0,0.0)", "MEMORY G54= (0.0,0.0,-" + digits + ")"},
      {"EXOFS Y", "MEMORY EXOFS= (0.0,0.0,0.0)", "MEMORY EXOFS= (0.0," + digits + ",0.0)"},
      {"EXOFS Z", "MEMORY EXOFS= (0.0,0.0,0.0)", "MEMORY EXOFS= (0.0,0.0," + digits + ")"},
      // Each 1e308, within the range; their sum beyond it.
      {"EXOFS and G54 X", "MEMORY EXOFS= (0.0,0.0,0.0)\nMEMORY G54= (0.0,0.0,0.0)",
       "MEMORY EXOFS= (-1" + std::string(308, '0') + ",0.0,0.0)\nMEMORY G54= (-1" + std::string(308, '0') + ",0.0,0.0)"},
  };
  for (const Case& c : cases) {
    std::string text = ctl;
    text.replace(text.find(c.from), c.from.size(), c.to);
    std::ofstream("iso.ctl") << text;
    const std::string report = "pocket_verify.txt";
    for (const std::string& run : {std::string("-V6 "), std::string("-X6 ") + kBox + " -O cut.dmf ",
                                   std::string("-X6f ") + kBox + " -O cut.dmf "}) {
      std::filesystem::remove("veskal.log");
      std::filesystem::remove(report);
      Veskal(run + "pocket.nc");
      const std::string log = ReadText("veskal.log");
      EXPECT_NE(log.find(") - Position Error - "), std::string::npos) << c.name << " " << run << log;
      const std::string written = ReadText(report);
      EXPECT_EQ(written.find("nan"), std::string::npos) << c.name << " " << run << written;
      EXPECT_EQ(written.find("inf"), std::string::npos) << c.name << " " << run << written;
    }
  }
  // An offset beyond the range that no move uses is a figure of the report
  // like any other: held at the largest double.
  std::string text = ctl;
  text += "MEMORY G55= (0.0,-" + digits + ",0.0)\n";
  std::ofstream("iso.ctl") << text;
  std::ofstream("verify_form.def", std::ios::app) << "G55 $G55\n";
  std::filesystem::remove("veskal.log");
  Veskal(std::string("-V6 ") + kBox + " pocket.nc");
  const std::string written = ReadText("pocket_verify.txt");
  EXPECT_NE(written.find("G55 (    0.000,-179769313486231570"), std::string::npos) << written;
  EXPECT_EQ(written.find("nan"), std::string::npos) << written;
  EXPECT_EQ(written.find("inf"), std::string::npos) << written;
  EXPECT_EQ(ReadText("veskal.log").find("Position Error"), std::string::npos);
}

// A moving pitch too small to step at (a denormal, one whose steps an int
// cannot count) is refused as the settings are read: the log says so and the
// run cuts at the default pitch. The smallest pitch that steps is taken.
TEST_F(BatchEndToEndTest, AMovingPitchTooSmallToStepIsLoggedAndTheRunCutsAtTheDefault) {
  std::ofstream("line.nc") << "%\nG90 G00 X40. Y30. Z10.\nT1 M06\nG00 Z1.\nG01 Z-1. F100.\nX41.\nG00 Z10.\nM30\n%\n";
  const std::string ini = ReadText("veskal.ini");
  const std::string key = "PITCH(MOVE)=0.25";
  ASSERT_NE(ini.find(key), std::string::npos);
  auto cutAt = [&](const std::string& pitch) {
    std::string text = ini;
    text.replace(text.find(key), key.size(), "PITCH(MOVE)=" + pitch);
    std::ofstream("veskal.ini") << text;
    std::filesystem::remove("veskal.log");
    std::filesystem::remove("p.dmf");
    EXPECT_NE(Veskal(std::string("-X6 ") + kBox + " line.nc -O p.dmf"), 124) << pitch;  // it ended
    return SavedHeights("p.dmf");
  };
  const std::vector<float> byDefault = cutAt("1.0");
  ASSERT_FALSE(byDefault.empty());
  for (const char* pitch : {"1e-320", "1e-10", "0.00009", "AUTO1e-9"}) {
    EXPECT_EQ(cutAt(pitch), byDefault) << pitch;
    const std::string log = ReadText("veskal.log");
    EXPECT_NE(log.find(std::string("[VESKAL2000] PITCH(MOVE)=") + pitch +
                       ": a moving pitch below 0.0001 mm cannot be stepped; the default 1.0 is used.\n"),
              std::string::npos)
        << log;
  }
  const std::vector<float> finest = cutAt("0.0001");
  EXPECT_EQ(ReadText("veskal.log").find("PITCH(MOVE)"), std::string::npos);
  ASSERT_EQ(finest.size(), byDefault.size());
  EXPECT_LT(*std::min_element(finest.begin(), finest.end()), -0.5f);  // it cut
}

// A partner of the hand-over, as another program would be: it takes every
// record the run posts and counts it, until the run marks its end. Unattended,
// the run goes on after every take as it does on the desktop.
TEST_F(BatchEndToEndTest, HandOverRunPostsEveryBlockToItsPartnerAndSaves) {
  ASSERT_EQ(Veskal(std::string("-X6 ") + kBox + " pocket.nc -O alone.dmf"), 0);
  const std::string share = "veskal_e2e_handover_" + std::to_string(getpid());
  AddSettings(".", "[Sync]\nSYNC MODE=MAPFILE\nSHARE NAME=" + share + "\n");
  SharedMemory partner;
  ASSERT_EQ(OpenSharedMemory(share, SYNC_POSITION_BYTES, &partner), 1);
  std::atomic<bool> programEnded{false};
  int posts = 0;
  int32_t lastFlag = -1;
  std::thread taker([&] {
    std::atomic_ref<int32_t> flag(*static_cast<int32_t*>(partner.data));
    for (;;) {
      lastFlag = flag.load();
      if (lastFlag == SYNC_POSITION_RUN_ENDED || programEnded) return;
      if (lastFlag == SYNC_POSITION_POSTED) {
        ++posts;
        flag.store(SYNC_POSITION_TAKEN);
      } else {
        std::this_thread::sleep_for(std::chrono::microseconds(50));
      }
    }
  });
  const int exitCode = Veskal(std::string("-X6 ") + kBox + " pocket.nc -O handed.dmf");
  programEnded = true;
  taker.join();
  CloseSharedMemory(&partner);
  EXPECT_EQ(exitCode, 0);
  EXPECT_EQ(lastFlag, SYNC_POSITION_RUN_ENDED);
  EXPECT_EQ(posts, 122);  // one a pass of the block loop, as on the desktop
  EXPECT_EQ(ReadText("veskal.log").find("held"), std::string::npos) << ReadText("veskal.log");
  const std::vector<float> alone = SavedHeights("alone.dmf");
  ASSERT_FALSE(alone.empty());
  EXPECT_EQ(SavedHeights("handed.dmf"), alone);

  // A partner that never takes the record keeps the run waiting for it, as on
  // the desktop: the program is still there when it is ended from outside.
  ASSERT_EQ(OpenSharedMemory(share, SYNC_POSITION_BYTES, &partner), 1);
  std::atomic_ref<int32_t>(*static_cast<int32_t*>(partner.data)).store(SYNC_POSITION_TAKEN);
  const int status = std::system(("timeout 2 " + std::string(VESKAL_BINARY_DIR) + "/veskal -X6 " + kBox +
                                  " pocket.nc -O untaken.dmf >/dev/null 2>&1").c_str());
  EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 124);  // timeout's code for a program it ended
  EXPECT_EQ(std::atomic_ref<int32_t>(*static_cast<int32_t*>(partner.data)).load(), SYNC_POSITION_POSTED);
  CloseSharedMemory(&partner);
  EXPECT_FALSE(std::filesystem::exists("untaken.dmf"));
}

// Two instances in lock-step, the second started well after the first has
// reached its first barrier: the first holds until the other comes, and both
// cut and save the same stock as a run on its own.
TEST_F(BatchEndToEndTest, LockStepPairStartedApartBothFinishWithTheSameStock) {
  ASSERT_EQ(Veskal(std::string("-X6 ") + kBox + " pocket.nc -O alone.dmf"), 0);
  const std::string share = "veskal_e2e_lockstep_" + std::to_string(getpid());
  for (const std::string folder : {"one", "two"}) {
    std::filesystem::create_directory(folder);
    for (const char* file : {"veskal.ini", "veskal.mes", "tools.ttl", "iso.ctl", "vmc.mtl", "pocket.nc"})
      std::filesystem::copy_file(file, folder + "/" + file);
    AddSettings(folder, "[Sync]\nSYNC MODE=SYNC\nSHARE NAME=" + share + "\nSYNC TOTAL=2\nSYNC NO=" +
                            (folder == "one" ? "1" : "2") + "\n");
  }
  const std::string run = "timeout 120 " + std::string(VESKAL_BINARY_DIR) + "/veskal -X6 " + kBox +
                          " pocket.nc -O pair.dmf >/dev/null 2>&1; echo $? >../";
  const std::string pair = "(cd one && " + run + "one.rc) & sleep 0.6; (cd two && " + run + "two.rc); wait";
  std::ofstream("pair.sh") << pair << "\n";
  ASSERT_EQ(std::system("bash pair.sh"), 0);
  const std::vector<float> alone = SavedHeights("alone.dmf");
  ASSERT_FALSE(alone.empty());
  for (const std::string folder : {"one", "two"}) {
    SCOPED_TRACE(folder);
    EXPECT_EQ(ReadText(folder + ".rc"), "0\n");
    EXPECT_EQ(ReadText(folder + "/veskal.log").find("held"), std::string::npos) << ReadText(folder + "/veskal.log");
    EXPECT_EQ(SavedHeights(folder + "/pair.dmf"), alone);
  }
}

// What the dialect does not read, unattended: feed per revolution and the
// corner words end the work with their NC error in the log; text after ";",
// letters without a number and CR line ends are read as the reading rules say
// and each such line is named once in the record of the run or the report; a
// program that read no move says so. The example job's record is as before.
TEST_F(BatchEndToEndTest, ProgramsReadOtherwiseThanWrittenAreSaidInTheLog) {
  std::ofstream("semicolon.nc") << "%\nG90 G00 X10. Y10. Z5.\nG01 Z-1. F300.\nX20. ; to the XY corner\n"
                                   "F50. ; used to be F159.2\nX30.\nM30\n%\n";
  std::string pocket = ReadText("pocket.nc");
  std::string lower = pocket, cr = pocket;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (char& c : cr)
    if (c == '\n') c = '\r';
  std::ofstream("lower.nc") << lower;
  std::ofstream("cr.nc") << cr;
  std::ofstream("g95.nc") << "%\nG90 G00 X10. Y10. Z5.\nG95 S2000 M03\nG01 Z-1. F0.1\nM30\n%\n";
  std::ofstream("corner.nc") << "%\nG90 G00 X10. Y10. Z5.\nG01 Z-1. F300.\nX30.,R5.\nY30.\nM30\n%\n";
  struct Case {
    const char* form;
    const char* program;
    std::vector<std::string> lines;  // each once in the log, after the record's path
  };
  const std::string noMove =
      "Warning: no move was read from the NC program (NC words are read in upper case only).";
  const Case cases[] = {
      {"-V6", "semicolon.nc", {"(4) - Warning: X read as X0; Y read as Y0", "(5) - Warning: F159.2 read after ;"}},
      {"-X6", "semicolon.nc", {"(4) - Warning: X read as X0; Y read as Y0", "(5) - Warning: F159.2 read after ;"}},
      {"-V6", "lower.nc", {noMove}},
      {"-X6", "lower.nc", {noMove}},
      {"-X6", "cr.nc", {"(1) - Warning: a CR without LF: lines end only at LF or CR LF"}},
      {"-V6", "g95.nc", {"g95.nc(3) - G95 - Feed per revolution is not supported!"}},
      {"-X6", "corner.nc", {"corner.nc(4) - 6\",R\" - Corner rounding (,R) is not supported!"}},
      {"-V6", "pocket.nc", {}},
      {"-X6", "pocket.nc", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.form) + " " + c.program);
    std::filesystem::remove("veskal.log");
    const int code = Veskal(std::string(c.form) + " " + kBox + " " + c.program + " -O cut.dmf");
    const std::string log = ReadText("veskal.log");
    // Warnings leave the work done with nothing found; an NC error is a fault.
    EXPECT_EQ(code, log.find(" is not supported!") == std::string::npos ? 0 : EXIT_CODE_FAULTY);
    for (const std::string& line : c.lines) {
      const std::size_t at = log.find(line);
      ASSERT_NE(at, std::string::npos) << log;
      EXPECT_EQ(log.find(line, at + 1), std::string::npos) << log;
    }
    if (c.lines.empty()) {
      EXPECT_EQ(log.find("Warning"), std::string::npos) << log;
    } else if (c.lines[0][0] == '(') {
      // The named lines follow the record's path, each on a line of its own.
      EXPECT_NE(log.find(std::string(c.program) + "\n("), std::string::npos) << log;
    }
  }
  // Without a stock named, nothing to fit one to: no stock far off is saved.
  std::filesystem::remove("veskal.log");
  Veskal("-X6 lower.nc -O far.dmf");
  EXPECT_FALSE(std::filesystem::exists("far.dmf"));
  EXPECT_NE(ReadText("veskal.log").find("lower.nc\n" + noMove + "\n"), std::string::npos) << ReadText("veskal.log");
}

// The program started as a script starts it, with modules beside it that it
// must not trust: a reader whose copy is damaged (whole headers, 2 kB of
// zeros put in at 4096: the loader faults on it), a reader that others may
// write, and a damaged simulator and editor bridge, kinds the run does not
// use. The run ends as it does without them, and its log names each module
// it refused and why; modules of the kinds it does not use are not even tried.
TEST_F(BatchEndToEndTest, ModulesThatCannotBeTrustedAreRefusedAndTheRunGoesOn) {
  namespace fs = std::filesystem;
  const std::string here = fs::current_path().string() + "/";
  std::error_code linked;
  fs::create_hard_link(std::string(VESKAL_BINARY_DIR) + "/veskal", "veskal", linked);
  if (linked) fs::copy_file(std::string(VESKAL_BINARY_DIR) + "/veskal", "veskal");
  const std::string samples = std::string(VESKAL_BINARY_DIR) + "/plugins/";
  auto damaged = [&](const std::string& sample, const std::string& name) {
    std::string bytes = ReadText(samples + sample + ".so");
    bytes.insert(4096, 2048, '\0');
    std::ofstream(name, std::ios::binary) << bytes;
  };
  damaged("sample_reader", "vkread.so");
  fs::copy_file(samples + "sample_reader.so", "vkread1.so");
  fs::permissions("vkread1.so", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                    fs::perms::group_write | fs::perms::others_read | fs::perms::others_write);
  damaged("sample_simulator", "vksim.so");
  damaged("sample_singles", "vkeditor.so");

  const std::string job = std::string("-X6 ") + kBox + " pocket.nc -O ";
  const int code = std::system(("timeout 120 ./veskal " + job + "beside.dmf >/dev/null 2>&1").c_str());
  ASSERT_TRUE(WIFEXITED(code));
  EXPECT_EQ(WEXITSTATUS(code), 0);
  ASSERT_EQ(Veskal(job + "plain.dmf"), 0);
  EXPECT_EQ(ReadText("beside.dmf"), ReadText("plain.dmf"));
  EXPECT_FALSE(ReadText("beside.dmf").empty());
  const std::string log = ReadText("veskal.log");
  EXPECT_NE(log.find("[VESKAL2000] The plug-in " + here +
                     "vkread.so is not loaded: loading it in a separate process ended with signal 11.\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("[VESKAL2000] The plug-in " + here + "vkread1.so is not loaded: others than its owner may write it.\n"),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("vksim"), std::string::npos) << log;
  EXPECT_EQ(log.find("vkeditor"), std::string::npos) << log;
}

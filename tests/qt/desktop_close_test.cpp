// Closing the main window while a run cuts or is held: the run ends at its next
// step, the shut-down runs (the settings written back) and the program ends.
#include <QAction>
#include <QTimer>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "desktop_script.h"
#include "resources/command_ids.h"
#include "run/program_modes.h"
#include "run/run_controller.h"
#include "run/run_positions.h"

namespace {

// The example's tool cutting a long zig-zag: thousands of moves at a depth, so
// that every engine is still at work when the window closes.
void WriteLongProgram(const std::string& path, int lines) {
  std::ofstream out(path);
  out << "%\nO1000\nG21 G17 G40 G80 G90 G54\nG00 Z50.\nT1 M06\nS4000 M03\nG00 X5. Y5.\nZ2.\nG01 Z-1. F150\nF800\n";
  for (int k = 0; k < lines; ++k) out << "X" << (k % 2 == 0 ? 75 : 5) << ". Y" << 5 + (k % 100) * 0.5 << "\n";
  out << "G00 Z50.\nM30\n%\n";
}

std::string FileText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

struct CloseCase {
  const char* name;
  UINT command;
  bool held;  // single block: the run holds at its first line, and is closed held
};

class DesktopCloseTest : public DesktopTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(DesktopCloseTest, ClosingTheWindowEndsTheRunAndTheProgram) {
  const CloseCase& c = GetParam();
  WriteLongProgram(dir_ + "/pocket.nc", 20000);
  const int blocks = 20000;
  ThenWindowShownAndPainted();
  Then("start the run", [c, this] {
    gSavedControlPoint = {-12345, -12345, -12345};
    if (c.held) MenuAction(IDM_STOP_SINGLE_BLOCK)->trigger();
    MenuAction(c.command)->trigger();
    return true;
  });
  Then("running", [c] { return gRunMode != RUN_MODE_IDLE && (c.held ? gRunPaused != 0 : gRunCounters.blocks > 20); });
  // Did the program not end, it would wait for ever: the test ends it (the
  // timer goes with the test, so it never fires in a later one).
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [] {
    ADD_FAILURE() << "the program did not end within 20 s of its window's close";
    std::fflush(nullptr);
    _exit(1);
  });
  Then("close", [this, &guard] {
    Top()->close();
    guard.start(20000);
    return true;
  });
  EXPECT_EQ(RunProgram(), 0);
  EXPECT_EQ(gRunMode, RUN_MODE_IDLE);
  EXPECT_EQ(gRunPaused, 0);
  EXPECT_LT(gRunCounters.blocks, blocks) << "the run went on to its end";
  if (!c.held) {
    EXPECT_NE(gSavedControlPoint[0], -12345) << "the run did not stop where it was";
  }
  // The shut-down order ran: the settings written back, the plug-ins let go.
  EXPECT_NE(FileText(dir_ + "/veskal.ini").find("[Save]"), std::string::npos);
  EXPECT_FALSE(gLifecycleTrace.empty());
  if (!gLifecycleTrace.empty()) {
    EXPECT_EQ(gLifecycleTrace.back(), "UnloadPlugins");
  }
}

INSTANTIATE_TEST_SUITE_P(RunModes, DesktopCloseTest,
                         ::testing::Values(CloseCase{"RealCut", IDM_RUN_REAL_CUT, false},
                                           CloseCase{"SkipCut", IDM_RUN_SKIP_CUT, false},
                                           CloseCase{"CutAndShow", IDM_RUN_CUT_AND_SHOW, false},
                                           CloseCase{"FastSkipCut", IDM_FAST_SKIP_CUT, false},
                                           CloseCase{"FastCutAndShow", IDM_FAST_CUT_AND_SHOW, false},
                                           CloseCase{"HeldRealCut", IDM_RUN_REAL_CUT, true}),
                         [](const ::testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.name); });

}  // namespace

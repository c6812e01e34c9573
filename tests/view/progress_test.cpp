/*
 * Checks how counted work becomes a per mille figure and how that figure is shown: in a small
 * progress window, or in batch mode in the main window's title. A display starts with
 * StartProgress, or StartNcReadProgress for an NC program, which fixes the total. AddProgress and
 * StepProgress raise the counter, and UpdateProgress turns it into a figure and text. All of this
 * state sits in the global gProgress, which the tests read directly, so the fixture puts the
 * globals back before each test. Time comes from a clock the tests move by hand, which makes the
 * batch title's refresh rate predictable.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "definitions/controller_table.h"
#include "definitions/plugin_tables.h"
#include "definitions/settings.h"
#include "nc/nc_program_store.h"
#include "platform/os/clock.h"
#include "platform/window/dialog.h"
#include "platform/window/window.h"
#include "run/program_modes.h"
#include "shell/neighbour_services.h"
#include "shell/startup/win_main.h"
#include "view/paint_cycle.h"
#include "view/progress.h"

namespace {
// Plug-in callback that ignores the path and reports 250 blocks, a number no file size or count
// used here could be mistaken for.
void TotalOf250(const char*, int* total) { *total = 250; }

class ProgressTest : public ::testing::Test {
 protected:
  // The resets come before the window is created, since ResetWindowLayer clears what the window
  // layer holds. English is switched on, so the last title argument of StartProgress is the one
  // expected on screen.
  void SetUp() override {
    ResetWindowLayer();
    ResetNeighbourServices();
    ResetSettingsGlobals();
    ResetControllerGlobals();
    ResetProgramModes();
    ResetPluginTables();
    gNcSubprograms = NcSubprogramTable{};
    gDesktopComposition = 0;
    gLanguageEnglish = 1;
    SetDrivenClock(100000);
    RegisterClass(WNDCLASS{0, DefWindowProc, nullptr, nullptr, nullptr, nullptr, "ProgressMain"});
    // The window stands at (200, 100) and the view begins at (140, 15) inside it, so a progress
    // window in the view's corner is expected at (340, 115).
    main = CreateWindowEx(0, "ProgressMain", "VESKAL2000", WS_OVERLAPPEDWINDOW, 200, 100, 640, 480, nullptr,
                          nullptr, nullptr, nullptr);
    SetViewRect(RECT{140, 15, 640, 480});
  }
  // The driven clock is global like the rest, so it is released here; otherwise later tests in the
  // same program would keep running on it.
  void TearDown() override {
    ResetNeighbourServices();
    ResetWindowLayer();
    ResetPluginTables();
    gNcSubprograms = NcSubprogramTable{};
    ReleaseDrivenClock();
  }
  std::string BarText() const { return GetDlgItemText(gProgress.window, IDC_PROGRESS_TEXT); }
  int BarPosition() const { return static_cast<int>(SendDlgItemMessage(gProgress.window, IDC_PROGRESS_BAR, PBM_GETPOS, 0, 0)); }
  // Adds one for each recorded event that set the figure's text. Tests compare two readings of
  // this count, which reveals a redraw that the text alone would not show.
  int TextChanges() const {
    int n = 0;
    for (const DialogEvent& e : RecordedDialogEvents()) n += e.controlId == IDC_PROGRESS_TEXT && e.what == "text";
    return n;
  }
  HWND main = nullptr;
};
}  // namespace

// The figure is counter * 1000 / total, rounded half up and capped at 1000. With a total of 2000
// one step is exactly 0.5 and gives 1; with 2001 it is just under 0.5 and gives 0. The text is
// padded to six characters, so its width stays the same from 0.0% to 100.0%.
TEST_F(ProgressTest, PerMilleRoundsHalfUpOfAFixedTotal) {
  struct Case {
    std::uint32_t count;
    int counter;
    int perMille;
    const char* text;
  };
  const Case cases[] = {
      {0, 1, 1000, "100.0%"},  // a count of 0 gives a total of 1
      {1, 5, 1000, "100.0%"},  // work beyond the total stays at 100 %
      {2000, 1, 1, "  0.1%"},  // 0.5 rounds up
      {2001, 1, 0, "  0.0%"},
      {400, 100, 250, " 25.0%"},
  };
  for (const Case& c : cases) {
    StartProgress(main, PROGRESS_KIND_COUNT, c.count, "", "加工中", "Cutting");
    AddProgress(c.counter);
    UpdateProgress();
    EXPECT_EQ(gProgress.perMille, c.perMille) << c.count << "/" << c.counter;
    EXPECT_EQ(BarText(), c.text) << c.count << "/" << c.counter;
    CloseProgressWindow();
  }
}

// The count argument is 0 throughout, so each kind has to find its total elsewhere: the file's
// size, the main program's size or the plug-in's callback. For the missing file the total is
// 4294967295, so the counter would need about 2.1 million before the figure rounded up to 0.1 %.
TEST_F(ProgressTest, TotalsByKind) {
  // The process id in the name keeps test programs that run at the same time out of each other's
  // folder.
  const auto folder = std::filesystem::temp_directory_path() / ("veskal_progress_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::string file = (folder / "part.nc").string();
  std::ofstream(file) << std::string(1234, 'G');
  gNcSubprograms.mainProgramSize = 777;
  static ReaderPlugin plugin;
  plugin = ReaderPlugin{};
  plugin.totalBlock = TotalOf250;
  // The table holds plug-ins by value, so totalBlock has to be set before this assignment; a later
  // change to the local plugin would not reach the table.
  gReaderPlugins[0] = plugin;
  gReaderPluginCount = 1;
  gReaderPluginIndex = 0;
  struct Case {
    int kind;
    std::string path;
    std::uint32_t total;
  };
  const Case cases[] = {
      {PROGRESS_KIND_FILE, file, 1234},
      {PROGRESS_KIND_FILE, (folder / "missing.nc").string(), 0xFFFFFFFFu},  // stays at 0.0 %
      {PROGRESS_KIND_SUBPROGRAMS, file, 777},
      {PROGRESS_KIND_PLUGIN, file, 250},
      {PROGRESS_KIND_COUNT, file, 1},
  };
  for (const Case& c : cases) {
    StartProgress(main, c.kind, 0, c.path, "", "");
    EXPECT_EQ(gProgress.total, c.total) << c.kind << " " << c.path;
    EXPECT_DOUBLE_EQ(gProgress.scale, 1000.0 / c.total);
    CloseProgressWindow();
  }
  std::filesystem::remove_all(folder);
}

TEST_F(ProgressTest, WindowAtTheViewCornerRedrawnOnlyWhenTheFigureGrows) {
  StartProgress(main, PROGRESS_KIND_COUNT, 1000, "", "加工中", "Cutting");
  HWND w = gProgress.window;
  ASSERT_TRUE(IsWindow(w));
  EXPECT_EQ(GetParent(w), main);
  EXPECT_EQ(GetWindowText(w), "Cutting");
  EXPECT_TRUE(IsWindowVisible(w));
  RECT r{};
  GetWindowRect(w, &r);
  EXPECT_EQ(r.left, 200 + 140);
  EXPECT_EQ(r.top, 100 + 15);
  HWND bar = GetDlgItem(w, IDC_PROGRESS_BAR);
  EXPECT_EQ(bar->rangeMin, 0);
  // The range ends one above the largest figure, 1000.
  EXPECT_EQ(bar->rangeMax, 1001);

  UpdateProgress();  // 0.0 % is shown once
  EXPECT_EQ(BarText(), "  0.0%");
  // The starting figure has been drawn by now, so this reading is the baseline: the repeated calls
  // below must add nothing, and the step to 50.0% exactly one change.
  const int afterFirst = TextChanges();
  UpdateProgress();
  EXPECT_EQ(TextChanges(), afterFirst);
  AddProgress(500);
  UpdateProgress();
  EXPECT_EQ(BarText(), " 50.0%");
  EXPECT_EQ(BarPosition(), 500);
  UpdateProgress();
  EXPECT_EQ(TextChanges(), afterFirst + 1);

  // The main window moved: the window goes back to the view's corner.
  MoveWindow(main, 10, 20, 640, 480, 0);
  // Moving the main window does not by itself place the progress window; this call works out the
  // corner again, now (10 + 140, 20 + 15).
  ShowProgressWindow(main);
  GetWindowRect(w, &r);
  EXPECT_EQ(r.left, 10 + 140);
  EXPECT_EQ(r.top, 20 + 15);

  // Cancel puts the window away; the operation and its counter go on.
  SendMessage(w, WM_COMMAND, 2, 0);
  EXPECT_FALSE(IsWindowVisible(w));
  AddProgress(100);
  UpdateProgress();
  EXPECT_EQ(GetProgress(), 600);
  // Cancel merely hid the window. This call is what destroys it, as the next check shows.
  CloseProgressWindow();
  EXPECT_FALSE(IsWindow(w));
  ShowProgressWindow(main);  // nothing open: nothing happens

  gLanguageEnglish = 0;
  StartProgress(main, PROGRESS_KIND_COUNT, 10, "", "加工中", "Cutting");
  EXPECT_EQ(GetWindowText(gProgress.window), "加工中");
  HWND first = gProgress.window;
  StartProgress(main, PROGRESS_KIND_COUNT, 10, "", "加工中", "Cutting");  // one display at a time
  EXPECT_FALSE(IsWindow(first));
  CloseProgressWindow();
}

// In batch mode the title is not set on every call but after an interval of calls, which is worked
// out anew at each change. Both expected intervals fit a goal of one change per 700 ms: 1 call in
// 70 ms gives 700 * 1 / 70 = 10, and 10 calls in 1400 ms give 700 * 10 / 1400 = 5.
TEST_F(ProgressTest, BatchTitleAdaptsItsRateToTheClock) {
  // Must be set before StartProgress, which decides there whether to open a window or to use the
  // main one.
  gBatchMode = 1;
  StartProgress(main, PROGRESS_KIND_COUNT, 1000, "", "加工中", "Cutting");
  EXPECT_EQ(gProgress.window, main);
  EXPECT_EQ(GetWindowText(main), "Cutting");
  EXPECT_EQ(TopLevelWindows().size(), 1u);  // no progress window
  UpdateProgress();
  EXPECT_EQ(GetWindowText(main), "Cutting:  0.0%");
  // First change: one call, 70 ms after the start, so the next change comes
  // after 10 calls.
  AdvanceDrivenClock(70);
  AddProgress(10);
  UpdateProgress();
  EXPECT_EQ(GetWindowText(main), "Cutting:  1.0%");
  EXPECT_EQ(gProgress.interval, 10);
  // Nine calls raise the counter from 10 to 19 and stay below the interval of 10, so the title
  // keeps its old figure. The tenth call comes after the loop.
  for (int k = 1; k < 10; ++k) {
    AddProgress(1);
    UpdateProgress();
    EXPECT_EQ(GetWindowText(main), "Cutting:  1.0%") << k;
  }
  EXPECT_EQ(gProgress.lastShown, 19);  // follows every computed value
  AddProgress(1);
  AdvanceDrivenClock(1390);  // 10 calls took 1400 ms: the next interval is 5
  UpdateProgress();
  EXPECT_EQ(GetWindowText(main), "Cutting:  2.0%");
  EXPECT_EQ(gProgress.interval, 5);
  // A jump of more than 200 per mille, and 1000, are shown at once.
  AddProgress(230);
  // The counter goes from 20 to 250, a rise of 230, so the title changes on the first call
  // although the interval is 5.
  UpdateProgress();
  EXPECT_EQ(GetWindowText(main), "Cutting: 25.0%");
  AddProgress(1);
  UpdateProgress();
  EXPECT_EQ(GetWindowText(main), "Cutting: 25.0%");
  // Set directly to make a rise of 649 from 251. The clock has not moved since the last change,
  // which is why the new interval comes out so long.
  gProgress.counter = 900;
  UpdateProgress();
  EXPECT_EQ(GetWindowText(main), "Cutting: 90.0%");
  EXPECT_GT(gProgress.interval, 1000);  // quick calls: a long interval
  // A rise of 100 is too small to count as a jump, so this title change comes from reaching 1000.
  gProgress.counter = 1000;
  UpdateProgress();
  EXPECT_EQ(GetWindowText(main), "Cutting:100.0%");
  CloseProgressWindow();  // nothing in batch mode: the main window stays
  EXPECT_TRUE(IsWindow(main));
}

// Nobody watches the title of a batch run: its changes cost no waiting, so a
// short job is not held up by its own progress display.
TEST_F(ProgressTest, BatchTitleChangesTakeNoTime) {
  gBatchMode = 1;
  const std::uint32_t start = GetTickCount();
  StartProgress(main, PROGRESS_KIND_COUNT, 4, "", "加工中", "Cutting");
  // With a total of 4 the updates see 0, 250, 500, 750 and 1000. Each rise of 250 is over the
  // limit of 200, so the title changes every time, the case in which any waiting would add up. The
  // last AddProgress goes beyond the total and is not shown.
  for (int k = 0; k <= 4; ++k) {
    UpdateProgress();
    AddProgress(1);
  }
  EXPECT_EQ(GetWindowText(main), "Cutting:100.0%");
  EXPECT_EQ(GetTickCount(), start);
}

// The limit counts characters, not bytes. Both long names have 24 characters and keep 20; in UTF-8
// the Japanese one keeps 60 bytes, and a cut at byte 20 would split its seventh character. An
// empty name falls back to the title given to StartProgress.
TEST_F(ProgressTest, BatchTitleNameIsCutToTwentyCharacters) {
  gBatchMode = 1;
  struct Case {
    std::string name;
    std::string title;
  };
  const Case cases[] = {
      {"ABCDEFGHIJKLMNOPQRSTUVWX", "ABCDEFGHIJKLMNOPQRST"},
      {"加工中加工中加工中加工中加工中加工中加工中加工中", "加工中加工中加工中加工中加工中加工中加工"},
      {"", "Offset"},
  };
  for (const Case& c : cases) {
    gDefineSettings.progressName = c.name;
    StartProgress(main, PROGRESS_KIND_COUNT, 10, "", "オフセット中", "Offset");
    EXPECT_EQ(GetWindowText(main), c.title) << c.name;
  }
}

TEST_F(ProgressTest, NcReadProgressByReaderAndMemoryMode) {
  const auto folder = std::filesystem::temp_directory_path() / ("veskal_ncprogress_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::string file = (folder / "part.nc").string();
  std::ofstream(file) << std::string(100, 'X');
  // Built-in reader: the file's size, or in memory mode with sub-programs the main program's.
  StartNcReadProgress(main, file, "加工中", "Cutting");
  EXPECT_EQ(gProgress.total, 100u);
  EndNcReadProgress();
  // Memory mode and at least one sub-program are set together here; the total then is the main
  // program's 40 and no longer the file's 100 bytes.
  gController.runTypeMemory = 1;
  gNcSubprograms.count = 1;
  gNcSubprograms.mainProgramSize = 40;
  StartNcReadProgress(main, file, "加工中", "Cutting");
  EXPECT_EQ(gProgress.total, 40u);
  AddProgress(20);
  UpdateNcReadProgress(0);
  EXPECT_EQ(GetDlgItemText(gProgress.window, IDC_PROGRESS_TEXT), " 50.0%");
  HWND w = gProgress.window;
  EndNcReadProgress();
  EXPECT_FALSE(IsWindow(w));

  // A reader plug-in without a block count: no window, and in batch mode only
  // the starting title.
  gReaderPlugins[0] = ReaderPlugin{};
  gReaderPluginCount = 1;
  gReaderPluginIndex = 0;
  const size_t windows = TopLevelWindows().size();
  StartNcReadProgress(main, file, "加工中", "Cutting");
  EXPECT_EQ(TopLevelWindows().size(), windows);
  gBatchMode = 1;
  StartNcReadProgress(main, file, "加工中", "Cutting");
  EXPECT_EQ(GetWindowText(main), "Cutting");
  // Without a total there is no figure to show, so the counted work must leave the title alone.
  AddProgress(50);
  UpdateNcReadProgress(0);
  EXPECT_EQ(GetWindowText(main), "Cutting");
  EndNcReadProgress();
  // With the count the plug-in's blocks are the total.
  gReaderPlugins[0].totalBlock = TotalOf250;
  // Memory mode and its sub-program are still set from above, yet the total is 250 and not 40: a
  // chosen plug-in goes before them.
  StartNcReadProgress(main, file, "加工中", "Cutting");
  EXPECT_EQ(gProgress.total, 250u);
  std::filesystem::remove_all(folder);
}

// Four threads with 10000 steps each must give exactly 40000; a step that was not atomic could
// lose some. The workers do nothing but count, and the display is updated from the test's own
// thread.
TEST_F(ProgressTest, WorkersStepWithoutLosingCounts) {
  StartProgress(main, PROGRESS_KIND_COUNT, 40000, "", "", "");
  std::vector<std::thread> workers;
  for (int t = 0; t < 4; ++t)
    workers.emplace_back([] {
      for (int k = 0; k < 10000; ++k) StepProgress();
    });
  // The counter is final only after every worker has been joined, so the checks have to come after
  // this.
  for (std::thread& t : workers) t.join();
  EXPECT_EQ(GetProgress(), 40000);
  UpdateProgress();
  EXPECT_EQ(gProgress.perMille, 1000);
}

// The replay of the command line against a window that records what it is
// sent, with the commands' effects played by the test.
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "kernel/stock_grid.h"
#include "nc/nc_state.h"
#include "nc/run_logs.h"
#include "platform/window/message_box.h"
#include "run/program_modes.h"
#include "shell/commands/stock_commands.h"
#include "shell/main_window.h"
#include "shell/startup/command_line.h"
#include "shell/startup/command_line_requests.h"
#include "shell_test_support.h"

namespace {

std::string gSent;
// What a command does to the state the replay reads.
std::function<void(UINT id)> gEffect;

LRESULT RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto add = [](const std::string& item) { gSent += (gSent.empty() ? "" : " ") + item; };
  if (message == WM_COMMAND) {
    add(std::to_string(LOWORD(wParam)) + ":" + std::to_string(lParam));
    if (gEffect) gEffect(LOWORD(wParam));
    return 0;
  }
  if (message == WM_PAINT) add("PAINT");
  if (message == WM_DESTROY) add("DESTROY");
  return DefWindowProc(hwnd, message, wParam, lParam);
}

std::string ReadLog() {
  std::ifstream in("veskal.log");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

class BatchReplayTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    std::ofstream("job.nc") << "G0X0Y0\n";
    std::ofstream("w.dmf") << "stand-in\n";
  }
  void TearDown() override {
    gEffect = nullptr;
    gNcReader.errorCode = 0;
    gRunPaused = 0;
    ShellTest::TearDown();
  }

  // Parses the line, makes the recording window the main window and replays.
  std::string Replay(const std::string& line, std::function<void(UINT)> effect) {
    ResetAll();
    ResetRunLogGlobals();
    std::remove("veskal.log");
    gSent.clear();
    gNcReader.errorCode = 0;
    gNcReader.lineNo = 0;
    gRunPaused = 0;
    gStockGrid.state = STOCK_STATE_NONE;
    gLanguageEnglish = 1;
    gEffect = std::move(effect);
    ParseCommandLine(line);
    WNDCLASS windowClass;
    windowClass.proc = RecordingProc;
    windowClass.className = "ReplayRecorder";
    RegisterClass(windowClass);
    gMainWindow = CreateWindowEx(0, "ReplayRecorder", "", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr,
                                 nullptr, nullptr);
    RunStartupActions(gMainWindow);
    return gSent;
  }
};

// What each command does in these cases.
void LoadsStock(UINT id) {
  if (id == 32784) gStockFileOpened = 1, gStockGrid.state = STOCK_STATE_BLOCK, gCommandLineStock = 0;
}

TEST_F(BatchReplayTest, CommandsAndTheirParametersInOrder) {
  struct Case {
    const char* line;
    std::function<void(UINT)> effect;
    const char* sent;
  } cases[] = {
      // Runs that leave the window open: report before or after, save by kind.
      {"-X3 -V job.nc -D w.dmf -O r.dmf", LoadsStock, "32784:0 32771:0 32773:0 32775:0 32786:1"},
      {"-X3 -VA job.nc -D w.dmf", LoadsStock, "32784:0 32771:0 32775:0 32773:0"},
      {"-X3n -VA job.nc -D w.dmf", LoadsStock, "32784:0 32771:0 32775:0 32773:1"},
      {"-X3f job.nc -D w.dmf", LoadsStock, "32784:0 32771:0 32881:0"},
      {"-X2 job.nc -D w.dmf -O r.stl", LoadsStock, "32784:0 32771:0 32774:0 32786:2"},
      {"-X4f job.nc -D w.dmf", LoadsStock, "32784:0 32771:0 32882:0"},
      {"-X1 job.nc", nullptr, "32771:0"},
      // The logging forms end the program.
      {"-X5 -V5 job.nc -D w.dmf", LoadsStock, "32784:0 32771:0 32773:1 32776:0 DESTROY"},
      {"-X6 job.nc -D w.dmf -O r.dmf", LoadsStock, "32784:0 32771:0 32776:0 32786:1 DESTROY"},
      {"-X6f -VA job.nc -D w.dmf", LoadsStock, "32784:0 32771:0 32882:0 32773:1 DESTROY"},
      {"-X7 job.nc -D w.dmf", LoadsStock, "32784:0 32771:0 32831:0 DESTROY"},
      {"-V6 job.nc", nullptr, "32771:0 32773:1 DESTROY"},
      {"-V5 job.nc", nullptr, "32771:0 32773:1 DESTROY"},
      // A batch edit: load, paint, the edit with its parameter, save, end.
      {"-XR1 -D w.dmf -O o.stl", LoadsStock, "32784:0 PAINT 32826:1 32786:2 DESTROY"},
      {"-XON3 0.5 -D w.dmf -O o.dmf", LoadsStock, "32784:0 PAINT 32788:3 32786:1 DESTROY"},
      {"-XAH m.stl -D w.dmf -O o.dmf", LoadsStock, "32784:0 PAINT 32895:1 32786:1 DESTROY"},
      {"-XPC -D w.dmf -O o.dmf", LoadsStock, "32784:0 PAINT 32790:0 32786:1 DESTROY"},
      {"-XP5C -D w.dmf -O o.dmf", LoadsStock, "32784:0 PAINT 32820:5 32786:1 DESTROY"},
      {"-XD+0.1N -D w.dmf -O o.dmf", LoadsStock, "32784:0 PAINT 32893:0 32786:1 DESTROY"},
      // Missing files end the unattended forms at once.
      {"-XR1 -D gone.dmf -O o.dmf", nullptr, "32784:0 DESTROY"},
      {"-X6 job.nc -D gone.dmf", nullptr, "32784:0 DESTROY"},
  };
  for (const Case& c : cases) EXPECT_EQ(Replay(c.line, c.effect), c.sent) << c.line;
}

// Unattended work always ends and says in the log why it did less than asked.
TEST_F(BatchReplayTest, UnattendedWorkLogsWhatItSkipsAndEnds) {
  auto ncError = [](UINT id) {
    if (id == 32771) gNcReader.errorCode = 5;
  };
  auto holds = [](UINT id) {
    LoadsStock(id);
    if (id == 32776) gRunPaused = 1;
  };
  auto brokenStock = [](UINT id) {
    if (id == 32784) gStockFileOpened = 1;
  };
  struct Case {
    const char* line;
    std::function<void(UINT)> effect;
    const char* sent;
    const char* logged;
  } cases[] = {
      {"-X6 job.nc", ncError, "32771:0 DESTROY", "The NC program has an error"},
      {"-X6 job.nc -O r.dmf", nullptr, "32771:0 DESTROY", "There is no stock: the NC program is not run."},
      {"-X6 job.nc -D w.dmf -O r.dmf", holds, "32784:0 32771:0 32776:0 DESTROY",
       "The run is held at line 0 and has not finished: the stock is not saved."},
      {"-X6s1 job.nc -D w.dmf -O r.dmf", LoadsStock, "32784:0 32771:0 DESTROY",
       "Simulator plug-in 1 is not loaded"},
      {"-XR1 -D w.dmf -O o.dmf", brokenStock, "32784:0 DESTROY", "There is no stock to edit"},
      {"-XO 0.5 -D w.dmf -O o.dmf", LoadsStock, "32784:0 DESTROY", "asks for nothing that can be done"},
      {"-XR9", nullptr, "DESTROY", "-XR: the rotation must be 1 to 5"},
      {"-P(0,1) -X6 job.nc", nullptr, "32771:0 DESTROY", "-P: the stock pitch must be above 0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Replay(c.line, c.effect), c.sent) << c.line;
    EXPECT_NE(ReadLog().find(c.logged), std::string::npos) << c.line << "\n" << ReadLog();
  }
}

TEST_F(BatchReplayTest, LoggingRunsAreNeverHeldByAStopMode) {
  Replay("-X6 job.nc -D w.dmf", [](UINT id) {
    LoadsStock(id);
    if (id == 32771) gStopMode = STOP_MODE_M00, gStopRequest = 1;
  });
  EXPECT_EQ(gStopMode, STOP_MODE_NONSTOP);
  EXPECT_EQ(gStopRequest, 0);
}

// The load consumes the command line's stock flag; the NC selection must still
// see it, or it would replace the named stock by one fitted to the program.
TEST_F(BatchReplayTest, TheNamedStockIsKeptThroughTheNcSelection) {
  int seenBySelection = -1;
  Replay("-X6 job.nc -D w.dmf", [&](UINT id) {
    LoadsStock(id);
    if (id == 32771) seenBySelection = gCommandLineStock;
  });
  EXPECT_EQ(seenBySelection, 1);
  EXPECT_EQ(gCommandLineStock, 0);
}

// Outside unattended work a refused value is a box; the replay goes on.
TEST_F(BatchReplayTest, RefusalsOutsideBatchModeAreBoxes) {
  EXPECT_EQ(Replay("-T tools,0 job.nc", nullptr), "32771:0");
  ASSERT_EQ(RecordedMessageBoxes().size(), 1u);
  EXPECT_NE(RecordedMessageBoxes()[0].text.find("pot number must be 1 or more"), std::string::npos);
  EXPECT_EQ(ReadLog(), "");
}

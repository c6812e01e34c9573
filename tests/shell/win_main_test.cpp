#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/os/shared_memory.h"
#include "platform/window/dialog.h"
#include "platform/window/key_state.h"
#include "platform/window/timers.h"
#include "resources/command_bar_dialog.h"
#include "resources/command_ids.h"
#include "run/program_modes.h"
#include "run/sync_memory.h"
#include "shell/dispatch_services.h"
#include "shell/main_caption.h"
#include "shell/main_window.h"
#include "shell/startup/command_line_requests.h"
#include "shell_test_support.h"
#include "view/color_edit.h"
#include "view/gdi_resources.h"
#include "view/view_camera.h"

namespace {

using Trace = std::vector<std::string>;

const Trace kStartUp = {"GetProgramBitness", "DetectOsVersion", "LoadPlugins", "WheelSetUp",
                        "ParseCommandLine", "LoadUsedPlugins", "GetProcessorCount", "ReadSettings", "ReadToolTable",
                        "ReadControllerTable", "ReadMachineTable", "LoadSounds", "CreateGdiResources",
                        "ProbeDesktopComposition", "AllocWorkerArrays", "AllocRecordedPoints",
                        "OpenSyncSharedMemory", "RegisterMainWindowClass", "CreateMainWindow", "WM_CREATE",
                        "LoadMessageFile", "InitPluginsAndMenus", "UpdateMenuChecks", "CreateBackBuffer"};
const Trace kShutDown = {"CloseSyncSharedMemory", "FreeWorkerArrays", "FreeReplaceTable", "DeleteGdiResources",
                         "FreeToolArrays", "FreeStockGrid", "FreeBasicModelGrid", "FreeRecordedPoints",
                         "FreeThemeLibrary", "FreeSounds", "FreeNcFileIndex", "FreeCheckChars",
                         "UnloadPlugins"};

Trace Join(std::initializer_list<Trace> parts) {
  Trace all;
  for (const Trace& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

std::string UniqueShareName(const char* tag) { return std::string("veskaltest") + tag + std::to_string(getpid()); }

// A program with a cut, so that a command-line run gets a fitted stock.
constexpr const char* kJob = "G90 G00 X10. Y10. Z5.\nG01 Z-1. F100.\nX20.\nM30\n";

// A program named on the command line alone is selected by the start-up
// actions; with no stock the selection asks whether to fit one. That first
// question is the moment the start-up actions run: the test acts there.
std::function<void()> gAtFitQuestion;
int AnswerBox(HWND, const std::string& text, const std::string&, UINT type) {
  const bool fitQuestion = text == "Is the most suitable work set?" || text == "最適な被切削材をセットしますか？";
  if (fitQuestion && gAtFitQuestion) {
    std::function<void()> act = std::move(gAtFitQuestion);
    gAtFitQuestion = nullptr;
    act();
  }
  return (type & 0x0F) == MB_OK ? IDOK : IDNO;
}

}  // namespace

class WinMainTest : public ShellTest {
 protected:
  void AtStartupActions(std::function<void()> act) {
    std::ofstream("job.nc") << kJob;
    gAtFitQuestion = std::move(act);
    SetMessageBoxHandler(AnswerBox);
  }
  void TearDown() override {
    SetMessageBoxHandler(nullptr);
    gAtFitQuestion = nullptr;
    gBeforeRunCommand = nullptr;
    ShellTest::TearDown();
  }
};

TEST_F(WinMainTest, InteractiveStartUpAndShutDownInTheirOrder) {
  const int code = WinMain(nullptr, nullptr, {}, SW_SHOWNORMAL);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(gLifecycleTrace, Join({kStartUp, {"CreateCommandBar", "MessageLoop", "WM_DESTROY", "WriteSettingsBack",
                                              "CallPluginFree"},
                                   kShutDown}));
  EXPECT_EQ(gOsCode, OS_CODE_LINUX);
  EXPECT_EQ(gVistaOrLater, 1);
  EXPECT_EQ(gDesktopComposition, 0);
  EXPECT_EQ(gMessagePumpOn, 1);
  EXPECT_EQ(gNcOutputName, "veskal");
  EXPECT_EQ(gCustomColors[0], 0x00FFFFFFu);
  EXPECT_EQ(gCustomColors[15], 0x00FFFFFFu);
  EXPECT_EQ(gDefinitionWatchGuard, 1);
  EXPECT_EQ(gWindowClassName, "VESKAL");
  EXPECT_GE(gFontHeight, 13);
  EXPECT_NE(gModePopupMenu, nullptr);
  EXPECT_FALSE(IsWindow(gMainWindow));
  EXPECT_EQ(gUpdateMainCaptionCalls, 1);
}

// In batch mode the window is minimised, nothing of the interactive frame is
// made, the start-up actions run from the first resize, and the exit code tells
// a run that the escape key ended.
TEST_F(WinMainTest, BatchRunExitCodeAfterTheEscapeKey) {
  struct Case {
    bool escapeDown;
    int exitCodeOnStop;
    int expected;
  } cases[] = {{true, 1, -1}, {false, 1, 0}, {true, 0, 0}};
  for (const Case& c : cases) {
    ResetAll();
    std::ofstream("job.nc") << kJob;
    bool iconic = false;
    bool ran = false;
    // The escape key is down as the run starts, with the window in front: the
    // run ends at its first step and the command line's request decides the code.
    gBeforeRunCommand = [&](HWND hwnd, UINT) {
      ran = true;
      iconic = IsIconic(hwnd);
      gExitCodeOnStop = c.exitCodeOnStop;
      SetForegroundWindow(hwnd);
      if (c.escapeDown) SetKeyDown(VK_ESCAPE, true);
    };
    const int code = WinMain(nullptr, nullptr, "-X6 job.nc", SW_SHOWNORMAL);
    EXPECT_EQ(code, c.expected) << c.escapeDown << c.exitCodeOnStop;
    EXPECT_TRUE(ran);
    EXPECT_TRUE(iconic);
    EXPECT_EQ(gLifecycleTrace,
              Join({kStartUp, {"MessageLoop", "RunStartupActions", "WM_DESTROY", "CallPluginFree"}, kShutDown}));
    EXPECT_EQ(gModePopupMenu, nullptr);
    EXPECT_EQ(gMessagePumpOn, 0);
    EXPECT_EQ(gStartupActionsPending, 0);
  }
}

// Nobody watches a batch run come up: the start-up actions run as soon as the
// loop starts, and the whole job, from start-up to exit, waits for nothing.
TEST_F(WinMainTest, BatchRunWaitsForNothing) {
  std::ofstream("job.nc") << kJob;
  SetDrivenClock(5000);
  uint32_t atRun = 0;
  gBeforeRunCommand = [&](HWND, UINT) { atRun = GetTickCount(); };
  EXPECT_EQ(WinMain(nullptr, nullptr, "-X6 job.nc", SW_SHOWNORMAL), 0);
  EXPECT_EQ(atRun, 5000u);
  EXPECT_EQ(GetTickCount(), 5000u);
}

// A batch run draws nothing: the main font, whose measuring loads the system's
// font configuration, is made only where it is first wanted, and then as the
// window's creation makes it on the desktop.
TEST_F(WinMainTest, BatchRunMakesTheMainFontOnlyWhereItIsWanted) {
  ASSERT_EQ(WinMain(nullptr, nullptr, {}, SW_SHOWNORMAL), 0);
  const int desktopHeight = gFontHeight;
  ASSERT_GE(desktopHeight, 13);

  ResetAll();
  std::ofstream("job.nc") << kJob;
  HFONT atRun = nullptr;
  int heightAtRun = -1, heightWanted = -1;
  HFONT wanted = nullptr;
  gBeforeRunCommand = [&](HWND, UINT) {
    atRun = gGdi.font;
    heightAtRun = gFontHeight;
    wanted = MainFont();
    heightWanted = gFontHeight;
  };
  EXPECT_EQ(WinMain(nullptr, nullptr, "-X6 job.nc", SW_SHOWNORMAL), 0);
  EXPECT_EQ(atRun, nullptr);
  EXPECT_EQ(heightAtRun, 0);
  EXPECT_NE(wanted, nullptr);
  EXPECT_EQ(heightWanted, desktopHeight);
}

TEST_F(WinMainTest, AltSlashOpensTheSystemInformation) {
  AtStartupActions([] {
    SetKeyDown(VK_MENU, true);
    InjectKey(gMainWindow, 0xBF, true);
    PostMessage(gMainWindow, WM_CLOSE, 0, 0);
  });
  EXPECT_EQ(WinMain(nullptr, nullptr, "job.nc", SW_SHOWNORMAL), 0);
  // The command bar, made at start-up, is the only dialog opened before.
  const auto& events = RecordedDialogEvents();
  auto opened = std::find_if(events.begin(), events.end(), [](const DialogEvent& e) {
    return e.what == "open" && e.resourceId != IDD_COMMAND_BAR;
  });
  ASSERT_NE(opened, events.end());
  EXPECT_EQ(opened->resourceId, 103);
}

// The bar is made from its template at start-up, shown as [Save] VIEW_P says;
// its buttons act as the view keys, the menu command shows and hides it, and
// the loop still drains to the end with it up.
TEST_F(WinMainTest, CommandBarIsMadeAtStartUpAndWorks) {
  for (int viewP : {0, 1}) {
    SCOPED_TRACE(viewP);
    ResetAll();
    WriteIni("[Save]\nVIEW_P=" + std::to_string(viewP) + "\n");
    bool existed = false, shown = false, toggled = false;
    float azimuth = -1, tilt = -1;
    AtStartupActions([&] {
      existed = IsWindow(gCommandBarWindow);
      shown = IsWindowVisible(gCommandBarWindow);
      gView.azimuth = 45;
      gView.tilt = 45;
      SendMessage(gCommandBarWindow, WM_COMMAND, MAKEWPARAM(224, BN_CLICKED), 0);  // " XY (&0)"
      azimuth = gView.azimuth;
      tilt = gView.tilt;
      SendMessage(gMainWindow, WM_COMMAND, IDM_COMMAND_BAR, 0);
      toggled = IsWindowVisible(gCommandBarWindow);
      PostMessage(gMainWindow, WM_CLOSE, 0, 0);
    });
    EXPECT_EQ(WinMain(nullptr, nullptr, "job.nc", SW_SHOWNORMAL), 0);
    EXPECT_TRUE(existed);
    EXPECT_EQ(shown, viewP == 1);
    EXPECT_FLOAT_EQ(azimuth, 0.0f);
    EXPECT_FLOAT_EQ(tilt, 0.0f);
    EXPECT_EQ(toggled, viewP == 0);
    EXPECT_EQ(GetDlgItemText(gCommandBarWindow, 224), "");  // gone with the main window
  }
}

TEST_F(WinMainTest, StartUpActionsWaitForTheFirstPaint) {
  int captionsBefore = -1;
  AtStartupActions([&] {
    captionsBefore = gUpdateMainCaptionCalls;
    PostMessage(gMainWindow, WM_CLOSE, 0, 0);
  });
  SetDrivenClock(5000);
  EXPECT_EQ(WinMain(nullptr, nullptr, "job.nc", SW_SHOWNORMAL), 0);
  // The first paint's caption, then the selection's own.
  EXPECT_EQ(captionsBefore, 2);
  EXPECT_EQ(gStartupTimerId, 0u);
}

// SYNC starts every instance from a zeroed record; MAPFILE leaves the partner's
// record as it found it.
TEST_F(WinMainTest, SyncRecordZeroedUnderSyncKeptUnderMapfile) {
  struct Case {
    const char* mode;
    size_t size;
    unsigned char expected;
  } cases[] = {{"SYNC", SYNC_STATE_BYTES, 0x00}, {"MAPFILE", SYNC_POSITION_BYTES, 0x55}};
  for (const Case& c : cases) {
    ResetAll();
    const std::string share = UniqueShareName(c.mode);
    WriteIni(std::string("[Sync]\nSYNC MODE=") + c.mode + "\nSHARE NAME=" + share + "\n");
    SharedMemory partner;
    ASSERT_EQ(OpenSharedMemory(share, c.size, &partner), 1);
    std::memset(partner.data, 0x55, c.size);
    bool mapped = false;
    AtStartupActions([&] {
      mapped = (c.size == SYNC_STATE_BYTES ? SyncStateMap() : SyncPositionMap()) != nullptr;
      PostMessage(gMainWindow, WM_CLOSE, 0, 0);
    });
    EXPECT_EQ(WinMain(nullptr, nullptr, "job.nc", SW_SHOWNORMAL), 0);
    EXPECT_TRUE(mapped) << c.mode;
    const unsigned char* bytes = static_cast<const unsigned char*>(partner.data);
    for (size_t i = 0; i < c.size; ++i) ASSERT_EQ(bytes[i], c.expected) << c.mode << " byte " << i;
    EXPECT_EQ(gSyncSharedMemory.data, nullptr);  // released after the loop
    CloseSharedMemory(&partner);
  }
}

TEST_F(WinMainTest, SyncMemoryThatCannotBeHadIsReportedAndTheModeTurnedOff) {
  for (int batch : {0, 1}) {
    ResetAll();
    gBatchMode = batch;
    gSyncSettings.syncMode = SYNC_MODE_SYNC;
    gSyncSettings.shareName = std::string(300, 'n');  // beyond any object name the system allows
    EXPECT_EQ(OpenSyncSharedMemory(), 0);
    EXPECT_EQ(gSyncSettings.syncMode, SYNC_MODE_NONE);
    EXPECT_EQ(SyncStateMap(), nullptr);
    EXPECT_EQ(RecordedMessageBoxes().size(), batch ? 0u : 1u);
    if (!batch) {
      EXPECT_EQ(RecordedMessageBoxes().front().caption, "VESKAL2000");
    } else {
      // Unattended, the batch log has it as it has every other message.
      std::ifstream log("veskal.log");
      const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
      EXPECT_NE(text.find("[VESKAL2000] The shared memory"), std::string::npos) << text;
    }
    CloseSyncSharedMemory();
  }
}

// A run request and -V6 are one choice, whatever their order, and the run wins:
// standard error says so before the window the run needs is opened (here it
// cannot be: no display). -V6 alone reports without one.
TEST_F(WinMainTest, ARunRequestTakesTheReportOfV6AndStandardErrorSaysSo) {
  const std::string program = std::string(VESKAL_BINARY_DIR) + "/veskal";
  const std::string noDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM ";
  WriteIni("[Save]\nDISPLAY=0\n");
  std::ofstream("job.nc") << kJob;
  for (const std::string options : {"-X1 -V6", "-V6 -X1"}) {
    SCOPED_TRACE(options);
    EXPECT_NE(std::system((noDisplay + program + " " + options + " job.nc >/dev/null 2>said.txt").c_str()), 0);
    std::ifstream said("said.txt");
    std::vector<std::string> lines;
    for (std::string line; std::getline(said, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "veskal: -X1 and -V6 are one choice and the run request is taken: the report is made as -V "
                        "makes it, in the window, and nothing runs; without -X1, -V6 makes the report without a window");
    EXPECT_NE(lines[1].find("no display"), std::string::npos);
  }
  EXPECT_EQ(std::system((noDisplay + program + " -V6 job.nc >/dev/null 2>said.txt").c_str()), 0);
  std::ifstream said("said.txt");
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(said)), std::istreambuf_iterator<char>()), "");
}

// Without a display the desktop cannot open: one line on standard error says so
// and names the unattended forms, and the program ends with a non-zero code at
// once. The unattended forms run as before and need no display.
TEST_F(WinMainTest, WithoutADisplayOnlyTheUnattendedFormsRun) {
  const std::string program = std::string(VESKAL_BINARY_DIR) + "/veskal";
  WriteIni("[Save]\nDISPLAY=0\n");  // found here, so the settings written back at the end stay here
  std::ofstream("job.nc") << kJob;
  // No display named, and one named that does not answer.
  for (const std::string noDisplay : {"env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM ",
                                      "env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:7391 "}) {
    SCOPED_TRACE(noDisplay);
    EXPECT_NE(std::system((noDisplay + program + " job.nc >/dev/null 2>said.txt").c_str()), 0);
    std::ifstream said("said.txt");
    std::vector<std::string> lines;
    for (std::string line; std::getline(said, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("no display"), std::string::npos);
    EXPECT_NE(lines[0].find("-X6"), std::string::npos);
    EXPECT_NE(lines[0].find("-V6"), std::string::npos);
    EXPECT_EQ(std::system((noDisplay + program + " -X6 job.nc >/dev/null 2>&1").c_str()), 0);
  }
}

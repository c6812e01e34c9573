#include "shell/startup/startup_actions.h"

#include <string>

#include "definitions/definition_files.h"
#include "definitions/definition_watch.h"
#include "definitions/plugin_tables.h"
#include "definitions/settings.h"
#include "definitions/settings_requests.h"
#include "definitions/tool_table.h"
#include "kernel/stock_grid.h"
#include "nc/nc_state.h"
#include "nc/run_logs.h"
#include "platform/window/message_box.h"
#include "platform/window/messages.h"
#include "platform/window/window.h"
#include "run/program_modes.h"
#include "run/run_hold.h"
#include "shell/commands/stock_commands.h"
#include "shell/main_window.h"
#include "shell/plugins/plugin_host.h"
#include "shell/startup/command_line_requests.h"

namespace {

constexpr UINT CMD_SELECT_NC = 32771;
constexpr UINT CMD_REPORT = 32773;
constexpr UINT CMD_REAL_CUT = 32774;
constexpr UINT CMD_CUT_AND_SHOW = 32775;
constexpr UINT CMD_NORMAL_RUN = 32776;
constexpr UINT CMD_LOAD_STOCK = 32784;
constexpr UINT CMD_SAVE_STOCK = 32786;
constexpr UINT CMD_OPTIMISING_RUN = 32831;
constexpr UINT CMD_FAST_CUT_AND_SHOW = 32881;
constexpr UINT CMD_FAST_NORMAL_RUN = 32882;
constexpr UINT CMD_SIMULATOR_RUN = 32940;  // + slot + 1

// True while the replay runs a logging form (-X5..-X7, -V5, -V6, batch edits):
// its own messages then go to the log as the run's do.
bool gReplayLogs = false;

void Send(UINT command, LPARAM lParam) {
  if (IsWindow(gMainWindow)) SendMessage(gMainWindow, WM_COMMAND, command, lParam);
}

// The program ends through the window's destroy handler (WM_DESTROY posts the
// quit message); a window that some command already destroyed has ended it.
void EndProgram() {
  if (IsWindow(gMainWindow)) DestroyWindow(gMainWindow);
}

void Tell(const std::string& english, const std::string& japanese) {
  const std::string& text = gLanguageEnglish ? english : japanese;
  if (gReplayLogs || gBatchMode || gRunLogMode) WriteLogMessage("VESKAL2000", text);
  else MessageBox(gMainWindow, text, "VESKAL2000", MB_OK | MB_ICONEXCLAMATION | MB_TOPMOST);
}

// A message that says the work cannot be done as asked.
void TellFailure(const std::string& english, const std::string& japanese) {
  NoteUnattendedFailure();
  Tell(english, japanese);
}

// Tells what the parser and the settings refused; true when a refusal fails
// the work (a file name that cannot be used).
bool TellRefusals() {
  bool fails = false;
  for (const CommandLineRefusal& r : gCommandLineRefusals) {
    if (r.fails) TellFailure(r.english, r.japanese);
    else Tell(r.english, r.japanese);
    fails = fails || r.fails;
  }
  gCommandLineRefusals.clear();
  for (const SettingsRefusal& r : gSettingsRefusals) Tell(r.english, r.japanese);
  gSettingsRefusals.clear();
  for (const PluginRefusal& r : gPluginRefusals) Tell(r.english, r.japanese);
  gPluginRefusals.clear();
  // The magazine's size is known only once the settings are read.
  if (gInitialTool > gToolTable.maxMagazine) {
    Tell("-T: pot " + std::to_string(gInitialTool) + " lies beyond MAX MAGAZINE; no pot is selected.",
         "-T: ポット" + std::to_string(gInitialTool) + "はMAX MAGAZINEを超えています。ポットは選択しません。");
    gInitialTool = 0;
  }
  return fails;
}

bool HaveStock() { return gStockGrid.state != STOCK_STATE_NONE; }

// Unattended work is made from the files the command line names or not at
// all. The not-found notices of the definition files come first, as the
// desktop's first paint gives them: one the settings alone name only says so.
bool NamedFilesFound() {
  bool found = true;
  if (gIniFileGiven && !gIniFileFound) {
    Tell("The INI-file is not found.", "設定ファイルが見つかりません。");
    found = false;
  }
  NoticeMissingDefinitionFiles(gMainWindow);
  const struct {
    int given;
    int entry;
  } named[] = {{gToolTableGiven, DEF_FILE_TTL}, {gControllerTableGiven, DEF_FILE_CTL},
               {gMachineTableGiven, DEF_FILE_MTL}};
  for (const auto& n : named)
    if (n.given && gDefinitionFiles[n.entry].status != DEF_FILE_STATUS_LOADED) found = false;
  return found;
}

// Unattended work is made from the names the command line gives and the
// settings as they stand, or not at all: the first reason it cannot be is
// said, and nothing is run or saved in its stead.
bool WorkCanStart(bool refusedName) {
  if (refusedName) {
    TellFailure("A file name the command line gives cannot be used: nothing is run or saved.",
                "コマンドラインのファイル名が使用できません。実行も保存もしません。");
    return false;
  }
  if (gToolTable.magazineRefused) {
    TellFailure("MAX MAGAZINE asks for more pots than memory holds: nothing is run or saved.",
                "MAX MAGAZINEのポット数がメモリに収まりません。実行も保存もしません。");
    return false;
  }
  if (!NamedFilesFound()) {
    TellFailure("A file the command line names is not found: nothing is run or saved.",
                "コマンドラインで指定したファイルが見つかりません。実行も保存もしません。");
    return false;
  }
  return true;
}

// The stock the command line names did not load: missing (the load has said
// so) or refused (the loader has said why). Nothing is made of another stock.
void EndWithoutNamedStock(const std::string& english, const std::string& japanese) {
  NoteUnattendedFailure();
  const bool toldMissing = !gStockFilePath.empty() && gStockFileOpened == 0;
  if (!toldMissing) Tell(english, japanese);
  EndProgram();
}

void SaveResult() {
  if (gCommandLineSaveKind == 0) return;
  if (HaveStock()) {
    Send(CMD_SAVE_STOCK, gCommandLineSaveKind);
  } else {
    TellFailure("There is no stock: " + gStockSaveName + " is not saved.",
                "ワークがありません: " + gStockSaveName + "は保存しません。");
  }
  gCommandLineSaveKind = 0;
}

struct EditCommand {
  int* request;
  UINT command;
  LPARAM lParam;
};

// The first batch edit left by the parser, with its command.
bool FirstBatchEdit(EditCommand* out) {
  BatchEditRequests& e = gBatchEdit;
  const EditCommand table[] = {
      {&e.offsetCode, 32788, e.offsetCode},
      {&e.mergeMode, 32895, e.mergeMode},
      {&e.moveMode, 32827, e.moveMode},
      {&e.rotateMode, 32826, e.rotateMode},
      {&e.paintMode, static_cast<UINT>(e.paintMode == 2 ? 32790 : 32789), 0},
      {&e.penClear, 32820, e.penClear},
      {&e.modifier, static_cast<UINT>(32910 + e.modifier), 0},
      {&e.difference, 32893, 0},
  };
  for (const EditCommand& c : table) {
    if (*c.request == 0) continue;
    *out = c;
    return true;
  }
  return false;
}

void ReplayBatchEdit(const EditCommand& edit) {
  Send(CMD_LOAD_STOCK, 0);
  if (!HaveStock())
    return EndWithoutNamedStock("There is no stock to edit: nothing is changed or saved.",
                                "編集するワークがありません。変更も保存もしません。");
  if (IsWindow(gMainWindow)) SendMessage(gMainWindow, WM_PAINT, 0, 0);
  gCommandLineStock = 0;
  // The edit is judged by what fails in it, not by what went wrong before.
  StartUnattendedWork();
  Send(edit.command, edit.lParam);
  *edit.request = 0;
  // An edit that failed has said why: the stock it left is not the result asked for.
  if (CurrentWorkFailed()) {
    Tell("The edit was not made: " + gStockSaveName + " is not saved.",
         "編集できませんでした: " + gStockSaveName + "は保存しません。");
    gCommandLineSaveKind = 0;
  }
  SaveResult();
  EndProgram();
}

UINT RunCommand(int run) {
  switch (run) {
    case 2: return CMD_REAL_CUT;
    case 3:
      if (gCommandLineFastEngine) {
        gCommandLineFastEngine = 0;
        return CMD_FAST_CUT_AND_SHOW;
      }
      return CMD_CUT_AND_SHOW;
    case 7: return CMD_OPTIMISING_RUN;
    default:
      if (gCommandLineFastEngine) {
        gCommandLineFastEngine = 0;
        return CMD_FAST_NORMAL_RUN;
      }
      if (gCommandLineSimulatorSlot > 0) {
        const int slot = gCommandLineSimulatorSlot;
        gCommandLineSimulatorSlot = 0;
        if (!IsSimulatorSlotLoaded(slot - 1)) return 0;
        return CMD_SIMULATOR_RUN + static_cast<UINT>(slot);
      }
      return CMD_NORMAL_RUN;
  }
}

// Unattended, the run's handler returns at a hold of the instance coupling as
// it does on the desktop; the hold timer lets it go from the shared memory and
// posts the continue command, so the messages are delivered here until the
// run has ended or holds for something only a user could release.
void DeliverMessagesWhileHeldForOthers() {
  MSG msg{};
  while (gRunPaused && (RunHeldForOtherParties() || QueuedMessageCount() > 0) && IsWindow(gMainWindow)) {
    if (GetMessage(&msg, nullptr, 0, 0) == 0) {
      // The main loop ends the program on it.
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
}

// Sends the run; false when it could not run or stopped held (nothing is
// saved behind a run that has not finished).
bool Run(int run) {
  const int slot = gCommandLineSimulatorSlot;
  const UINT command = RunCommand(run);
  if (command == 0) {
    TellFailure("Simulator plug-in " + std::to_string(slot) + " is not loaded: the NC program is not run.",
                "シミュレータプラグイン" + std::to_string(slot) + "が読み込まれていません。NCデータを実行しません。");
    return false;
  }
  if (!HaveStock()) {
    TellFailure("There is no stock: the NC program is not run.", "ワークがありません。NCデータを実行しません。");
    return false;
  }
  // Unattended runs must not wait for a user: no stop mode holds them.
  if (run > 4) {
    gStopMode = STOP_MODE_NONSTOP;
    gStopRequest = 0;
  }
  StartUnattendedWork();
  Send(command, 0);
  if (gBatchMode || run > 4) DeliverMessagesWhileHeldForOthers();
  if (gRunPaused) {
    TellFailure("The run is held at line " + std::to_string(gNcReader.lineNo) +
                    " and has not finished: the stock is not saved.",
                "実行が" + std::to_string(gNcReader.lineNo) + "行目で停止中のため終了していません。ワークは保存しません。");
    return false;
  }
  return true;
}

void ReplayFiles() {
  const int run = gCommandLineRun;
  gReplayLogs = gBatchMode || run > 4 || gCommandLineReport > 4;
  bool didSomething = false;
  if (gCommandLineStock == 1) {
    Send(CMD_LOAD_STOCK, 0);
    if (!HaveStock() && (run > 4 || gBatchMode))
      return EndWithoutNamedStock("The stock the command line names is not loaded: nothing is run or saved.",
                                  "コマンドラインのワークが読み込めません。実行も保存もしません。");
    // The load consumes the flag, but the NC selection still needs it: the
    // stock the user named must not give way to one fitted to the program.
    if (HaveStock()) gCommandLineStock = 1;
  }
  if (gCommandLineNcFile) {
    Send(CMD_SELECT_NC, 0);
    if ((run > 4 || gCommandLineReport > 4) && gNcReader.errorCode > 0) {
      // The selection has told the error; unattended work ends here.
      Tell("The NC program has an error: no report, run or save is made.",
           "NCデータにエラーがあります。レポート、実行、保存は行いません。");
      return EndProgram();
    }
  }
  gCommandLineStock = 0;
  gCommandLineNcFile = 0;
  if (gCommandLineReport > 0 && gReportAfterRun == 0) {
    if (gNcReader.errorCode == 0) {
      StartUnattendedWork();
      Send(CMD_REPORT, run >= 5 || gCommandLineReport >= 5 || gSuppressResultOpen ? 1 : 0);
      didSomething = true;
    }
    if (run == 0 && gCommandLineReport >= 5) return EndProgram();
    if (run > 4 && gNcReader.errorCode > 0) return EndProgram();
    gCommandLineReport = 0;
  }
  if (run <= 1) {
    gSuppressResultOpen = 0;
    if (!gBatchMode) return;
    // Batch mode has no user to close the window.
    if (!didSomething)
      TellFailure("The command line asks for nothing that can be done: the program ends.",
                  "コマンドラインに実行できる指定がありません。終了します。");
    return EndProgram();
  }
  const bool finished = Run(run);
  const int level = run >= 5 ? 5 : run;
  if (gCommandLineReport > 0 && gReportAfterRun) SendReportCommand(level);
  if (finished) SaveResult();
  gCommandLineSaveKind = 0;
  if (run <= 4) {
    gSuppressResultOpen = 0;
    if (gBatchMode) EndProgram();
    return;
  }
  // The run's record ends with its line feed.
  CloseLogFile();
  EndProgram();
}

}  // namespace

void SendReportCommand(int level) {
  if (gNcReader.errorCode == 0) {
    StartUnattendedWork();
    Send(CMD_REPORT, level >= 5 || gSuppressResultOpen ? 1 : 0);
  }
  gReportAfterRun = 0;
  gCommandLineReport = 0;
}

void RunStartupActions(HWND mainWindow) {
  if (gMainWindow == nullptr) gMainWindow = mainWindow;
  EditCommand edit{};
  const bool batchEdit = FirstBatchEdit(&edit);
  gReplayLogs = gBatchMode || batchEdit || gCommandLineRun > 4 || gCommandLineReport > 4;
  const bool refusedName = TellRefusals();
  if (gBatchMode && !WorkCanStart(refusedName)) {
    EndProgram();
  } else if (batchEdit) {
    ReplayBatchEdit(edit);
  } else {
    ReplayFiles();
  }
  gReplayLogs = false;
}

// The normal engine's handler: the fresh start of a run, the continue of a
// held one, and the block loop with its stop sources. What one block does is
// in run_blocks.cpp, the steps of a move in run_steps.cpp, the hold and the
// end in run_hold.cpp.
#include "run/run_controller.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <string>

#include "definitions/controller_table.h"
#include "definitions/file_helpers.h"
#include "definitions/plugin_tables.h"
#include "definitions/settings.h"
#include "definitions/tool_table.h"
#include "kernel/cut_ahead.h"
#include "kernel/cut_pool.h"
#include "kernel/cut_results.h"
#include "kernel/cutting_profile.h"
#include "kernel/node_update.h"
#include "kernel/per_position_cutter.h"
#include "kernel/stock_grid.h"
#include "nc/alarms.h"
#include "nc/block_driver.h"
#include "nc/editor_services.h"
#include "nc/interference_checks.h"
#include "nc/nc_line_source.h"
#include "nc/nc_program_store.h"
#include "nc/nc_state.h"
#include "nc/opt_nc_writer.h"
#include "nc/pending_moves.h"
#include "nc/plugin_tool_exchange.h"
#include "nc/run_logs.h"
#include "platform/canvas/drawing.h"
#include "platform/os/clock.h"
#include "platform/window/cursor.h"
#include "platform/window/key_state.h"
#include "platform/window/message_box.h"
#include "platform/window/window.h"
#include "run/cut_inputs.h"
#include "run/frame_services.h"
#include "run/instance_sync.h"
#include "run/move_stepper.h"
#include "run/program_modes.h"
#include "run/run_hold.h"
#include "run/run_positions.h"
#include "run/run_steps.h"
#include "stock/stock_backup.h"
#include "view/held_run_state.h"
#include "view/info_panel.h"
#include "view/paint_cycle.h"
#include "view/progress.h"
#include "view/run_view_services.h"
#include "view/stock_pick.h"
#include "view/tool_display.h"
#include "view/view_camera.h"

int gRunStopped = 0;
int gWaitEntryIndex = -1;
int gOverloadHit = 0;
int gSyncDisplayCounter = 0;
int gSingleAxisMove = 0;
double gStepLength = 0.0;
double gRemovalRate = 0.0;
std::array<double, 3> gRunStartPoint{};
std::array<double, 3> gRunStartWorkOrigin{};
RunCounters gRunCounters;

// The NC error of an NC file that does not exist (alarm 100 + 101).
constexpr int NC_ERROR_FILE_MISSING = 101;

void ResetRunControllerGlobals() {
  gRunStopped = 0;
  gWaitingForRelease = 0;
  gWaitEntryIndex = -1;
  gWaitedMCode = 0;
  gOverloadHit = 0;
  gSyncDisplayCounter = 0;
  gSingleAxisMove = 0;
  gStepLength = 0.0;
  gRemovalRate = 0.0;
  gRunStartPoint = {};
  gRunStartWorkOrigin = {};
  gRunCounters = RunCounters{};
  ResetInstanceSyncGlobals();
}

double MovePitch() { return gDefineSettings.movingPitch > 0.0 ? gDefineSettings.movingPitch : 1.0; }
double MinMoveLength() { return gController.unitTolerance; }

namespace {

// A whole number of steps as an int, stopped at the end of the int range.
int StepsOf(double q) { return q >= 2147483647.0 ? 2147483647 : static_cast<int>(q); }

// A marking tool engraves the square around each position: steps of at most
// its radius leave no gap between them.
int AtLeastKegakiSteps(int n, double length, int kegaki, double diameter) {
  if (kegaki && diameter > 0.0) {
    const double k = std::trunc(2.0 * length / diameter + 0.99);
    if (k > n) n = StepsOf(k);
  }
  return n < 1 ? 1 : n;
}

}  // namespace

int ComputeStepCount(double length, double pitch, int kegaki, double diameter) {
  return AtLeastKegakiSteps(StepsOf(std::ceil(length / pitch)), length, kegaki, diameter);
}

int ComputeFastStepCount(double length, double pitch, int kegaki, double diameter) {
  return AtLeastKegakiSteps(StepsOf(std::trunc(length / pitch + 0.99)), length, kegaki, diameter);
}

int IsRunWorking() { return gRunMode != RUN_MODE_IDLE && !gRunPaused; }

int IsRunCommandAccepted(UINT id) {
  if (IsRunWorking()) return 0;
  if (!gRunPaused) return 1;
  // A held run continues only in its own engine, and only in the modes that
  // engine runs; an optimising run never holds, so 32831 never continues.
  if (gFastEngine) return id == CMD_FAST_SKIP_CUT || id == CMD_FAST_CUT_AND_SHOW;
  return id >= CMD_RUN_REAL_CUT && id <= CMD_RUN_COMMAND_POINT_PATH;
}

namespace {

std::string gRequirementPath;

bool MainWindowInFront(HWND hwnd) { return GetForegroundWindow() == hwnd; }

bool KeyDown(int vk) { return (GetAsyncKeyState(vk) & 0x8000) != 0; }

// The requirement result file of the first OUTPUT check (arbor, height, chip).
void OpenRequirementFile(HWND hwnd) {
  gRequirementFile.Discard();
  const DefineSettings& d = gDefineSettings;
  int check = -1;
  if (d.arborLevel == ARBOR_CHECK_OUTPUT) check = 0;
  else if (d.heightCheck == TOOL_CHECK_OUTPUT) check = 1;
  else if (d.chipWidthCheck == TOOL_CHECK_OUTPUT) check = 2;
  if (check < 0 || gRunMode >= RUN_MODE_TOOL_TIP_PATH) return;
  static const char* const kEnglish[3] = {"length.txt", "height.txt", "chip-w.txt"};
  static const char* const kJapanese[3] = {"突出し長.txt", "有効刃長.txt", "チップ幅.txt"};
  const OutputDataSettings& o = gOutputDataSettings;
  std::string path;
  if (o.namingModeLength == 2) {
    path = gNcFilePath;
    const std::size_t slash = path.find_last_of('/');
    const std::size_t dot = path.find_last_of('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) path.erase(dot);
    path += "_length.txt";
  } else {
    const char* name = o.namingModeLength == 1 ? "length.txt" : gLanguageEnglish ? kEnglish[check] : kJapanese[check];
    if (!JoinPath(o.lengthDir, name, path)) return;
  }
  // A result file that cannot be written leaves the run without one, and says so.
  if (!OpenOutputFile(o.createModeLength, path, std::string(), gRequirementFile)) {
    ReportWriteError(hwnd, path, errno);
    return;
  }
  std::fprintf(gRequirementFile.Stream(), "%s\n", gNcFilePath.c_str());
  gRequirementPath = path;
  gToolRequirement = ToolRequirement{};
  gToolUsedSinceLine = 0;
}

// Steps 3 to 12 of a fresh start; 0 when the run does not start.
int StartFreshRun(HWND hwnd, UINT id) {
  BeginFreshRun(hwnd);
  gOverloadHit = 0;
  ComputeClearanceRadii();
  gCutHighlight = CUT_HIGHLIGHT_CUTTING;
  const int progress = gDefineSettings.progressBar;
  switch (id) {
    case CMD_RUN_OPTIMISE:
      if (!gBatchMode) {
        if (FrameAskOptimizeSettings(hwnd) != IDOK) return 0;
        SetWaitCursor();
      }
      if (progress) StartNcReadProgress(hwnd, gNcFilePath, "最適化中", "Optimizing");
      SaveStockBackup();
      gRunMode = RUN_MODE_CUT_AND_SHOW;
      gOptimisingRun = 1;
      ComputeClearanceRadii();
      break;
    case CMD_RUN_TOOL_TIP_PATH:
      if (progress) StartNcReadProgress(hwnd, gNcFilePath, "工具先端パス表示", "Drawing Path");
      gRunMode = RUN_MODE_TOOL_TIP_PATH;
      break;
    case CMD_RUN_COMMAND_POINT_PATH:
      if (progress) StartNcReadProgress(hwnd, gNcFilePath, "指令点パス表示", "Drawing Path");
      gRunMode = RUN_MODE_COMMAND_POINT_PATH;
      break;
    default:
      if (progress) StartNcReadProgress(hwnd, gNcFilePath, "加工中", "Cutting");
      SaveStockBackup();
      gRunMode = static_cast<int>(id - CMD_CONTINUE_BASE);
      break;
  }
  OpenRequirementFile(hwnd);
  if (gController.runTypeMemory) LoadNcFileIndex();
  ResetInterpreterState();
  RecordRunStart();
  if (gDefineSettings.threadncBands >= 1) StartCutThreads();
  if (gGridLayerSwitches.shareMode) gSyncDisplayCounter = 0;
  if (gOptimisingRun) OpenOptNcOutputs();
  gLimitLogFile.file.reset();
  gLimitLogFile.count = 0;
  gLimitLogFile.kind = LIMIT_LOG_NONE;
  OpenLimitLog(gCurrentToolNo);
  return 1;
}

}  // namespace

const std::string& RequirementFilePath() { return gRequirementPath; }

int OpenRunNcSource(HWND hwnd) {
  NcReaderState& r = gNcReader;
  if (gReaderPluginIndex >= 0) {
    ApplyReaderPluginTool();
    return 1;
  }
  // "e": closed on exec, so a program the run starts never inherits it.
  r.mainFile.reset(std::fopen(gNcFilePath.c_str(), "rbe"));
  if (!r.mainFile) {
    // Reported as the NC selection reports a missing file, and the run ends
    // as on any NC error.
    r.errorCode = NC_ERROR_FILE_MISSING;
    gRunStopped = 1;
    if (gRunLogMode) {
      LogStampedFailure(gNcFilePath +
                        (gLanguageEnglish ? " - The NC data does not exist.\n" : " - NCデータが存在しません\n"));
    } else {
      ShowBoxOrLog(hwnd, gNcFilePath, gLanguageEnglish ? "The NC data does not exist." : "NCデータが存在しません",
                   MB_OK | MB_TOPMOST);
    }
    return 0;
  }
  std::string folder;
  GetDirectoryPart(gNcFilePath, folder);
  if (folder.size() < sizeof r.ncFolder) {
    folder.copy(r.ncFolder, folder.size());
    r.ncFolder[folder.size()] = 0;
  }
  return 1;
}

void CloseRunNcSource() {
  if (gReaderPluginIndex >= 0) {
    ReaderPlugin* reader = ActiveReaderPlugin();
    if (reader != nullptr && reader->close != nullptr) reader->close();
    return;
  }
  gNcReader.mainFile.reset();
}

void ResumeHeldRun(HWND hwnd) {
  if (LineEditorLinked()) JumpLineEditor(gNcReader.shownLineNo);
  if (gSyncSettings.syncMode != SYNC_MODE_MAPFILE) FrameEnableMenusAfterHold(hwnd);
}

void SetWaitCursor() {
  if (!gBatchMode) SetCursor(LoadCursor(nullptr, IDC_WAIT));
}

void RedrawWholeView(HWND) {
  if (gBatchMode) return;
  ProjectStockGridToScreen();
  if (gMainViewPainters.drawStockSolid)
    gMainViewPainters.drawStockSolid(gStockGrid.nx, gStockGrid.ny, gStockGrid.nodeCount, gStockGrid.maxI,
                                     gStockGrid.maxJ);
  const RECT& v = gCanvas.viewRect;
  BitBlt(gCanvas.paint.hdc, v.left, v.top, v.right - v.left, v.bottom - v.top, gCanvas.backDc, v.left, v.top,
         SRCCOPY);
}

void ShowRunSnapshot(HWND hwnd) {
  DrawInfoPanel();
  RedrawWholeView(hwnd);
  gRunStopped = 0;
  if (gSaveSettings.viewP) FrameRepaintCommandBar();
  Sleep(100);
  if (gSaveSettings.viewT && gToolDialogWindow) SendMessage(gToolDialogWindow, WM_PAINT, 0, 0);
  Sleep(100);
}

void BeginFreshRun(HWND hwnd) {
  FrameStopViewSpin(hwnd);
  if (gCommandLineRun > 4) {
    OpenLogFile();
    WriteLogStamp(gNcFilePath);
    gRunLogMode = 1;
  } else {
    gRunLogMode = 0;
  }
  gCommandLineRun = 0;
  gOptimisingRun = 0;
  // A wait mark left by a run that ended in the pass that raised it must not
  // make this run wait on that file.
  gWaitingForRelease = 0;
  gWaitEntryIndex = -1;
  gRunStopped = 0;
  ClearSyncState();
}

void RecordRunStart() {
  for (int a = 0; a < 3; ++a) {
    gRunStartPoint[a] = gControlPoint[a];
    gRunStartWorkOrigin[a] = gWorkOrigin[a];
  }
}

void BringMainWindowForward(HWND hwnd) {
  if (gBatchMode) return;
  if (gSyncSettings.syncMode == SYNC_MODE_NONE) {
    SetForegroundWindow(hwnd);
    SetFocus(hwnd);
  }
}

void TakeReadLineIntoNcCell() {
  NcReaderState& r = gNcReader;
  gInfoPanelState.ncCellMode = NC_CELL_LINE;
  // The cell's number: the main file's line, or the line of the sub-program in force.
  r.shownLineNo = r.level == 0 ? r.lineNo : r.levelLine[r.level];
  // The text as the reader left it, without its line end. lineLength is the
  // length as read: a CR LF line has become one character shorter since (its
  // LF showed in the cell as a box), and a last line without an end has had
  // one added (its last character would have gone).
  std::string& shown = gInfoPanelState.shownLineText;
  shown.assign(r.lineText, strnlen(r.lineText, NC_LINE_CAPACITY));
  while (!shown.empty() && (shown.back() == '\n' || shown.back() == '\r')) shown.pop_back();
}

void ShowRunLine() {
  if (gBatchMode || (gRunMode != RUN_MODE_REAL_CUT && gRunMode != RUN_MODE_SKIP_CUT)) return;
  TakeReadLineIntoNcCell();
  DrawNcLineCell();
}

namespace {

// Loop head check 5: what the last block raised.
void RaiseHoldsOfLastBlock() {
  const bool quiet = !gOptimisingRun && gRunLogMode == 0;
  if (quiet && gController.radiusOffsetStop && gController.radiusOffsetAlarmSeen) {
    gCutResult.watchedNodeCut = 0;
    gStopRequest = 1;
  } else if (quiet && gInterferenceEvents.stopState != INTERFERENCE_STOP_NONE) {
    gCutResult.watchedNodeCut = 0;
    gStopRequest = 1;
  } else if (gCutResult.watchedNodeCut) {
    gCutResult.watchedNodeCut = 0;
    gStopRequest = 1;
  } else if (!gWaitMCodes.empty() && gNcBlock.mCode >= 0) {
    for (std::size_t k = 0; k < gWaitMCodes.size(); ++k) {
      if (gWaitMCodes[k].mCode != gNcBlock.mCode) continue;
      // The mark is the empty file; one that cannot be made could never be
      // taken away, so the run goes on without waiting.
      FileStream marker = OpenFileStream(gWaitMCodes[k].fileName, "w");
      if (marker) {
        marker.reset();
        gWaitEntryIndex = static_cast<int>(k);
        gWaitedMCode = gWaitMCodes[k].mCode;
        gWaitingForRelease = 1;
        gStopRequest = 1;
      }
      break;
    }
  }
}

bool MovesOfLinePending() {
  const NcPendingMoves& p = gNcPendingMoves;
  return p.pointIndex > 0 || p.splitIndex > 0 || p.axisMoveIndex > 0 || gRefReturnPhase == 1;
}

}  // namespace

int RunBlockLoop(HWND hwnd, int continuing) {
  const int mode = gRunMode;
  while (gNcReader.readState < NC_READ_END) {
    // A close of the main window ends every mode's run before its next block.
    if (MainWindowClosing(hwnd)) {
      StopRunForClose();
      return BLOCK_END_RUN;
    }
    if (!continuing) {
      if (mode >= RUN_MODE_CUT_AND_SHOW && EscapeKeyPressed(hwnd)) {
        StopRunByEscape();
        return BLOCK_END_RUN;
      }
      if (mode <= RUN_MODE_CUT_AND_SHOW && !gBatchMode && MainWindowInFront(hwnd) && KeyDown(VK_TAB))
        ShowRunSnapshot(hwnd);
      if ((mode == RUN_MODE_REAL_CUT || mode == RUN_MODE_SKIP_CUT) && gDmfDataSettings.syncDisplay > 0 &&
          ++gSyncDisplayCounter >= gDmfDataSettings.syncDisplay) {
        gSyncDisplayCounter = 0;
        RedrawWholeView(hwnd);
      }
      if (MainWindowInFront(hwnd) && KeyDown(gDefineSettings.stopKey) && !gBatchMode && gRunLogMode == 0 &&
          gSyncSettings.syncMode == SYNC_MODE_NONE)
        gStopRequest = 1;
      else
        RaiseHoldsOfLastBlock();
      if (gSyncSettings.syncMode != SYNC_MODE_NONE && SyncAtBlock(hwnd) == SYNC_END) return BLOCK_END_RUN;
      const bool stopWanted =
          gStopRequest || (gStopMode != STOP_MODE_NONSTOP && !MovesOfLinePending());
      if (!stopWanted || gOptimisingRun) {
        FetchNextNcBlock();
      } else if (ReadNextNcLine()) {
        gRunPaused = 1;
        if (CheckStopAtCurrentLine()) {
          DrainCutAhead();
          HoldRun(hwnd);
          return BLOCK_NEXT;
        }
        FetchNextNcBlock();
      } else {
        // No line came: the input or a sub-program ended, or a character was
        // refused. The block in hand is the last one, already simulated.
        if (EndRunOnNcError()) return BLOCK_END_RUN;
        continue;
      }
    } else {
      continuing = 0;
      // A barrier left waiting by its time limit is met before the held line runs.
      const int sync = SyncAtContinue(hwnd);
      if (sync == SYNC_END) return BLOCK_END_RUN;
      if (sync == SYNC_HOLD) {
        DrainCutAhead();
        HoldRun(hwnd);
        return BLOCK_NEXT;
      }
      FetchNextNcBlock();
      if (gSyncSettings.syncMode == SYNC_MODE_NONE) FrameUpdateCaption(hwnd);
    }
    ShowRunLine();
    ++gRunCounters.blocks;
    if (ProcessNcBlock(hwnd) == BLOCK_END_RUN) return BLOCK_END_RUN;
  }
  return BLOCK_END_RUN;
}

LRESULT RunNcCommand(HWND hwnd, UINT id) {
  if (gStockGrid.state == STOCK_STATE_NONE) return 0;
  if (!IsRunCommandAccepted(id)) return 0;
  if (id != CMD_RUN_OPTIMISE && (id < CMD_RUN_REAL_CUT || id > CMD_RUN_COMMAND_POINT_PATH)) return 0;
  const int continuing = gRunPaused;
  SetWaitCursor();
  // The cutters take their inputs from the run, whatever else of the program is linked.
  InstallCutServices();
  SetCutGridParams(gStockGrid.heights, gStockGrid.paint, gStockGrid.cutLineNumbers, gStockGrid.nx, gStockGrid.ny,
                   gStockGrid.maxI, gStockGrid.maxJ, gStockGrid.cellArea);
  if (continuing) {
    gRunMode = static_cast<int>(id - CMD_CONTINUE_BASE);
    ResumeHeldRun(hwnd);
  } else {
    if (!StartFreshRun(hwnd, id)) return 0;
    if (!OpenRunNcSource(hwnd)) {
      RunEndSequence(hwnd);
      return 0;
    }
  }
  BringMainWindowForward(hwnd);
  if (!gBatchMode) BeginMainPaint(hwnd);
  // A batch run of the normal engine hands positions to its pool ahead of
  // the steps (the pool's threads started by the fresh run).
  AllowStepsAhead(gBatchMode && !gFastEngine && !gOptimisingRun && !gDefineSettings.sound &&
                  gSyncSettings.syncMode == SYNC_MODE_NONE &&
                  (gRunMode == RUN_MODE_REAL_CUT || gRunMode == RUN_MODE_SKIP_CUT || gRunMode == RUN_MODE_CUT_AND_SHOW));
  const int outcome = RunBlockLoop(hwnd, continuing);
  AllowStepsAhead(false);
  if (outcome == BLOCK_END_RUN) RunEndSequence(hwnd);
  return 0;
}

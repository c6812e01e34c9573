#include "shell/commands/nc_selection.h"

#include <algorithm>
#include <cmath>

#include "definitions/controller_table.h"
#include "definitions/file_helpers.h"
#include "definitions/plugin_tables.h"
#include "definitions/plugin_tool_records.h"
#include "definitions/settings.h"
#include "definitions/settings_reader.h"
#include "definitions/sounds.h"
#include "definitions/tool_selection.h"
#include "definitions/tool_table.h"
#include "kernel/current_tool.h"
#include "kernel/stock_grid.h"
#include "nc/alarms.h"
#include "nc/check_pass.h"
#include "nc/nc_program_store.h"
#include "nc/nc_state.h"
#include "nc/plugin_tool_exchange.h"
#include "nc/reading_warnings.h"
#include "nc/run_logs.h"
#include "nc/verify_report.h"
#include "platform/canvas/drawing.h"
#include "platform/os/file_system.h"
#include "platform/window/cursor.h"
#include "platform/window/message_box.h"
#include "platform/window/window.h"
#include "resources/command_ids.h"
#include "run/program_modes.h"
#include "run/run_positions.h"
#include "shell/dialogs/system_info_dialog.h"
#include "shell/dispatch_services.h"
#include "shell/main_caption.h"
#include "shell/main_window.h"
#include "shell/menus.h"
#include "shell/plugins/plugin_menu_items.h"
#include "shell/startup/command_line_requests.h"
#include "shell/startup/win_main.h"
#include "stock/stl_import.h"
#include "stock/stock_backup.h"
#include "view/axis_triad.h"
#include "view/gdi_resources.h"
#include "view/info_panel.h"
#include "view/paint_cycle.h"
#include "view/recorded_points.h"
#include "view/redraw.h"
#include "view/tool_display.h"
#include "view/tool_overlay.h"
#include "view/view_camera.h"

int gNcSelected = 0;

namespace {

constexpr UINT kQuestion = MB_YESNO | MB_ICONQUESTION | MB_TOPMOST;

std::string Text(const char* english, const char* japanese) { return gLanguageEnglish ? english : japanese; }

// The logging forms of the command line end the program instead of asking.
bool LoggingCommandLine() { return gCommandLineRun >= 5 || gCommandLineReport >= 5; }

bool FileOpens(const std::string& path) { return !path.empty() && OpenFileStream(path, "r") != nullptr; }

// path + ".NC" as written, then in any letter case in the same folder.
bool FindWithNcSuffix(const std::string& path, std::string& found) {
  const std::string candidate = path + ".NC";
  if (FileOpens(candidate)) {
    found = candidate;
    return true;
  }
  return FindFileCaseInsensitive(candidate, found) && FileOpens(found);
}

bool AskProgramFolder(const std::string& path) {
  return ShowBoxOrLog(gMainWindow, path,
                      Text("Is the one of the program side folder acceptable?", "プログラム側ディレクトリのものでもよいですか？"),
                      kQuestion) == IDYES;
}

void ReportMissingNcFile(HWND window, const std::string& path, bool logging) {
  gNcReader.errorCode = 101;
  if (logging) {
    LogStampedFailure(path + Text(" - The NC data does not exist.\n", " - NCデータが存在しません\n"));
    SendMessage(window, WM_DESTROY, 0, 0);
    return;
  }
  ShowBoxOrLog(window, path, Text("The NC data does not exist.", "NCデータが存在しません"), MB_OK | MB_TOPMOST);
}

// An NC error of a check pass, with the lines it named as warnings: a log
// record for the logging forms, else a box (and one for the warnings).
void ShowCheckPassAlarm(HWND window, bool toLog) {
  const int code = gNcReader.errorCode + ALARM_NC_ERROR_BASE;
  if (toLog) {
    OpenLogFile();
    WriteLogStamp(gNcFilePath);
    ShowAlarm(window, 1, gNcFilePath, code);
    WriteReadingWarningsToLog(false);
    CloseLogFile();
  } else {
    ShowAlarm(window, 0, gNcFilePath, code);
    ShowReadingWarnings(window, gNcFilePath, true, false);
  }
}

// The lines a check pass without NC error named, and a program that read no
// move: a log record for the logging forms, else a box.
void ShowCheckPassWarnings(HWND window, bool toLog) {
  const bool noMove = ProgramReadNoMove() != 0;
  if (!toLog) return ShowReadingWarnings(window, gNcFilePath, true, noMove);
  if (!noMove && !HasReadingWarnings()) return;
  OpenLogFile();
  WriteLogStamp(gNcFilePath);
  WriteReadingWarningsToLog(noMove);
  CloseLogFile();
}

// The report's messages go to the log in the logging forms of the command line.
bool ReportLogs() { return gCommandLineRun >= 4 || (gCommandLineRun == 0 && gCommandLineReport >= 5); }

void RunCheckPass(HWND window) {
  gCheckPassActive = 1;
  gNcReader.checkMode = CHECK_MODE_DATA;
  CheckNcData(window);
  gNcReader.checkMode = CHECK_MODE_NONE;
  gCheckPassActive = 0;
}

void FillViewWithBackground(HWND window) {
  if (gBatchMode || window == nullptr) return;
  HDC dc = GetDC(window);
  FillRect(dc, &gCanvas.viewRect, gGdi.backgroundBrush);
  ReleaseDC(window, dc);
}

void WaitCursor() { SetCursor(LoadCursor(nullptr, IDC_WAIT)); }

void RepaintToolWhenShown() {
  if (gToolDialogWindow != nullptr) {
    gToolDialogRepaint = TOOL_REPAINT_ALL;
    SendMessage(gToolDialogWindow, WM_PAINT, 0, 0);
  }
}

// A tool a plug-in or the NC data left in pot 0 gives way to the table's.
void ReleaseTemporaryTool() {
  if (!gCurrentTool.temporary && !gNcComToolState.fileToolDefined) return;
  gCurrentTool.temporary = 0;
  gNcComToolState.fileToolDefined = 0;
  if (!gToolTable.lengths.empty()) gToolTable.lengths[0] = ToolLengthRecord{};
  if (!gToolTable.arbors.empty()) gToolTable.arbors[0] = ArborRecord{};
  ReadToolTable();
  RepaintToolWhenShown();
}

// Whether to fit a stock to the program; 0 leaves the stock as it is.
int DecideFittedStock(int fitStock) {
  if (gCommandLineRun > 0) return 1;
  if (gCommandLineReport) return 0;
  const bool haveStock = gStockGrid.state > STOCK_STATE_NONE;
  if (!fitStock) {
    if (haveStock) {
      if (gNcSelected == 2) ClearBlockNumbers();
      return 0;
    }
    if (ShowBoxOrLog(gMainWindow, Text("Is the most suitable work set?", "最適な被切削材をセットしますか？"),
                     "VESKAL2000", kQuestion) == IDYES)
      return 1;
    ShowBoxOrLog(gMainWindow, Text("Please Load Work.", "被切削材をLOADして下さい"), "VESKAL2000", MB_OK | MB_TOPMOST);
    return 0;
  }
  if (!haveStock) return 1;
  const int answer = ShowBoxOrLog(gMainWindow, Text("Do you update the work?", "被切削材を更新してよいですね？"),
                                  "VESKAL2000", kQuestion);
  gStockFilePath.clear();
  return answer == IDYES ? 1 : 0;
}

}  // namespace

int FindNcFile(std::string& path, int* declined) {
  if (declined) *declined = 0;
  if (FileOpens(path)) return 1;
  std::string found;
  if (FindWithNcSuffix(path, found)) {
    path = found;
    return 1;
  }
  std::string inProgram;
  if (!JoinPath(gProgramDirectory, path, inProgram)) return 0;
  for (int withSuffix = 0; withSuffix < 2; ++withSuffix) {
    std::string candidate = inProgram;
    if (withSuffix ? !FindWithNcSuffix(inProgram, candidate) : !FileOpens(candidate)) continue;
    if (!AskProgramFolder(candidate)) {
      if (declined) *declined = 1;
      return 0;
    }
    path = candidate;
    return 1;
  }
  return 0;
}

void SelectNcProgram(HWND window, int fitStock) {
  const std::string pattern = IniText("NCdata", "Target_NCfile", "*.NC");
  bool cancelled = false;
  if (gCommandLineNcFile || gDroppedFilePending) {
    if (gDroppedFilePending) SetForegroundWindow(window);
  } else {
    std::string chosen;
    if (ShowOpenNcDialog(window, gNcDataSettings.ncDir, pattern, chosen))
      gNcFilePath = chosen;
    else
      cancelled = true;
  }

  if (!cancelled) {
    gReaderPluginIndex = -1;
    for (int slot = 0; slot < PLUGIN_SLOTS; ++slot)
      if (gReaderPlugins[slot].module != nullptr && MatchesSuffixList(gReaderPlugins[slot].module, gNcFilePath, gReaderPlugins[slot].suffixes)) {
        gReaderPluginIndex = slot;
        break;
      }
    // An empty name would resolve to the program folder.
    if (gCommandLineNcFile && !gNcFilePath.empty()) {
      std::string resolved;
      if (ResolveDefinitionPath(gNcDataSettings.ncDir, gNcFilePath, resolved)) gNcFilePath = resolved;
    }
    if (gReaderPluginIndex < 0) {
      std::string path = gNcFilePath;
      int declined = 0;
      if (!FindNcFile(path, &declined)) {
        // The logging forms are known by the run request this clears.
        const bool logging = LoggingCommandLine();
        gCommandLineRun = 0;
        gDroppedFilePending = 0;
        if (!declined) ReportMissingNcFile(window, gNcFilePath, logging);
        return;
      }
      gNcFilePath = path;
    }
  }

  gNcReader.lineNo = 0;
  gNcReader.shownLineNo = 0;
  ReleaseTemporaryTool();
  if (IsNcComPluginLoaded() && gNcComEnabled) {
    ApplyPluginToolForFile();
    RedrawToolAndTriad(window);
  }
  if (cancelled) return;

  EnableNcProgramMenus(gMainMenu);
  gNcSelected = gNcSelected == 0 ? 1 : 2;
  gDroppedFilePending = 0;
  if (!gBatchMode) {
    UpdateMainCaption(window);
    gInfoPanelState.ncCellMode = NC_CELL_FILE;
    // Outside a paint the cell needs a window DC of its own, or the name never shows.
    MainPaintScope paint(window);
    DrawNcLineCell();
  }
  if (gController.runTypeMemory) {
    gNcSubprograms.fileTime = 0;
    LoadNcFileIndex();
  }

  if (!gCommandLineStock && !gDropStockPending && DecideFittedStock(fitStock)) DefineFittedStock(window);

  if (!gBatchMode && gExecEditorSettings.selectOpen) SendMessage(window, WM_COMMAND, IDM_EDIT_NC, 0);
}

int DefineFittedStock(HWND window) {
  if (gCommandLineRun == 1) gCommandLineRun = 0;
  WaitCursor();
  const std::array<double, 3> startPoint = gControlPoint;
  RunCheckPass(window);
  gControlPoint = startPoint;
  gPreviousToolPosition = startPoint;
  SelectDefaultWorkOrigin();

  const NcRunStatistics& s = gNcStats;
  double minX = s.minCut[0], minY = s.minCut[1], minZ = s.minCut[2];
  double maxX = s.maxCut[0], maxY = s.maxCut[1], maxZ = s.maxCut[2];
  if (minX > maxX || minY > maxY) {
    minX = s.minAll[0], minY = s.minAll[1], maxX = s.maxAll[0], maxY = s.maxAll[1];
    maxZ = s.maxAll[2] - 5.0;
    minZ = maxZ - 10.0;
  }
  const float* margin = gDefineSettings.workMargin;
  minX -= margin[0], maxX += margin[0];
  minY -= margin[1], maxY += margin[1];

  if (gNcReader.errorCode != NC_ERROR_NONE) {
    ShowCheckPassAlarm(window, gCommandLineRun != 0);
    return 0;
  }
  // A program that moves nowhere has nothing to fit a stock to (its extents
  // are still their start values, a stock far outside any machine).
  if (s.minAll[0] > s.maxAll[0] || s.minAll[1] > s.maxAll[1]) {
    if (gCommandLineRun > 4)
      ShowCheckPassWarnings(window, true);
    else
      ShowReadingWarnings(window, gNcFilePath, true, true);
    return 0;
  }
  // A run that logs reads the program again and names the lines in its record;
  // a run on the desktop says itself when it read no move.
  if (gCommandLineRun <= 4)
    ShowReadingWarnings(window, gNcFilePath, true, gCommandLineRun == 0 && ProgramReadNoMove());

  ChooseAutoStockPitch();
  StockGrid& g = gStockGrid;
  // A grid needs a pitch; the settings' one stands in until a stock has one.
  if (!(g.pitch > 0.0)) g.pitch = gDefineSettings.newStockPitch > 0.0 ? gDefineSettings.newStockPitch : 1.0;
  const double pitch = g.pitch;
  g.cellArea = pitch * pitch;
  SelectTool(gCurrentToolNo, 0, pitch);
  g.nx = std::max(2, static_cast<int>(std::trunc((maxX - minX) / pitch + 1.5)));
  g.ny = std::max(2, static_cast<int>(std::trunc((maxY - minY) / pitch + 1.5)));
  g.originX = minX;
  g.originY = minY;
  g.bottomZ = minZ - 10.0;
  g.maxX = minX + (g.nx - 1) * pitch;
  g.maxY = minY + (g.ny - 1) * pitch;
  g.topZ = maxZ + margin[2];

  if (!AllocStockGrid(1)) {
    SetStockMenusEnabled(gMainMenu, 0);
    NoteUnattendedFailure();
    ShowBoxOrLog(window, "Memory over! Try again!", "Work Size", MB_OK | MB_TOPMOST);
    FillViewWithBackground(window);
    return 0;
  }
  gRecordedPoints.count = 0;
  g.state = STOCK_STATE_NONE;
  FinishStockDefinition();
  ClearBlockNumbers();
  ClearAttributeLayers();
  SaveStockBackup();
  EnableStockMenus(gMainMenu);
  UpdateViewTransform();
  FitViewScale();
  ProjectStockGridToScreen();
  gRedraw.renderPending = 1;
  InvalidateRect(window, nullptr, 1);
  UpdateWindow(window);
  if (gDefineSettings.sound) PlaySoundOnce(SOUND_WORK_SET);
  UpdateMenuChecks(gMainMenu);
  return 1;
}

void WriteCheckReport(HWND window, int noOpen) {
  WaitCursor();
  const std::array<double, 3> startPoint = gControlPoint;
  double startOrigin[3] = {gWorkOrigin[0], gWorkOrigin[1], gWorkOrigin[2]};
  RunCheckPass(window);
  if (gNcReader.errorCode == NC_ERROR_NONE) {
    gControlPoint = startPoint;
    for (int a = 0; a < 3; ++a) gWorkOrigin[a] = startOrigin[a];
    WriteVerifyReport(window, noOpen);
    ShowCheckPassWarnings(window, ReportLogs());
    return;
  }
  ShowCheckPassAlarm(window, ReportLogs());
}

void ResetNcSelectionGlobals() { gNcSelected = 0; }

// Loading a stock: plain, turned about an axis, or reversed (press).
#include <algorithm>
#include <cmath>

#include "definitions/file_helpers.h"
#include "definitions/plugin_tables.h"
#include "definitions/settings.h"
#include "definitions/sounds.h"
#include "definitions/tool_selection.h"
#include "definitions/tool_table.h"
#include "kernel/current_tool.h"
#include "kernel/stock_grid.h"
#include "nc/nc_state.h"
#include "platform/window/menu.h"
#include "platform/window/message_box.h"
#include "platform/window/window.h"
#include "run/program_modes.h"
#include "run/run_positions.h"
#include "shell/command_dispatcher.h"
#include "shell/commands/stock_command_support.h"
#include "shell/commands/stock_commands.h"
#include "shell/dialogs/file_dialogs.h"
#include "shell/dialogs/stock_dialogs.h"
#include "shell/main_window.h"
#include "shell/menus.h"
#include "shell/plugins/stock_plugins.h"
#include "shell/startup/command_line_requests.h"
#include "stock/dmf_file.h"
#include "stock/dmf_rotary.h"
#include "stock/mesh_services.h"
#include "stock/stl_import.h"
#include "stock/stock_backup.h"
#include "stock/stock_edits.h"
#include "stock/stock_file_kinds.h"
#include "stock/stock_messages.h"
#include "view/gdi_resources.h"
#include "view/paint_cycle.h"
#include "view/recorded_points.h"
#include "view/view_camera.h"
#include "view/view_repaint.h"

namespace {

bool FileOpens(const std::string& path) { return !path.empty() && OpenFileStream(path, "rb") != nullptr; }

void TakeStockTitle() {
  if (!gStockFilePath.empty()) GetFileNamePart(gStockFilePath, 0, gStockTitle);
}

// Every exit of a load command.
void EndLoadCommand() {
  gRotaryLoad.pending = 0;
  gReverse.pending = 0;
  TakeStockTitle();
  SetModeCursor();
}

// The command line's name resolved into gStockFilePath; 0 ends the command.
// A file found only in the program's folder is not where the user looked:
// the desktop asks before it takes it; unattended work has nobody to ask and
// says that the stock does not exist where it was looked for, as it does for
// one that is nowhere (a result saved beside it would go to the program's
// folder too).
int ResolveCommandLineStock(HWND hwnd) {
  const std::string name = gStockFilePath;
  std::string resolved;
  const int step = ResolveDefinitionPath(gDmfDataSettings.dmfDir, name, resolved);
  if (step != RESOLVED_IN_PROGRAM_FOLDER && FileOpens(resolved)) {
    gStockFilePath = resolved;
    gStockFileOpened = 1;
    return 1;
  }
  // A name with a folder was looked for there, a bare one in the DMF folder.
  std::string looked = resolved;
  if (step != RESOLVED_AS_GIVEN && !JoinPath(gDmfDataSettings.dmfDir, name, looked)) looked = name;
  std::string base, beside;
  GetFileNamePart(name, 1, base);
  JoinPath(gProgramDirectory, base, beside);
  if (!UnattendedWork() && FileOpens(beside)) {
    if (StockBox(hwnd, "Is the one of the program side folder acceptable?", "プログラム側ディレクトリのものでもよいですか？",
                 beside, MB_YESNO | MB_ICONQUESTION) == IDYES) {
      gStockFilePath = beside;
      gStockFileOpened = 1;
      return 1;
    }
    gDroppedFilePending = 0;
    return 0;
  }
  gDroppedFilePending = 0;
  ReportMissingStock(hwnd, looked);
  return 0;
}

// The file dialog and the rotation or reversal dialog; 1 on OK throughout.
int ChooseStockFile(HWND hwnd) {
  // The dialog hands the chosen file's folder back as the new DMF folder.
  std::string& folder = gDmfDataSettings.dmfDir;
  std::string path = gStockFilePath;
  int ok = ShowOpenDefinitionDialog(hwnd, 2, folder, path) == 1;
  if (ok) {
    gStockFilePath = path;
    // The rotation and reversal dialogs offer what suits the file itself,
    // whichever filter entry was left selected.
    gStockFileKind = StockFileKindFromName(path);
    if (gRotaryLoad.pending) {
      if (AskStockDialog(hwnd, IDD_ROTARY_AXIS) == 1) {
        const double radians = gRotaryLoad.angle * M_PI / 180.0;
        gRotaryLoad.sine = std::sin(radians);
        gRotaryLoad.cosine = std::cos(radians);
        DropBasicModel(1);
      } else {
        ok = 0;
      }
    } else if (gReverse.pending) {
      if (AskStockDialog(hwnd, IDD_REVERSE_STOCK) == 1)
        DropBasicModel(1);
      else
        ok = 0;
    } else if (!gBasicModelPathFixed && !gDmfDataSettings.basicModelGiven) {
      // The loaded file is the comparison model of the stock cut from it.
      gBasicModelPath = gStockFilePath;
      FreeBasicModelGrid();
    }
  }
  if (hwnd) SendMessage(hwnd, WM_PAINT, 0, 0);
  UpdateMenuChecks(gMainMenu);
  return ok;
}

// Top Z and state of a grid that a plug-in filled.
void DeriveTopAndState() {
  StockGrid& g = gStockGrid;
  const double top = HighestStockHeight(-999999.0);
  g.topZ = top;
  g.state = gGridLayerSwitches.shareMode ? STOCK_STATE_CUT : STOCK_STATE_BLOCK;
  for (int k = 0; k < g.nodeCount && g.state != STOCK_STATE_CUT; ++k)
    if (g.heights[k] != static_cast<float>(top) || g.paint[k] != 0) g.state = STOCK_STATE_CUT;
}

int LoadWithPlugin(HWND hwnd, int slot, const std::string& path) {
  LoaderPlugin& p = gLoaderPlugins[slot];
  gPluginResult = 1;
  if (p.parameter) p.parameter(&gPluginResult);
  if (gPluginResult != 1 || !p.getWorkSize || !p.loadWork) return 0;
  ShowWaitCursor();
  gLoaderStartPoint = LoaderStartPoint{};
  if (p.startPoint) p.startPoint(&gLoaderStartPoint.mode, gLoaderStartPoint.point);
  double max[3] = {}, origin[3] = {};
  double pitch = 0.0;
  p.getWorkSize(path.c_str(), max, origin, &pitch);
  if (pitch < 0.0 || !std::isfinite(pitch)) return 0;  // the plug-in declined
  StockGrid& g = gStockGrid;
  double* box = WorkBox();
  const double extents[6] = {origin[0], origin[1], origin[2], max[0], max[1], max[2]};
  std::copy(extents, extents + 6, box);
  if (pitch == 0.0) {
    if (!ChooseAutoStockPitch()) return 0;
    pitch = g.pitch;
  } else {
    AdoptStockPitch(pitch);
  }
  const long long nx = StockNodeCount(max[0] - origin[0], pitch);
  const long long ny = StockNodeCount(max[1] - origin[1], pitch);
  if (nx < 0 || ny < 0 || nx * ny > INT32_MAX) {
    ReportStockMemoryShortage();
    return 0;
  }
  g.pitch = pitch;
  g.cellArea = pitch * pitch;
  SelectTool(gCurrentToolNo, 0, pitch);
  g.originX = origin[0];
  g.originY = origin[1];
  g.bottomZ = origin[2];
  g.topZ = max[2];
  g.nx = static_cast<int>(nx);
  g.ny = static_cast<int>(ny);
  g.maxX = g.originX + (g.nx - 1) * pitch;
  g.maxY = g.originY + (g.ny - 1) * pitch;
  gDifferenceDisplay = 0;
  if (!AllocStockGrid(1)) {
    ReportStockMemoryShortage();
    ClearStockView(hwnd);
    return 0;
  }
  std::fill(g.paint, g.paint + g.nodeCount, 0);
  int pnx = g.nx, pny = g.ny;
  p.loadWork(path.c_str(), &pitch, &pnx, &pny, g.heights, g.paint, g.cutLineNumbers);
  DeriveTopAndState();
  box[5] = g.topZ;
  FinishStockDefinition();
  if (gRotaryLoad.pending) {
    gDifferenceDisplay = 0;
    RotatePluginStockThroughDmf();
    FinishStockDefinition();
    ClearBlockNumbers();
    ClearAttributeLayers();
  }
  PlaceNewStockControlPoint(std::clamp(gLoaderStartPoint.mode, 0, 2), gLoaderStartPoint.point);
  gSavedControlPoint = gControlPoint;
  SelectDefaultWorkOrigin();
  return 1;
}

int LoadMesh(HWND hwnd, int kind, const std::string& path) {
  if (kind == STOCK_FILE_STL_ASCII) {
    kind = DetectStlType(path);
    if (kind == 0) {
      ReportDmfDataError();
      ClearStockView(hwnd);
      return 0;
    }
  }
  gStockFileKind = kind;
  if (!ScanStlBounds(hwnd, kind, path)) return 0;
  gDifferenceDisplay = 0;
  if (!AllocStockGrid(1)) {
    ReportStockMemoryShortage();
    ClearStockView(hwnd);
    return 0;
  }
  CalcStockZFromStl(hwnd, kind, path);
  FinishStockDefinition();
  ClearBlockNumbers();
  ClearAttributeLayers();
  return 1;
}

// Step 5 by kind; 1 when a stock was made.
int LoadByKind(HWND hwnd, int kind, const std::string& path) {
  if (path.empty()) {
    // A stock the command line gave by its box values alone.
    if (!CheckBoxOrder(WorkBox())) return 0;
    return BuildStockFromWorkBox(hwnd);
  }
  if (kind == STOCK_FILE_DMF) {
    gDifferenceDisplay = 0;
    const int loaded = gRotaryLoad.pending ? LoadRotaryDmfStock(path) : LoadDmfStock(path);
    if (loaded) AdoptStockPitch(gStockGrid.pitch);
    return loaded;
  }
  if (kind >= STOCK_FILE_LOADER_1 && kind <= STOCK_FILE_LOADER_3)
    return LoadWithPlugin(hwnd, kind - STOCK_FILE_LOADER_1, path);
  return LoadMesh(hwnd, kind, path);
}

void LoadTail(HWND hwnd, UINT id, int kind) {
  if (gReverse.pending) {
    ReverseStock(gReverse.direction);
    PlayStockSound(SOUND_PRESS);
  }
  const bool pluginKind = kind >= STOCK_FILE_LOADER_1 && kind <= STOCK_FILE_LOADER_3;
  if (!gCommandLineControlPoint && !pluginKind)
    PlaceNewStockControlPoint(std::clamp(gDefineSettings.newControlPointD, 0, 2), gDefineSettings.specifiedPointD);
  gCommandLineControlPoint = 0;
  gStockGrid.markState = 0;
  SaveStockBackup();
  if (kind != STOCK_FILE_DMF && kind != STOCK_FILE_NONE && gDmfDataSettings.stlFilter) FillGridHoles();
  if (kind == STOCK_FILE_DMF && gDmfDataSettings.bottomFilter) ClampHeightsToStockBottom();
  gRecordedPoints.count = 0;
  SelectDefaultWorkOrigin();
  EnableStockMenus(gMainMenu);
  if (!gBatchMode) {
    UpdateViewTransform();
    FitViewScale();
    if (gDmfDataSettings.stlCheck && !gRotaryLoad.pending && !gReverse.pending &&
        EndsWithNoCase(gStockFilePath, ".STL")) {
      DrawStlWireframe(gStockFileKind, gStockFilePath);
    }
    RepaintStockView(hwnd);
    if (id != IDM_LOAD_STOCK_REVERSED) PlayStockSound(SOUND_WORK_SET);
    UpdateMenuChecks(gMainMenu);
  }
}

int RunLoad(HWND hwnd, UINT id) {
  if (id == IDM_LOAD_STOCK_TILTED) gRotaryLoad.pending = 1;
  if (id == IDM_LOAD_STOCK_REVERSED) gReverse.pending = 1;
  int chosen = 0;
  if (!gDroppedFilePending && !gCommandLineStock && !gBatchMode) chosen = ChooseStockFile(hwnd);
  if (gDroppedFilePending && !gStockFilePath.empty() && hwnd) SetForegroundWindow(hwnd);
  if (gCommandLineStock && !gStockFilePath.empty() && !ResolveCommandLineStock(hwnd)) {
    gCommandLineStock = 0;
    EndLoadCommand();
    return 0;
  }
  const int kind = gStockFilePath.empty() ? STOCK_FILE_NONE : StockFileKindFromName(gStockFilePath);
  if (!chosen && !gDroppedFilePending && !gCommandLineStock) {
    EndLoadCommand();
    return 0;
  }
  std::string folder;
  GetDirectoryPart(gStockFilePath, folder);
  if (!gStockFilePath.empty()) gDmfDataSettings.dmfDir = folder;
  gDroppedFilePending = 0;
  gCommandLineStock = 0;
  ShowWaitCursor();
  if (kind != STOCK_FILE_STL_ASCII && kind != STOCK_FILE_NONE) gStockFileKind = kind;
  if (!LoadByKind(hwnd, kind, gStockFilePath)) {
    EndLoadCommand();
    return 0;
  }
  LoadTail(hwnd, id, kind);
  EndLoadCommand();
  return 1;
}

}  // namespace

int StockFileKindFromName(const std::string& name) {
  if (EndsWithNoCase(name, ".DMF")) return STOCK_FILE_DMF;
  for (int slot = 0; slot < PLUGIN_SLOTS; ++slot)
    if (MatchesSuffixList(gLoaderPlugins[slot].module, name, gLoaderPlugins[slot].suffixes))
      return STOCK_FILE_LOADER_1 + slot;
  if (EndsWithNoCase(name, ".DME")) return STOCK_FILE_DME;
  // A name without an extension (a save whose name was typed bare) is told by
  // what the file holds.
  if (HasNoExtension(name)) return StockFileKindFromContent(name);
  return STOCK_FILE_STL_ASCII;
}

void LoadStockCommand(HWND hwnd, UINT id) { RunLoad(hwnd, id); }

int LoadStockFile(const std::string& path) {
  gStockFilePath = path;
  gCommandLineStock = 1;
  return RunLoad(gMainWindow, IDM_LOAD_STOCK);
}

// The stock menu's entry and the commands that edit or paint the stock in place.
#include "shell/commands/stock_commands.h"

#include <algorithm>
#include <initializer_list>
#include <new>
#include <stdexcept>
#include <vector>

#include "definitions/file_helpers.h"
#include "definitions/plugin_tables.h"
#include "definitions/settings.h"
#include "definitions/sounds.h"
#include "definitions/tool_selection.h"
#include "definitions/tool_table.h"
#include "kernel/current_tool.h"
#include "kernel/removed_volume.h"
#include "kernel/stock_grid.h"
#include "nc/run_logs.h"
#include "platform/window/menu.h"
#include "platform/window/message_box.h"
#include "run/program_modes.h"
#include "run/run_positions.h"
#include "shell/commands/print_setup.h"
#include "shell/commands/stock_command_support.h"
#include "shell/dialogs/file_dialog_requests.h"
#include "shell/dialogs/file_dialogs.h"
#include "shell/dialogs/stock_dialogs.h"
#include "shell/main_window.h"
#include "shell/menus.h"
#include "shell/plugins/stock_plugins.h"
#include "shell/startup/command_line_requests.h"
#include "stock/dmf_rotary.h"
#include "stock/model_services.h"
#include "stock/offset_services.h"
#include "stock/reference_model.h"
#include "stock/stock_backup.h"
#include "stock/stock_edits.h"
#include "stock/stock_file_kinds.h"
#include "stock/stock_messages.h"
#include "view/gdi_resources.h"
#include "view/paint_cycle.h"
#include "view/progress.h"
#include "view/view_camera.h"
#include "view/view_repaint.h"

std::string gStockTitle;
int gStockFileKind = 0;
int gStockSaveKind = SAVE_KIND_DMF;
int gStockFileOpened = 0;
int gBasicModelPathFixed = 0;
int gBasicModelDialogPending = 0;
LoaderStartPoint gLoaderStartPoint;
PrintSetupRecord gPrintSetup;

namespace {


bool StockExists() { return gStockGrid.state != STOCK_STATE_NONE && gStockGrid.heights != nullptr; }

void SetDifferenceItem(UINT flags) {
  if (gMainMenu) EnableMenuItem(gMainMenu, IDM_DIFFERENCE_PAINT, flags);
}

// The redraw of a long edit: the working sound first, the closing one after.
void RepaintWithSounds(HWND hwnd, int workSound, int closeSound) {
  PlayStockSound(workSound);
  RepaintStockView(hwnd);
  if (closeSound >= 0) PlayStockSound(closeSound);
}

// Offset codes of the command line: direction, only-paint-part, obscure-on-boundary
// (-1 keeps the switch).
void ApplyOffsetCode(int code) {
  struct Row {
    int code, direction, onlyPaint, obscure;
  };
  static constexpr Row kRows[] = {
      {1, OFFSET_NORMAL, 0, 0},  {2, OFFSET_NORMAL, 1, 0},  {3, OFFSET_NORMAL, 1, 1},   {11, OFFSET_Z_AXIS, 0, -1},
      {12, OFFSET_Z_AXIS, 1, -1}, {21, OFFSET_HORIZON, 0, 0}, {22, OFFSET_HORIZON, 1, 0}, {23, OFFSET_HORIZON, 1, 1},
  };
  for (const Row& row : kRows) {
    if (row.code != code) continue;
    gOffsetMode.direction = row.direction;
    gOffsetMode.onlyPaintPart = row.onlyPaint;
    if (row.obscure >= 0) gOffsetMode.obscureOnBoundary = row.obscure;
    return;
  }
}

// The heights a shift of every node by dz would give, and the values beside
// them, within the range of the grid's floats; else the range message.
bool HeightsStayInRange(HWND hwnd, StockRangeSubject subject, double dz, std::initializer_list<double> values) {
  double lowest = 0.0, highest = 0.0;
  StockHeightRange(&lowest, &highest);
  for (double v : values)
    if (!CheckStockRange(hwnd, subject, {v})) return false;
  return CheckStockRange(hwnd, subject, {dz, lowest + dz, highest + dz}) != 0;
}

// A move that would take the stock beyond that range is refused, as the
// two-point definition refuses such a box.
bool MoveStaysInRange(HWND hwnd) {
  const StockPlace p = PlaceAfterMove();
  return HeightsStayInRange(hwnd, gMove.mode == MOVE_POSITION ? RANGE_OF_POSITION : RANGE_OF_SHIFT, p.heightShift,
                            {p.originX, p.originY, p.maxX, p.maxY, p.bottomZ, p.topZ});
}

// The offset by value: along Z, or along the normals, no height goes farther
// than value from where it was; the horizontal offset of a cut stock only moves
// its walls between the heights it has.
bool OffsetStaysInRange(HWND hwnd, double value, bool horizontal) {
  if (horizontal) return CheckStockRange(hwnd, RANGE_OF_OFFSET, {value}) != 0;
  return HeightsStayInRange(hwnd, RANGE_OF_OFFSET, value, {});
}

// The one-command marks of the stock commands, cleared at every way out.
void ClearStockCommandMarks() {
  gMergeModel.pending = 0;
  gRotaryLoad.pending = 0;
  gReverse.pending = 0;
  gBasicModelDialogPending = 0;
  gDroppedFilePending = 0;
}

int DispatchStockCommand(HWND hwnd, UINT id, int value) {
  switch (id) {
    case IDM_LOAD_STOCK: case IDM_LOAD_STOCK_TILTED: case IDM_LOAD_STOCK_REVERSED: LoadStockCommand(hwnd, id); break;
    case IDM_DEFINE_STOCK_TWO_POINTS: DefineStockByPointsCommand(hwnd); break;
    case IDM_DEFINE_STOCK_FROM_ORIGIN: DefineStockAboutOriginCommand(hwnd); break;
    case IDM_SAVE_STOCK: SaveStockCommand(hwnd, value); break;
    case IDM_MERGE_STOCK: MergeStockCommand(hwnd, value); break;
    case IDM_ROTATE_STOCK: RotateMirrorStockCommand(hwnd, value); break;
    case IDM_MOVE_STOCK: MoveStockCommand(hwnd, value); break;
    case IDM_OFFSET_STOCK: OffsetStockCommand(hwnd, value); break;
    case IDM_XYZ_CUT: XyzCutStockCommand(hwnd); break;
    case IDM_THIN_STOCK: ThinStockCommand(hwnd); break;
    case IDM_PAINT_ALL: PaintAllCommand(hwnd, 1); break;
    case IDM_PEEL_PAINT: PaintAllCommand(hwnd, 0); break;
    case IDM_PEEL_PEN: ClearPenColorCommand(hwnd, value); break;
    case IDM_EMPHASIS: EmphasisCommand(hwnd, value); break;
    case IDM_REMOVED_VOLUME: RemovedVolumeCommand(hwnd); break;
    case IDM_BASIC_MODEL: BasicModelCommand(hwnd); break;
    case IDM_DIFFERENCE_PAINT: DifferencePaintCommand(hwnd); break;
    case IDM_SAVE_IMAGE: ImageSaveCommand(hwnd); break;
    case IDM_PRINT: PrintStockCommand(hwnd); break;
    default:
      if (id < IDM_MODIFIER_PLUGIN_1 || id >= IDM_MODIFIER_PLUGIN_1 + PLUGIN_SLOTS) return 0;
      ModifierPluginCommand(hwnd, static_cast<int>(id - IDM_MODIFIER_PLUGIN_1));
      break;
  }
  return 1;
}

// A model the command line's edit needs did not load: the edit is not made.
// One that is not there is said as a missing stock is (a refused one its
// reader has named).
void ReportModelNotLoaded(HWND hwnd, const std::string& path) {
  NoteUnattendedFailure();
  if (!OpenFileStream(path, "rb")) ReportMissingStock(hwnd, path);
}

// The basic model from its remembered path; 1 when one is held afterwards.
int LoadRememberedBasicModel(HWND hwnd) {
  if (!gBasicModelPath.empty() && LoadReferenceModel(hwnd, gBasicModelPath, gBasicModel.heights)) {
    SetDifferenceItem(MF_ENABLED);
    return 1;
  }
  return gBasicModel.heights != nullptr;
}

}  // namespace

int HandleStockCommand(HWND hwnd, UINT id, LPARAM lParam) {
  // Memory the standard library cannot get ends the command, not the program.
  try {
    return DispatchStockCommand(hwnd, id, static_cast<int>(lParam));
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  CloseProgressWindow();
  ClearStockCommandMarks();
  SetModeCursor();
  ReportStockMemoryShortage();
  return 1;
}

void MergeStockCommand(HWND hwnd, int commandLineMode) {
  gMergeModel.pending = 1;
  if (commandLineMode != 0) {
    if (LoadReferenceModel(hwnd, gMergeFilePath, gMergeModel.heights)) {
      SaveStockBackup();
      MergeModelIntoStock(commandLineMode);
      FreeMergeModel();
    } else {
      ReportModelNotLoaded(hwnd, gMergeFilePath);
    }
  } else if (!gBatchMode) {
    // The dialog hands the chosen file's folder back as the new DMF folder.
    std::string& folder = gDmfDataSettings.dmfDir;
    std::string path = gMergeFilePath;
    if (ShowOpenDefinitionDialog(hwnd, OPEN_KIND_STOCK, folder, path) == 1 &&
        AskStockDialog(hwnd, IDD_MERGE_STOCK) == 1) {
      gMergeFilePath = path;
      if (LoadReferenceModel(hwnd, path, gMergeModel.heights)) {
        SaveStockBackup();
        MergeModelIntoStock(gMergeModel.mode);
        FreeMergeModel();
        RepaintStockView(hwnd);
      }
    }
  }
  gMergeModel.pending = 0;
}

void RotateMirrorStockCommand(HWND hwnd, int commandLineMode) {
  if (!StockExists()) return;
  const int interactive = commandLineMode == 0;
  if (interactive) {
    if (AskStockDialog(hwnd, IDD_ROTATE_MIRROR) != 1) return;
    ShowWaitCursor();
  } else {
    gRotateMirrorMode = commandLineMode;
  }
  DropBasicModel(interactive);
  SaveStockBackup();
  if (!RotateMirrorStock()) {
    ReportStockMemoryShortage();
    return;
  }
  StockGrid& g = gStockGrid;
  if (gRotateMirrorMode == ROTATE_90 || gRotateMirrorMode == ROTATE_MINUS_90) {
    std::swap(g.nx, g.ny);
    g.maxI = g.nx - 1;
    g.maxJ = g.ny - 1;
    g.maxX = g.originX + g.maxI * g.pitch;
    g.maxY = g.originY + g.maxJ * g.pitch;
    WorkBox()[3] = g.maxX;
    WorkBox()[4] = g.maxY;
    // The per-axis buffers (wall outlines, row buffer) follow the new shape in
    // both forms: a later view of the turned grid must not overrun them.
    gDifferenceDisplay = 0;
    if (!AllocStockGrid(0)) {
      ReportStockMemoryShortage();
      ClearStockView(hwnd);
      return;
    }
    if (interactive) {
      UpdateViewTransform();
      FitViewScale();
    }
  }
  if (interactive) {
    CenterViewOnStock();
    RepaintStockView(hwnd);
  }
}

void MoveStockCommand(HWND hwnd, int commandLineMode) {
  if (!StockExists()) return;
  if (commandLineMode != 0) {
    gMove.mode = commandLineMode;
    if (!MoveStaysInRange(hwnd)) return;
    DropBasicModel(0);
    SaveStockBackup();
    MoveStock();
    return;
  }
  const MoveSettings before = gMove;
  if (AskStockDialog(hwnd, IDD_MOVE_STOCK) != 1) return;
  if (!MoveStaysInRange(hwnd)) {
    // The dialog shows the values of the last move again, not the refused ones.
    std::copy(before.shift, before.shift + 3, gMove.shift);
    std::copy(before.position, before.position + 3, gMove.position);
    return;
  }
  ShowWaitCursor();
  DropBasicModel(1);
  SaveStockBackup();
  MoveStock();
  // The backup then holds the moved stock.
  SaveStockBackup();
  RepaintStockView(hwnd);
}

void OffsetStockCommand(HWND hwnd, int commandLineCode) {
  if (!StockExists()) return;
  const float before = gDefineSettings.offsetValue;
  if (commandLineCode == 0) {
    if (AskStockDialog(hwnd, IDD_OFFSET_STOCK) != 1) return;
  } else {
    ApplyOffsetCode(commandLineCode);
  }
  const double value = gDefineSettings.offsetValue;
  if (value == 0.0) return;
  const bool cut = gStockGrid.state == STOCK_STATE_CUT;
  if (!cut && gOffsetMode.direction == OFFSET_HORIZON) return;
  if (!OffsetStaysInRange(hwnd, value, cut && gOffsetMode.direction == OFFSET_HORIZON)) {
    gDefineSettings.offsetValue = before;  // the setting keeps a value it can use
    return;
  }
  ShowWaitCursor();
  SaveStockBackup();
  if (!cut || gOffsetMode.direction == OFFSET_Z_AXIS) {
    if (gOffsetMode.onlyPaintPart)
      ShiftPaintedCellsZ();
    else
      ShiftStockZ();
  } else {
    if (gDefineSettings.progressBar)
      StartProgress(hwnd, PROGRESS_KIND_COUNT, static_cast<std::uint32_t>(gStockGrid.nodeCount), "", "オフセット中",
                    "Offset");
    if (!gOffsetMode.onlyPaintPart)
      OffsetStockSurface(value);
    else if (gOffsetMode.obscureOnBoundary)
      OffsetPaintedCellsOutward(value);
    else
      OffsetPaintedCellsWithin(value);
    CloseProgressWindow();
  }
  CenterViewOnStock();
  RepaintWithSounds(hwnd, value > 0.0 ? SOUND_WELDING : SOUND_GRINDING,
                    value > 0.0 ? SOUND_WELDER_DOWN : SOUND_GRINDER_OFF);
}

void XyzCutStockCommand(HWND hwnd) {
  if (!StockExists()) return;
  if (AskStockDialog(hwnd, IDD_XYZ_CUT) != 1) return;
  const double* limits = gXyCutLimits;
  if (!CheckStockRange(hwnd, RANGE_OF_CUT, {gZCut.cutZ, gZCut.minZ, limits[0], limits[1], limits[2], limits[3]})) return;
  const StockGrid& g = gStockGrid;
  if (limits[0] > g.originX || limits[1] > g.originY || limits[2] < g.maxX || limits[3] < g.maxY) {
    ShowWaitCursor();
    SaveStockBackup();
    CropStockXY(limits[0], limits[1], limits[2], limits[3]);
    ComputeDisplayStep(1);
  } else if (gZCut.cutZ < g.topZ || (gZCut.cutPartToBottom && gZCut.cutZ == static_cast<float>(g.topZ)) ||
             gZCut.minZ != static_cast<float>(g.baseZ)) {
    ShowWaitCursor();
    SaveStockBackup();
    CutStockZRange();
  } else {
    return;
  }
  RepaintWithSounds(hwnd, SOUND_GRINDING, SOUND_GRINDER_OFF);
}

void ThinStockCommand(HWND hwnd) {
  if (!StockExists() || AskStockDialog(hwnd, IDD_THIN_STOCK) != 1) return;
  // The kept nodes stand a new pitch of k old ones apart: the last one at most
  // k old pitches beyond the old edge.
  const StockGrid& g = gStockGrid;
  const double reach = static_cast<double>(gDefineSettings.thinCount) * g.pitch;
  if (!CheckStockRange(hwnd, RANGE_OF_THINNING, {reach, g.maxX + reach, g.maxY + reach})) return;
  SaveStockBackup();
  ThinStockGrid();
  RefreshResizedStock();
  RepaintStockView(hwnd);
}

void PaintAllCommand(HWND hwnd, int paint) {
  if (!StockExists()) return;
  StockGrid& g = gStockGrid;
  g.markState = paint ? 1 : 0;
  ShowWaitCursor();
  for (int k = 0; k < g.nodeCount; ++k)
    g.paint[k] = paint ? static_cast<uint8_t>(g.paint[k] | PAINT_PENKI) : static_cast<uint8_t>(g.paint[k] & ~PAINT_PENKI);
  if (gBatchMode) return;
  gRedraw.renderPending = 1;
  if (paint) {
    RepaintWithSounds(hwnd, SOUND_BRUSH, SOUND_PAINT_CAN_DOWN);
  } else {
    PlayStockSound(SOUND_SPATULA_START);
    RepaintWithSounds(hwnd, SOUND_SPATULA, SOUND_SPATULA_DOWN);
  }
}

void ClearPenColorCommand(HWND hwnd, int commandLinePen) {
  if (!StockExists()) return;
  int pen = commandLinePen;
  if (!gBatchMode) {
    if (AskStockDialog(hwnd, IDD_CLEAR_PEN_COLOR) != 1) return;
    pen = gClearPenPick;
    ShowWaitCursor();
  }
  StockGrid& g = gStockGrid;
  for (int k = 0; k < g.nodeCount; ++k) {
    uint8_t& b = g.paint[k];
    if (pen == PEN_ALL || ((b & 0x0F) >> 1) == pen) b = static_cast<uint8_t>(b & ~PAINT_PEN_MASK);
  }
  if (!gBatchMode) RepaintStockView(hwnd);
}

void EmphasisCommand(HWND hwnd, int commandLinePen) {
  if (!StockExists()) return;
  if (gBatchMode) {
    gEmphasis.pen = commandLinePen;
  } else {
    if (AskStockDialog(hwnd, IDD_EMPHASIS_COLOR) != 1) return;
    ShowWaitCursor();
  }
  SaveStockBackup();
  GrowPaintByRadius(gEmphasis.pen, gEmphasis.width);
  if (!gBatchMode) RepaintStockView(hwnd);
}

void RemovedVolumeCommand(HWND hwnd) {
  if (!StockExists()) return;
  ComputeRemovedVolume();
  AskStockDialog(hwnd, IDD_REMOVED_VOLUME);
}

void BasicModelCommand(HWND hwnd) {
  gBasicModelDialogPending = 1;
  int ok = gDroppedFilePending;
  if (!ok && !gBatchMode) {
    // The dialog hands the chosen file's folder back as the new DMF folder.
    std::string& folder = gDmfDataSettings.dmfDir;
    std::string path = gBasicModelPath;
    ok = ShowOpenDefinitionDialog(hwnd, OPEN_KIND_BASIC_MODEL, folder, path) == 1;
    if (ok) gBasicModelPath = path;
  }
  gBasicModelDialogPending = 0;
  gDroppedFilePending = 0;
  if (!ok) return;
  gBasicModelPathFixed = 0;
  gDmfDataSettings.basicModelGiven = 0;
  ShowWaitCursor();
  if (!gBasicModelPath.empty()) {
    if (!LoadReferenceModel(hwnd, gBasicModelPath, gBasicModel.heights)) return;
    SetDifferenceItem(MF_ENABLED);
  }
  if (gDefineSettings.differenceMode && gDifferenceDisplay > 0) RepaintViewOnly(hwnd);
}

void DifferencePaintCommand(HWND hwnd) {
  if (!StockExists()) return;
  // The command line's request (-XD) replaces the dialog: the replay sends the
  // command with lParam 0, as the menu does, and leaves the request set.
  if (!gBatchEdit.difference && AskStockDialog(hwnd, IDD_DIFFERENCE_PAINT) != 1) return;
  if (!gBasicModel.heights) {
    if (gBasicModelPath.empty()) {
      // The command line's paint has nothing to compare with: the stock it
      // would save is the one it loaded.
      if (gBatchEdit.difference) {
        NoteUnattendedFailure();
        StockBox(hwnd, "There is no basic model (-K): the difference is not painted.",
                 "基本モデル(-K)がありません。差分は塗りません。", "Basic Model", MB_OK | MB_ICONEXCLAMATION);
      }
      return;
    }
    if (!LoadReferenceModel(hwnd, gBasicModelPath, gBasicModel.heights)) {
      if (gBatchEdit.difference) ReportModelNotLoaded(hwnd, gBasicModelPath);
      return;
    }
  }
  ShowWaitCursor();
  SaveStockBackup();
  const int progress = gDefineSettings.progressBar && gDefineSettings.differenceDirection == 1;
  if (progress)
    StartProgress(hwnd, PROGRESS_KIND_COUNT, static_cast<std::uint32_t>(gStockGrid.nodeCount), "", "差分計算中",
                  "Checking of Difference");
  std::vector<int> marks(static_cast<std::size_t>(gStockGrid.nodeCount), 0);
  MarkCellsBeyondBasicModel(gCanvas.backDc, marks.data());
  if (progress) CloseProgressWindow();
  if (gDefineSettings.differenceOffset > 0.0)
    GrowMarkedCellsByRadius(gDefineSettings.differencePen == 0 ? PEN_PENKI : gDefineSettings.differencePen,
                            gDefineSettings.differenceOffset, marks.data());
  SetModeCursor();
  RepaintViewOnly(hwnd);
}

void ModifierPluginCommand(HWND hwnd, int slot) {
  if (!StockExists() || slot < 0 || slot >= PLUGIN_SLOTS || !gModifierPlugins[slot].module) return;
  ModifierPlugin& p = gModifierPlugins[slot];
  gPluginResult = 1;
  if (p.parameter) p.parameter(&gPluginResult);
  if (gPluginResult == 0) return;
  bool modify = true;
  if (p.getBasicModel) {
    LoadRememberedBasicModel(hwnd);
    p.getBasicModel(gBasicModel.heights);
    modify = gBasicModel.heights != nullptr;
  }
  ShowWaitCursor();
  SaveStockBackup();
  StockGrid& g = gStockGrid;
  if (modify && p.modWork) {
    double max[3] = {g.maxX, g.maxY, g.topZ};
    double origin[3] = {g.originX, g.originY, g.bottomZ};
    double pitch = g.pitch;
    int nx = g.nx, ny = g.ny;
    const long long capacity = g.nodeCount;
    p.modWork(max, origin, &pitch, &nx, &ny, g.heights, g.paint, g.cutLineNumbers, &gPluginResult);
    // A module may reshape the grid within its arrays, never grow it past them.
    if (nx >= 2 && ny >= 2 && static_cast<long long>(nx) * ny <= capacity && pitch > 0.0) {
      const bool reshaped = nx != g.nx || ny != g.ny;
      g.nx = nx;
      g.ny = ny;
      g.pitch = pitch;
      g.originX = origin[0];
      g.originY = origin[1];
      g.bottomZ = origin[2];
      g.maxX = max[0];
      g.maxY = max[1];
      // The per-axis buffers (coordinates, wall outlines) must fit a longer side;
      // the height and paint layers are kept as the module left them.
      if (reshaped && !AllocStockGrid(0)) {
        ReportStockMemoryShortage();
        ClearStockView(hwnd);
        return;
      }
      g.baseZ = g.bottomZ;
    }
  } else if (!modify) {
    StockBox(hwnd, "Please select!", "Please select!", "Basic Model", MB_OK | MB_ICONEXCLAMATION);
  }
  RefreshResizedStock();
  RepaintStockView(hwnd);
}

void RefreshResizedStock() {
  StockGrid& g = gStockGrid;
  g.maxI = g.nx - 1;
  g.maxJ = g.ny - 1;
  g.nodeCount = g.nx * g.ny;
  for (int k = 0; k < std::max(g.nx, g.ny); ++k) g.coords[k] = k * g.pitch;
  AdoptStockPitch(g.pitch);
  g.cellArea = g.pitch * g.pitch;
  SelectTool(gCurrentToolNo, 1, g.pitch);
  ComputeDisplayStep(1);
  SetVisibleDrawRange();
  g.state = gGridLayerSwitches.shareMode ? STOCK_STATE_CUT : STOCK_STATE_BLOCK;
  const double top = HighestStockHeight(-999999.9);
  g.topZ = top;
  for (int k = 0; k < g.nodeCount && g.state != STOCK_STATE_CUT; ++k)
    if (g.heights[k] != static_cast<float>(top) || g.paint[k] != 0) g.state = STOCK_STATE_CUT;
}

void ResetStockCommandGlobals() {
  gStockTitle.clear();
  gStockFileKind = 0;
  gStockSaveKind = SAVE_KIND_DMF;
  gStockFileOpened = 0;
  gBasicModelPathFixed = 0;
  gBasicModelDialogPending = 0;
  gLoaderStartPoint = LoaderStartPoint{};
  gSavedControlPoint = {};
  gPluginResult = 0;
  gDifferenceDisplay = 0;
  ReleasePrintSetup();
  ResetFileDialogGlobals();
  ResetFileDialogRequests();
  ResetStockDialogGlobals();
  ResetStockPluginTables();
  ResetModelServiceGlobals();
  ResetOffsetServiceGlobals();
}

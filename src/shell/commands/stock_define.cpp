// Stocks defined by two corner points or about the work origin.
#include <algorithm>
#include <climits>
#include <cmath>

#include "definitions/offset_memory.h"
#include "definitions/settings.h"
#include "definitions/sounds.h"
#include "definitions/tool_selection.h"
#include "definitions/tool_table.h"
#include "kernel/current_tool.h"
#include "kernel/stock_grid.h"
#include "nc/nc_state.h"
#include "platform/os/profile_file.h"
#include "platform/window/message_box.h"
#include "run/program_modes.h"
#include "run/run_positions.h"
#include "shell/command_dispatcher.h"
#include "shell/commands/stock_command_support.h"
#include "shell/commands/stock_commands.h"
#include "shell/dialogs/stock_dialogs.h"
#include "shell/main_window.h"
#include "shell/menus.h"
#include "shell/startup/command_line_requests.h"
#include "stock/stl_import.h"
#include "stock/stock_backup.h"
#include "stock/stock_messages.h"
#include "view/recorded_points.h"
#include "view/view_camera.h"
#include "view/view_repaint.h"

namespace {

const char* const kControlPointWords[] = {"BOX-TOP", "CURRENT", "SPECIFY"};

}  // namespace

int CheckBoxOrder(const double* box) {
  static const char* const kEnglish[] = {"The maximum and the minimum of X value are reversed.",
                                         "The maximum and the minimum of Y value are reversed.",
                                         "The maximum and the minimum of Z value are reversed."};
  static const char* const kJapanese[] = {"X値の最大最小が逆転しています", "Y値の最大最小が逆転しています",
                                          "Z値の最大最小が逆転しています"};
  for (int axis = 0; axis < 3; ++axis) {
    // Written as a negation so that a value that is no number is refused too.
    if (!(box[axis + 3] > box[axis])) {
      StockBox(gMainWindow, kEnglish[axis], kJapanese[axis], "VESKAL2000", MB_OK | MB_ICONEXCLAMATION);
      return 0;
    }
  }
  return 1;
}

namespace {

// The pitch for the new box, its cell area and the tool on it; 0 (a message
// given, the stock untouched) when the pitch cannot make a grid.
int ChoosePitchForNewStock() {
  if (ChooseAutoStockPitch()) return 1;
  StockBox(gMainWindow, "The pitch is 0.0 or less.", "ピッチが0.0以下になっています。",
           gLanguageEnglish ? "Warning" : "警告", MB_OK | MB_ICONEXCLAMATION);
  return 0;
}

// Sizes and allocates the grid for a box whose XY extent is (x1, y1) + lengths;
// on failure the memory message, and the pitch of a stock that is kept put back.
int AllocateNewStock(HWND hwnd, double x1, double y1, double bottom, double top, double lengthX,
                     double lengthY, double oldPitch) {
  StockGrid& g = gStockGrid;
  if (!CheckStockRange(hwnd, RANGE_OF_BOX, {x1, y1, bottom, top, x1 + lengthX, y1 + lengthY})) {
    g.pitch = oldPitch;
    return 0;
  }
  const double pitch = g.pitch;
  const long long nx = StockNodeCount(lengthX, pitch);
  const long long ny = StockNodeCount(lengthY, pitch);
  if (nx < 0 || ny < 0 || nx * ny > INT_MAX) {
    // Too large for any grid: the stock there is stays as it was.
    g.pitch = oldPitch;
    ReportStockMemoryShortage();
    return 0;
  }
  g.cellArea = pitch * pitch;
  SelectTool(gCurrentToolNo, 0, pitch);
  g.nx = static_cast<int>(nx);
  g.ny = static_cast<int>(ny);
  g.maxI = g.nx - 1;
  g.maxJ = g.ny - 1;
  g.nodeCount = g.nx * g.ny;
  g.originX = x1;
  g.originY = y1;
  g.bottomZ = bottom;
  g.maxX = x1 + g.maxI * pitch;
  g.maxY = y1 + g.maxJ * pitch;
  g.topZ = top;
  gDifferenceDisplay = 0;
  if (!AllocStockGrid(1)) {
    ReportStockMemoryShortage();
    RedrawWorkTitleCell(hwnd);
    ClearStockView(hwnd);
    return 0;
  }
  return 1;
}

// The common end of both definitions.
void FinishDefinedStock(HWND hwnd, int selectWorkOrigin) {
  FinishNewGrid();
  EnableStockMenus(gMainMenu);
  SaveStockBackup();
  const int mode = std::clamp(gDefineSettings.newControlPoint, 0, 2);
  if (!gIniPath.empty() && !gBatchMode)
    WritePrivateProfileString("Define", "NEW CONTROL POINT", kControlPointWords[mode], gIniPath);
  PlaceNewStockControlPoint(mode, gDefineSettings.specifiedPoint);
  gStockFilePath.clear();
  gSavedControlPoint = gControlPoint;
  if (selectWorkOrigin) SelectDefaultWorkOrigin();
  UpdateViewTransform();
  FitViewScale();
  RepaintStockView(hwnd);
  PlayStockSound(SOUND_WORK_SET);
}

int AllocateFromWorkBox(HWND hwnd) {
  double* box = WorkBox();
  const double oldPitch = gStockGrid.pitch;
  if (!ChoosePitchForNewStock()) return 0;
  if (!AllocateNewStock(hwnd, box[0], box[1], box[2], box[5], box[3] - box[0], box[4] - box[1], oldPitch))
    return 0;
  box[3] = gStockGrid.maxX;
  box[4] = gStockGrid.maxY;
  return 1;
}

// gWorkBox as the new stock; the box has been checked.
int DefineStockFromWorkBox(HWND hwnd) {
  ShowWaitCursor();
  if (!AllocateFromWorkBox(hwnd)) return 0;
  FinishDefinedStock(hwnd, 1);
  UpdateMenuChecks(gMainMenu);
  return 1;
}

}  // namespace

void FinishNewGrid() {
  gRecordedPoints.count = 0;
  gStockGrid.markState = 0;
  gStockGrid.state = STOCK_STATE_NONE;
  FinishStockDefinition();
  ClearBlockNumbers();
  ClearAttributeLayers();
}

int BuildStockFromWorkBox(HWND hwnd) {
  if (!AllocateFromWorkBox(hwnd)) return 0;
  FinishNewGrid();
  return 1;
}

long long StockNodeCount(double length, double pitch) {
  if (!std::isfinite(pitch) || !(pitch > 0.0) || !std::isfinite(length)) return -1;
  const double n = std::trunc(length / pitch + 1.5);
  if (!(n <= static_cast<double>(INT_MAX))) return -1;
  return std::max(2LL, static_cast<long long>(n));
}

int DefineStockBox(double x1, double y1, double z1, double x2, double y2, double z2) {
  double* box = WorkBox();
  const double given[6] = {x1, y1, z1, x2, y2, z2};
  if (!CheckBoxOrder(given)) return 0;
  std::copy(given, given + 6, box);
  return DefineStockFromWorkBox(gMainWindow);
}

void DefineStockByPointsCommand(HWND hwnd) {
  if (AskStockDialog(hwnd, IDD_DEFINE_TWO_POINTS) == 1 && CheckBoxOrder(WorkBox())) DefineStockFromWorkBox(hwnd);
  RedrawWorkTitleCell(hwnd);
}

int DefineStockAboutOrigin() {
  const OriginBox& s = gOriginBox;
  // Negative sizes or margins would turn the box inside out: the box's own
  // extents (the Z one from the bottom to the top as placed below) must be
  // positive, with the messages of the two-point definition.
  const double lengthX = s.size[0] + s.marginMin[0] + s.marginMax[0];
  const double lengthY = s.size[1] + s.marginMin[1] + s.marginMax[1];
  const double height = s.size[2] + s.marginMax[2];
  const double extents[6] = {0.0, 0.0, 0.0, lengthX, lengthY, height};
  if (!CheckBoxOrder(extents)) return 0;
  HWND hwnd = gMainWindow;
  ShowWaitCursor();
  double origin[3];
  const int index = gNcModal.workOffsetIndex;
  for (int axis = 0; axis < 3; ++axis) {
    const int anchor = s.anchor[axis];
    origin[axis] = anchor < 0 ? 0.0 : anchor == 0 ? -s.size[axis] / 2.0 : -s.size[axis];
    origin[axis] += gWorkOffsets.entries[0][axis];
    if (index > 0 && index < WORK_OFFSET_COUNT) origin[axis] += gWorkOffsets.entries[index][axis];
    origin[axis] -= s.marginMin[axis];
  }
  // The automatic pitch is chosen for this box, not for the last one.
  double* box = WorkBox();
  const double tentative[6] = {origin[0], origin[1], origin[2], origin[0] + lengthX, origin[1] + lengthY,
                               origin[2] + height};
  std::copy(tentative, tentative + 6, box);
  const double oldPitch = gStockGrid.pitch;
  if (!ChoosePitchForNewStock()) return 0;
  if (!AllocateNewStock(hwnd, origin[0], origin[1], origin[2], origin[2] + height, lengthX, lengthY, oldPitch))
    return 0;
  const StockGrid& g = gStockGrid;
  const double newBox[6] = {g.originX, g.originY, g.bottomZ, g.maxX, g.maxY, g.topZ};
  std::copy(newBox, newBox + 6, box);
  FinishDefinedStock(hwnd, 0);
  return 1;
}

void DefineStockAboutOriginCommand(HWND hwnd) {
  if (AskStockDialog(hwnd, IDD_DEFINE_ORIGIN_POINT) == 1) DefineStockAboutOrigin();
}

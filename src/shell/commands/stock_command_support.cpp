/*
 * Lets the stock commands run the same way with or without a user present, and keeps shared
 * settings in step with the grid. UnattendedWork decides whether a message becomes a box or a log
 * line, while the cursor, the cell repaint and the dialog wrapper look at gBatchMode alone. No
 * state is held here: the functions work on globals such as gStockGrid, gControlPoint and
 * gDefineSettings. The control point is placed from the grid's origin and top, so those must be
 * set first.
 */
#include "shell/commands/stock_command_support.h"

#include <cctype>
#include <cfloat>
#include <cmath>

#include "definitions/info_panel_layout.h"
#include "definitions/settings.h"
#include "definitions/sounds.h"
#include "kernel/stock_grid.h"
#include "nc/run_logs.h"
#include "platform/canvas/drawing.h"
#include "platform/canvas/status_text.h"
#include "platform/window/cursor.h"
#include "platform/window/menu.h"
#include "platform/window/message_box.h"
#include "platform/window/window.h"
#include "run/program_modes.h"
#include "run/run_positions.h"
#include "shell/commands/stock_commands.h"
#include "shell/dialogs/stock_dialogs.h"
#include "shell/main_window.h"
#include "shell/startup/command_line_requests.h"
#include "view/view_repaint.h"
#include "view/gdi_resources.h"
#include "view/paint_cycle.h"
#include "view/view_camera.h"

void RedrawWorkTitleCell(HWND hwnd) {
  // GetDC with a null window would return the screen's DC and the cell would be painted on the
  // desktop.
  if (gBatchMode || !hwnd) return;
  HDC dc = GetDC(hwnd);
  if (!dc) return;
  const PanelRect& cell = gInfoPanel.workLabel[0];
  const RECT rect{cell.left, cell.top, cell.right, cell.bottom};
  // The leading tab centres the text in the cell.
  DrawStatusText(dc, &rect, gLanguageEnglish ? "\tWork\t" : "\t被切削材\t", SBT_POPOUT);
  ReleaseDC(hwnd, dc);
}

void ShowWaitCursor() {
  if (gBatchMode) return;
  SetCursor(LoadCursor(nullptr, IDC_WAIT));
}

int StockBox(HWND hwnd, const std::string& english, const std::string& japanese,
             const std::string& caption, UINT type) {
  const std::string& text = gLanguageEnglish ? english : japanese;
  if (!UnattendedWork()) return MessageBox(hwnd, text, caption, type | MB_TOPMOST);
  // Nobody is there to answer: the message goes to the log and the answer is
  // the one that changes nothing.
  return LogMessageInsteadOfBox(text, caption, type);
}

void ReportMissingStock(HWND hwnd, const std::string& path) {
  if (UnattendedWork()) {
    LogStampedFailure(path + (gLanguageEnglish ? " - The Work data does not exist.\n" : " - 被切削材データが存在しません\n"));
    return;
  }
  MessageBox(hwnd, path, gLanguageEnglish ? "The Work data does not exist." : "被切削材データが存在しません",
             MB_OK | MB_ICONEXCLAMATION | MB_TOPMOST);
}

int CheckStockRange(HWND hwnd, StockRangeSubject subject, std::initializer_list<double> values) {
  // The unit is written out (and in Japanese as one sign): in the dialogs' font
  // at its normal size "mm" is a dark smudge.
  static const struct {
    // The rows are indexed by StockRangeSubject, so their order must match that enum.
    const char* english;
    const char* japanese;
  } kSubjects[] = {
      {"The box reaches", "ボックスが"},
      {"The offset value reaches", "オフセット量が"},
      {"The shift reaches", "移動量が"},
      {"The new position reaches", "移動先が"},
      {"The cut reaches", "カットの値が"},
      {"The thinning reaches", "間引き後のピッチが"},
  };
  for (double v : values) {
    // Written as "within the range, go on" so that a NaN, for which every comparison is false,
    // falls through to the refusal.
    if (std::fabs(v) <= FLT_MAX) continue;
    // Unattended, the edit or stock asked for is not made: the work failed.
    if (UnattendedWork()) NoteUnattendedFailure();
    StockBox(hwnd, std::string(kSubjects[subject].english) + " beyond the range of the stock (3.4e38 millimetres).",
             std::string(kSubjects[subject].japanese) + "ストックの範囲(3.4e38 ㎜)を超えています。",
             gLanguageEnglish ? "Warning" : "警告", MB_OK | MB_ICONEXCLAMATION);
    return 0;
  }
  return 1;
}

void PlaceNewStockControlPoint(int mode, const double specified[3]) {
  const StockGrid& g = gStockGrid;
  switch (mode) {
    case NEW_CP_CURRENT:
      // X and Y stay, and Z is only ever raised: with the top at 50, a Z of 20 becomes 50 and a Z
      // of 80 stays.
      if (gControlPoint[2] < g.topZ) gControlPoint[2] = g.topZ;
      break;
    case NEW_CP_SPECIFY:
      for (int k = 0; k < 3; ++k) gControlPoint[k] = specified[k];
      break;
    default:
      gControlPoint = {g.originX, g.originY, g.topZ};
      break;
  }
}

void AdoptStockPitch(double pitch) {
  gDefineSettings.newStockPitch = pitch;
  // With a pitch of 0.5 and a factor of 2, the moving pitch becomes 1.0; without the automatic
  // setting it keeps its value.
  if (gDefineSettings.autoMovingPitch) gDefineSettings.movingPitch = pitch * gDefineSettings.movingPitchFactor;
}

int UnattendedWork() {
  return gBatchMode || gRunLogMode || gCommandLineRun >= 5 || gBatchEdit.offsetCode != 0 ||
         gBatchEdit.paintMode != 0 || gBatchEdit.penClear != 0;
}

intptr_t AskStockDialog(HWND hwnd, int id) { return gBatchMode ? 0 : RunStockDialog(hwnd, id); }

void DropBasicModel(int greyItem) {
  // The path goes along with the heights because the difference paint and the modifier plug-ins
  // reload the model from any path still remembered.
  gBasicModelPath.clear();
  FreeBasicModelGrid();
  if (greyItem && gMainMenu) EnableMenuItem(gMainMenu, IDM_DIFFERENCE_PAINT, MF_GRAYED);
}

bool EndsWithNoCase(const std::string& name, const char* suffix) {
  const std::size_t n = std::char_traits<char>::length(suffix);
  if (name.size() < n) return false;
  for (std::size_t k = 0; k < n; ++k)
    if (std::toupper(static_cast<unsigned char>(name[name.size() - n + k])) != suffix[k]) return false;
  return true;
}

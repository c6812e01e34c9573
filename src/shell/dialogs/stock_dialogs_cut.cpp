// Dialogs 216 (XYZ cut) and 274 (thinning).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "definitions/settings.h"
#include "kernel/stock_grid.h"
#include "platform/window/message_box.h"
#include "platform/window/timers.h"
#include "resources/stock_dialogs.h"
#include "shell/dialogs/number_fields.h"
#include "shell/dialogs/settings_dialogs.h"
#include "shell/dialogs/stock_dialogs.h"
#include "shell/dialogs/stock_dialogs_internal.h"
#include "stock/stock_edits.h"

namespace {
// x min, y min, x max, y max while dialog 216 is open.
double gLimitWorking[4] = {};
// Same order as the limits. A limit that is switched off holds the stock's own edge and so cuts
// nothing away.
int gLimitOnWorking[4] = {};

// The order x min, y min, x max, y max is relied on throughout: k % 2 gives the axis, k >= 2 marks
// a maximum, and k + 2 turns a minimum into its partner.
double StockExtent(int k) {
  const StockGrid& g = gStockGrid;
  const double extents[4] = {g.originX, g.originY, g.maxX, g.maxY};
  return extents[k];
}

void ShowLimit(HWND dialog, int k) { SetDlgItemDouble(dialog, IDC_XY_LIMIT_FIELD[k], "%9.3f", gLimitWorking[k]); }

// A hair of the pitch, so that limits on the node lattice compare as equal.
double Slack() { return gStockGrid.pitch * 1e-6; }

void RefuseEnlarging(HWND dialog) {
  MessageBox(dialog, gLanguageEnglish ? "It cannot enlarge." : "大きくすることは出来ません", "VESKAL2000",
             MB_OK | MB_TOPMOST);
}

// One spinner step of limit k: up raises it by one pitch, down lowers it.
void StepLimit(HWND dialog, int k, bool up) {
  const double p = gStockGrid.pitch;
  const int axis = k % 2;
  const bool isMax = k >= 2;
  // The new value is only tried here and stored once it has passed the tests below.
  const double value = gLimitWorking[k] + (up ? p : -p);
  // The message appears only for a step outwards past the stock's edge, up for a maximum or down
  // for a minimum.
  if (isMax && up && value > StockExtent(k) + Slack()) return RefuseEnlarging(dialog);
  if (!isMax && !up && value < StockExtent(k) - Slack()) return RefuseEnlarging(dialog);
  // The distance the pair would have after the step. With pitch 1, x min 4 and x max 5, lowering x
  // max gives a gap of 0, so the step is ignored without a message.
  const double gap = isMax ? value - gLimitWorking[axis] : gLimitWorking[axis + 2] - value;
  if (gap < p - Slack()) return;
  gLimitWorking[k] = value;
  ShowLimit(dialog, k);
}

double SnapToNode(double value, double origin) {
  const double p = gStockGrid.pitch;
  return origin + p * std::trunc((value - origin) / p + 0.5);
}

// Typed limits kept on the stock, one pitch apart and on its nodes.
void CheckTypedLimits(HWND dialog) {
  const double p = gStockGrid.pitch;
  // A field that holds no number is left as typed, for OK to refuse.
  for (int k = 0; k < 4; ++k)
    if (gLimitOnWorking[k]) DlgItemHoldsNumber(dialog, IDC_XY_LIMIT_FIELD[k], &gLimitWorking[k]);
  // The maximum is settled first against the minimum as typed, then the minimum against the
  // corrected maximum. The last step repairs what this order can leave behind.
  for (int axis = 0; axis < 2; ++axis) {
    const double lo = StockExtent(axis), hi = StockExtent(axis + 2);
    double& mn = gLimitWorking[axis];
    double& mx = gLimitWorking[axis + 2];
    if (gLimitOnWorking[axis + 2]) {
      // The old value is kept so that the field is rewritten only on a real change. This runs on
      // mouse moves, and rewriting every time would disturb typing.
      const double old = mx;
      // For a stock from 0 to 100 with pitch 1 and a minimum of 10: 120 becomes 100, 8.4 becomes
      // 11, and 50.3 snaps to 50.
      mx = mx > hi ? hi : mx < mn + p ? mn + p : SnapToNode(mx, lo);
      if (mx != old) ShowLimit(dialog, axis + 2);
    }
    if (gLimitOnWorking[axis]) {
      const double old = mn;
      mn = mn < lo ? lo : mn > mx - p ? mx - p : SnapToNode(mn, lo);
      if (mn != old) ShowLimit(dialog, axis);
    }
    // Crossed limits typed in both fields could push x max past the stock
    // (x min + pitch beyond it): the pair is put back on the stock's last pitch.
    if (gLimitOnWorking[axis + 2] && mx > hi) {
      mx = hi;
      ShowLimit(dialog, axis + 2);
      if (mn > mx - p) {
        mn = mx - p;
        ShowLimit(dialog, axis);
      }
    }
  }
}

// Finds a limit either by control id or by window handle, whichever the message carries; callers
// pass -1 or nullptr for the other. The answer is -1 if the control belongs to no limit.
int LimitOfControl(const int (&ids)[4], HWND control, int id) {
  for (int k = 0; k < 4; ++k)
    if (id == ids[k] || (control && GetDlgItem(GetParent(control), ids[k]) == control)) return k;
  return -1;
}
}  // namespace

// Z values and their two switches are edited directly in gZCut, while the XY limits stay in
// working copies until OK. Every opening starts afresh from the present stock, so earlier entries
// are not offered again.
intptr_t XyzCutDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      StartStockDialog(dialog, true);
      gZCut.cutPartToBottom = 0;
      gZCut.bottomPartToMinimum = 0;
      gZCut.cutZ = static_cast<float>(gStockGrid.topZ);
      gZCut.minZ = static_cast<float>(gStockGrid.bottomZ);
      SetDlgItemDouble(dialog, IDC_ZCUT_VALUE, "%12.5f", gZCut.cutZ);
      SetDlgItemDouble(dialog, IDC_ZCUT_MIN, "%12.5f", gZCut.minZ);
      // Each limit begins switched off at the stock's edge, with its field and spinner greyed
      // until the user switches it on.
      for (int k = 0; k < 4; ++k) {
        gLimitOnWorking[k] = 0;
        gLimitWorking[k] = StockExtent(k);
        ShowLimit(dialog, k);
        SetDlgCheck(dialog, IDC_XY_LIMIT_SWITCH[k], false);
        EnableDlgItem(dialog, IDC_XY_LIMIT_FIELD[k], false);
        EnableDlgItem(dialog, IDC_XY_LIMIT_SPIN[k], false);
      }
      return 1;
    case WM_MOUSEMOVE:
      // Typed limits are corrected when the mouse moves over the dialog rather than at each key,
      // so a number is not changed after its first digit.
      CheckTypedLimits(dialog);
      InvalidateRect(dialog, nullptr, 0);
      return 0;
    case WM_VSCROLL: {
      const int code = LOWORD(wParam);
      // A scroll message carries the control's handle and no id, so the search goes by handle.
      const int k = LimitOfControl(IDC_XY_LIMIT_SPIN, reinterpret_cast<HWND>(lParam), -1);
      // Other scroll codes, such as the one that ends a scroll, must not count as a step.
      if (k >= 0 && gLimitOnWorking[k] && (code == SB_LINEUP || code == SB_LINEDOWN)) StepLimit(dialog, k, code == SB_LINEUP);
      return 1;
    }
    case WM_NOTIFY: {
      // An up-down control stands in for the scroll bar: each click is one line.
      const NMUPDOWN* change = reinterpret_cast<const NMUPDOWN*>(lParam);
      if (!change || change->hdr.code != UDN_DELTAPOS) return 0;
      const int k = LimitOfControl(IDC_XY_LIMIT_SPIN, nullptr, static_cast<int>(change->hdr.idFrom));
      if (k >= 0 && gLimitOnWorking[k] && change->iDelta != 0) StepLimit(dialog, k, change->iDelta > 0);
      return 1;
    }
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      // Handled before the switches and buttons. Changes in the XY fields also arrive here but are
      // left to CheckTypedLimits.
      if (HIWORD(wParam) == EN_CHANGE) {
        if (id == IDC_ZCUT_VALUE) gZCut.cutZ = static_cast<float>(GetDlgItemDouble(dialog, IDC_ZCUT_VALUE));
        if (id == IDC_ZCUT_MIN) gZCut.minZ = static_cast<float>(GetDlgItemDouble(dialog, IDC_ZCUT_MIN));
        return 1;
      }
      if (id == IDC_ZCUT_TO_BOTTOM) gZCut.cutPartToBottom = 1 - gZCut.cutPartToBottom;
      if (id == IDC_ZCUT_BOTTOM_TO_MIN) gZCut.bottomPartToMinimum = 1 - gZCut.bottomPartToMinimum;
      const int k = LimitOfControl(IDC_XY_LIMIT_SWITCH, nullptr, id);
      if (k >= 0) {
        gLimitOnWorking[k] = 1 - gLimitOnWorking[k];
        SetDlgCheck(dialog, IDC_XY_LIMIT_SWITCH[k], gLimitOnWorking[k] != 0);
        if (!gLimitOnWorking[k]) {
          // Switching off discards the typed limit and returns to the stock's edge, since a limit
          // that is off must not narrow the cut.
          gLimitWorking[k] = StockExtent(k);
          ShowLimit(dialog, k);
        }
        EnableDlgItem(dialog, IDC_XY_LIMIT_FIELD[k], gLimitOnWorking[k] != 0);
        EnableDlgItem(dialog, IDC_XY_LIMIT_SPIN[k], gLimitOnWorking[k] != 0);
      }
      if (id == IDOK) {
        double cutZ = 0.0, minZ = 0.0, limit = 0.0;
        if (!ReadDlgItemNumber(dialog, IDC_ZCUT_VALUE, &cutZ) || !ReadDlgItemNumber(dialog, IDC_ZCUT_MIN, &minZ))
          return 1;
        // Checks only that the switched-on fields hold numbers; limit itself is not used further,
        // because CheckTypedLimits reads the fields again.
        for (int n = 0; n < 4; ++n)
          if (gLimitOnWorking[n] && !ReadDlgItemNumber(dialog, IDC_XY_LIMIT_FIELD[n], &limit)) return 1;
        // Needed even though mouse moves run the same check: OK may be given from the keyboard
        // right after typing.
        CheckTypedLimits(dialog);
        for (int n = 0; n < 4; ++n) {
          gXyCutLimits[n] = gLimitWorking[n];
          gXyCutLimitOn[n] = gLimitOnWorking[n];
        }
        gZCut.cutZ = static_cast<float>(cutZ);
        gZCut.minZ = static_cast<float>(minZ);
        EndDialog(dialog, 1);
      } else if (id == IDCANCEL) {
        // Cancel leaves gXyCutLimits alone. gZCut keeps what was typed until the next opening sets
        // it again.
        EndDialog(dialog, 0);
      }
      return 1;
    }
    default: return 0;
  }
}

namespace {
constexpr uintptr_t kThinTimer = 1;

// GetDlgItemInt gives 0 for a field without a number, and callers treat that like any other count
// below 2.
int ThinCountField(HWND dialog) {
  BOOL translated = 0;
  return static_cast<int>(GetDlgItemInt(dialog, IDC_THIN_COUNT, &translated, 1));
}

// The nodes kept along an axis of maxIndex + 1 nodes at every k-th one.
int64_t ThinnedNodes(int maxIndex, int k, int addEdge) {
  // With maxIndex 10 and k 3, nodes 0, 3, 6 and 9 are kept: 10 / 3 + 1 = 4. Node 10 is missed, so
  // adding the edge makes 5.
  int64_t n = maxIndex / k + 1;
  if (addEdge && (maxIndex / k) * k < maxIndex) ++n;
  // An axis needs two nodes to have any length, so a large k cannot bring it down to one.
  return std::max<int64_t>(n, 2);
}

void ShowThinnedSizes(HWND dialog) {
  const StockGrid& g = gStockGrid;
  // Without a stock of at least one cell each way there is nothing to estimate, and the size
  // fields are left as they are.
  if (g.state == STOCK_STATE_NONE || g.maxI < 1 || g.maxJ < 1) return;
  int k = ThinCountField(dialog);
  // A blank or too small count is shown as no thinning. This also keeps zero out of the divisions
  // below.
  if (k < 2) k = 1;
  const int64_t nx = ThinnedNodes(g.maxI, k, gDefineSettings.thinXEdge);
  const int64_t ny = ThinnedNodes(g.maxJ, k, gDefineSettings.thinYEdge);
  const int level = gDmfDataSettings.saveLevel;
  // Bytes per node depend on the save level. At level 2, 100 x 50 nodes come to 5000 * 5 + 168 =
  // 25168.
  const int64_t bytes = level == 3 ? 9 : level == 2 ? 5 : 4;
  const int64_t dmf = nx * ny * bytes + 168;
  const int64_t layers =
      std::max<int64_t>(2, static_cast<int64_t>(std::ceil((g.topZ - g.bottomZ) / static_cast<double>(k))) + 1);
  const int64_t dme = 30 * (nx * ny + layers * ny + nx * layers) + 152;
  SetDlgItemText(dialog, IDC_THIN_DMF_SIZE, InsertThousandsSeparators(std::to_string(dmf)));
  SetDlgItemText(dialog, IDC_THIN_DME_SIZE, InsertThousandsSeparators(std::to_string(dme)));
}
}  // namespace

intptr_t ThinStockDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      StartStockDialog(dialog, false);
      SetDlgItemInt(dialog, IDC_THIN_COUNT, static_cast<UINT>(gDefineSettings.thinCount), 1);
      SetDlgCheck(dialog, gDefineSettings.thinXEdge ? IDC_THIN_X_ADD : IDC_THIN_X_CUT, true);
      SetDlgCheck(dialog, gDefineSettings.thinYEdge ? IDC_THIN_Y_ADD : IDC_THIN_Y_CUT, true);
      // The sizes are refreshed ten times a second, so a count that was typed or stepped shows up
      // without a handler of its own.
      SetTimer(dialog, kThinTimer, 100, nullptr);
      return 1;
    case WM_TIMER:
      if (wParam == kThinTimer) ShowThinnedSizes(dialog);
      return 1;
    case WM_VSCROLL:
    case WM_NOTIFY: {
      int direction = 0;  // 1 up, -1 down
      if (message == WM_VSCROLL) {
        if (LOWORD(wParam) == SB_LINEUP) direction = 1;
        if (LOWORD(wParam) == SB_LINEDOWN) direction = -1;
      } else {
        const NMUPDOWN* change = reinterpret_cast<const NMUPDOWN*>(lParam);
        // Notifications other than a step of the count's own spinner are left unhandled.
        if (!change || change->hdr.code != UDN_DELTAPOS || change->hdr.idFrom != IDC_THIN_SPIN) return 0;
        direction = change->iDelta > 0 ? 1 : change->iDelta < 0 ? -1 : 0;
      }
      const int count = ThinCountField(dialog);
      if (direction > 0) SetDlgItemInt(dialog, IDC_THIN_COUNT, static_cast<UINT>(count + 1), 1);
      // Down stops at 2, the smallest count that OK accepts; up has no limit here.
      if (direction < 0 && count > 2) SetDlgItemInt(dialog, IDC_THIN_COUNT, static_cast<UINT>(count - 1), 1);
      return 1;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK) {
        const int count = ThinCountField(dialog);
        if (count < 2) {
          if (gLanguageEnglish)
            MessageBox(dialog, "Please set a value of 2 or more.", "Thin Count Error", MB_OK | MB_TOPMOST);
          else
            MessageBox(dialog, "2以上の値を設定して下さい。", "間引き数エラー", MB_OK | MB_TOPMOST);
          // Puts an acceptable count in the field and keeps the dialog open, so the user can
          // confirm or change it.
          SetDlgItemInt(dialog, IDC_THIN_COUNT, 2, 1);
          return 1;
        }
        gDefineSettings.thinCount = count;
        // Each edge choice is a pair of buttons, and reading the add button alone settles it.
        gDefineSettings.thinXEdge = IsDlgButtonChecked(dialog, IDC_THIN_X_ADD) == BST_CHECKED;
        gDefineSettings.thinYEdge = IsDlgButtonChecked(dialog, IDC_THIN_Y_ADD) == BST_CHECKED;
        // Stopped on both ways out before the dialog ends, so no further tick is requested for a
        // closing window.
        KillTimer(dialog, kThinTimer);
        EndDialog(dialog, 1);
      } else if (LOWORD(wParam) == IDCANCEL) {
        KillTimer(dialog, kThinTimer);
        EndDialog(dialog, 0);
      }
      return 1;
    default: return 0;
  }
}

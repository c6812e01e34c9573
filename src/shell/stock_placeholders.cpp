// Stand-ins for what the stock commands call in units that are not built yet:
// the stock dialogs, the loader, saver and modifier plug-in
// tables, the mesh files, the merge model and the surface offset. Each body
// goes when its owner's code lands; nothing here is behaviour to keep.
#include <map>
#include <memory>

#include "platform/window/dialog.h"
#include "shell/stock_dialogs.h"
#include "shell/stock_plugins.h"
#include "shell/win_main.h"
#include "stock/mesh_services.h"
#include "stock/model_services.h"
#include "stock/offset_services.h"

// Stock dialogs: an empty dialog with OK (1) and Cancel (0), so a test can
// answer it with a script after setting the records the real dialog fills.
OriginBoxSpec gOriginBoxSpec;
EmphasisSettings gEmphasis;
double gXyzCutLimits[4] = {};
int gClearPen = 1;

void ResetStockDialogGlobals() {
  gOriginBoxSpec = OriginBoxSpec{};
  gEmphasis = EmphasisSettings{};
  for (double& v : gXyzCutLimits) v = 0.0;
  gClearPen = 1;
}

namespace {
intptr_t StockDialogStandInProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) return 1;
  if (message == WM_COMMAND && (LOWORD(wParam) == 1 || LOWORD(wParam) == 2)) {
    EndDialog(dialog, LOWORD(wParam) == 1 ? 1 : 0);
    return 1;
  }
  return 0;
}
}  // namespace

intptr_t RunStockDialog(HWND owner, int id) {
  static std::map<int, std::unique_ptr<DialogTemplate>> templates;
  std::unique_ptr<DialogTemplate>& t = templates[id];
  if (!t) {
    t = std::make_unique<DialogTemplate>();
    t->resourceId = id;
    t->controls = {ControlSpec{CONTROL_BUTTON, 1, "OK", "OK"}, ControlSpec{CONTROL_BUTTON, 2, "キャンセル", "Cancel"}};
  }
  return DialogBoxParam(gInstance, *t, owner, StockDialogStandInProc, 0);
}


// Merge model and difference paint.
MergeModel gMergeModel;
void MergeModelIntoStock(int) {}
void FreeMergeModel() {}
void MarkCellsBeyondBasicModel(HDC, int*) {}
void GrowMarkedCellsByRadius(int, double, int*) {}
void ResetModelServiceGlobals() { gMergeModel = MergeModel{}; }

// Surface offset.
OffsetMode gOffsetMode;
void OffsetStockSurface(double) {}
void OffsetPaintedCellsWithin(double) {}
void OffsetPaintedCellsOutward(double) {}
void ResetOffsetServiceGlobals() { gOffsetMode = OffsetMode{}; }

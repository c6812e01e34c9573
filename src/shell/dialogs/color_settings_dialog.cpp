/*
 * Runs a modal dialog that edits colours in gColorEditTable and the tool-top mode in
 * gWorkingToolTopMode, both loaded at WM_INITDIALOG. A click on a colour button or swatch goes
 * through RowOfControl to ChooseSlotColor, whose repaint makes the dialog ask for its swatch
 * brushes again, and SwatchBrushOf renews the one whose colour changed. IDOK alone reaches
 * ApplyDialog, which carries the edits over to the settings and the drawing pen. The brushes stay
 * in gSwatches until WM_DESTROY.
 */
#include "shell/dialogs/color_settings_dialog.h"

#include <array>

#include "definitions/color_table.h"
#include "definitions/settings.h"
#include "platform/canvas/gdi_objects.h"
#include "platform/window/color_chooser.h"
#include "platform/window/dialog.h"
#include "platform/window/message_box.h"
#include "resources/color_dialog.h"
#include "run/program_modes.h"
#include "shell/startup/win_main.h"
#include "view/color_edit.h"
#include "view/gdi_resources.h"

// SwatchBrushOf uses one index for both gSwatches and kColorDialogRows, so the two lengths must
// agree.
static_assert(kColorDialogRowCount == kColorEditCount, "a row of the colour dialog for each editable colour");

namespace {
// The dialog's own copy of TOOL-TOP COLOR MODE until OK.
int gWorkingToolTopMode = 1;

// One brush per swatch, remade when its slot's colour changes.
struct SwatchBrush {
  HBRUSH brush = nullptr;
  int color = 0;
};
std::array<SwatchBrush, kColorEditCount> gSwatches{};

void DeleteSwatches() {
  for (SwatchBrush& s : gSwatches) {
    if (s.brush) DeleteObject(s.brush);
    s = SwatchBrush{};
  }
}

// The row of a colour button or of its swatch, or null.
const ColorDialogRow* RowOfControl(int id) {
  for (const ColorDialogRow& row : kColorDialogRows)
    if (row.buttonId == id || row.swatchId == id) return &row;
  return nullptr;
}

// Gives 0 for a static control that is no swatch, so it keeps its default painting. The brush
// stays owned by gSwatches; whoever paints with it must not delete it.
intptr_t SwatchBrushOf(HWND control) {
  const int id = GetDlgCtrlID(control);
  for (size_t k = 0; k < gSwatches.size(); ++k) {
    if (kColorDialogRows[k].swatchId != id) continue;
    const int color = gColorEditTable[kColorDialogRows[k].slot];
    SwatchBrush& s = gSwatches[k];
    // The null test is needed beside the colour test: colour 0 is valid black and equals the
    // initial value of SwatchBrush::color.
    if (!s.brush || s.color != color) {
      if (s.brush) DeleteObject(s.brush);
      s.brush = CreateSolidBrush(static_cast<COLORREF>(color));
      s.color = color;
    }
    return reinterpret_cast<intptr_t>(s.brush);
  }
  return 0;
}

void ShowToolTopMode(HWND dialog) {
  // Mode 0 ticks the box and disables the tool-top colour button; mode 1 clears the box and
  // enables it.
  CheckDlgButton(dialog, IDC_TOOL_TOP_PEN_COLOR, gWorkingToolTopMode == 0 ? BST_CHECKED : BST_UNCHECKED);
  const int toolTopButton = kColorDialogRows[kToolTopColorSlot].buttonId;
  EnableWindow(GetDlgItem(dialog, toolTopButton), gWorkingToolTopMode == 1);
}

void ChooseSlotColor(HWND dialog, int slot) {
  CHOOSECOLOR request;
  request.owner = dialog;
  request.customColors = gCustomColors.data();
  request.flags = CC_RGBINIT;
  request.rgbResult = static_cast<COLORREF>(gColorEditTable[slot]);
  if (!ChooseColor(&request)) return;
  gColorEditTable[slot] = static_cast<int>(request.rgbResult);
  // The repaint sends WM_CTLCOLORSTATIC for the swatches, which is where the new colour gets its
  // brush.
  InvalidateRect(dialog, nullptr, 1);
  UpdateWindow(dialog);
}

void ApplyDialog() {
  ApplyEditedColors();
  if (gWorkingToolTopMode == gDefineSettings.toolTopColorMode) return;
  gDefineSettings.toolTopColorMode = gWorkingToolTopMode;
  // The old pen is released before its handle is overwritten, as nothing here could delete it
  // afterwards.
  DeleteObject(gGdi.toolTopPen);
  gColors[COLOR_TOOL_TOP_SHOWN] = ToolTopColorInUse();
  gGdi.toolTopPen = CreatePen(PS_SOLID, 1, static_cast<COLORREF>(gColors[COLOR_TOOL_TOP_SHOWN]));
}
}  // namespace

intptr_t ColorSettingsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      if (gLanguageEnglish) ApplyEnglishDialogTexts(dialog);
      SetWindowPos(dialog, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
      CopyColorsToEditTable();
      gWorkingToolTopMode = gDefineSettings.toolTopColorMode;
      ShowToolTopMode(dialog);
      return 1;
    case WM_CTLCOLORSTATIC: return SwatchBrushOf(reinterpret_cast<HWND>(lParam));
    case WM_DESTROY: DeleteSwatches(); return 0;
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      if (const ColorDialogRow* row = RowOfControl(id)) {
        ChooseSlotColor(dialog, row->slot);
        return 1;
      }
      switch (id) {
        case IDC_TOOL_TOP_PEN_COLOR:
          // Flips between 0 and 1; this relies on the setting holding one of these two values.
          gWorkingToolTopMode = 1 - gWorkingToolTopMode;
          ShowToolTopMode(dialog);
          return 1;
        case IDOK:
          ApplyDialog();
          EndDialog(dialog, 1);
          return 1;
        case IDCANCEL: EndDialog(dialog, 0); return 1;
        default: return 0;
      }
    }
    default: return 0;
  }
}

int ShowColorDialog(HWND owner) {
  return DialogBoxParam(gInstance, kColorSettingsDialog, owner, ColorSettingsDlgProc, 0) == 1;
}

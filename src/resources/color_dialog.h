// Dialog 218, the colour table: a swatch and a button per editable colour in
// two columns, the tool-top mode check box, OK and Cancel.
#pragma once
#include "platform/window/dialog.h"

constexpr int IDD_COLOR_SETTINGS = 218;
constexpr int IDC_TOOL_TOP_PEN_COLOR = 1351;

// One editable colour of the dialog: its slot of gColorEditTable, its button and swatch.
struct ColorDialogRow {
  int slot;
  int buttonId;
  int swatchId;
};
// A row for each slot of the colour table's edit table (kColorEditCount of
// definitions/color_table.h; the dialog's procedure checks that the two agree).
constexpr int kColorDialogRowCount = 24;
extern const ColorDialogRow kColorDialogRows[kColorDialogRowCount];
constexpr int kToolTopColorSlot = 13;

extern const DialogTemplate kColorSettingsDialog;

/*
 * Builds the popup's template once, during static initialization, from fixed rows of Japanese and
 * English static texts.
 */
#include "resources/basis_point_dialog.h"


namespace {
ControlItem Text(int id, const char* ja, const char* en, int x, int y, int w) {
  ControlItem c;
  c.kind = CONTROL_STATIC;
  c.id = id;
  c.textJa = ja;
  c.textEn = en;
  c.x = x;
  c.y = y;
  c.width = w;
  c.height = 10;
  return c;
}

DialogTemplate Make() {
  DialogTemplate d;
  d.resourceId = IDD_BASIS_POINT_POPUP;
  d.width = 124;
  d.height = 87;
  // Each value field starts with empty text, 2 units right of its label: the label spans x 8 to
  // 36, the value begins at 38.
  d.controls = {
      Text(IDC_BP_HEADING, "現在の制御座標系の原点位置は、", "Control Basis Point is", 4, 4, 116),
      Text(IDC_BP_VERDICT, "機械座標系と同一です。", "same as Machine Basis Point.", 4, 16, 116),
      Text(IDC_BP_X_LABEL, "Ｘ値＝", "X :", 8, 32, 28),
      Text(IDC_BP_X, "", "", 38, 32, 64),
      Text(IDC_BP_Y_LABEL, "Ｙ値＝", "Y :", 8, 44, 28),
      Text(IDC_BP_Y, "", "", 38, 44, 64),
      Text(IDC_BP_Z_LABEL, "Ｚ値＝", "Z :", 8, 56, 28),
      Text(IDC_BP_Z, "", "", 38, 56, 64),
      Text(IDC_BP_NOTE, "※機械座標系での位置", "in Machine Coordinate.", 4, 72, 116),
  };
  return d;
}
}  // namespace

// The extern declaration in the header gives this const external linkage; without it the name
// would be local to this file.
const DialogTemplate kBasisPointDialog = Make();

/*
 * Carries colour edits from gColorEditTable into gColors and remakes the pens, background brush
 * and shade bands that depend on them. ApplyEditedColors goes through the slots; TakeSlot stores a
 * changed colour and reports it, and only then is the drawing object replaced. A shade band is a
 * run of SHADE_LEVELS brushes in gShadeBrushes, coloured by ShadeRampColor. CreateGdiResources
 * builds its bands with the same BuildShadeBrushes and ShadeBandColor, so the band layout must
 * stay the same in both places.
 */
#include "view/color_edit.h"

#include "definitions/settings.h"
#include "view/gdi_resources.h"

std::array<COLORREF, 16> gCustomColors{};

namespace {
// The nearest double to 1/24, the step of the light half of a ramp.
constexpr double kLightStep = 1.0 / 24.0;

int Channel(int color, int shift) { return (color >> shift) & 0xFF; }

// Below level 25 the channel is scaled from 0.4 upwards in steps of 0.024; from 25 on it moves
// evenly towards 255. For c = 200, level 0 gives 80, level 24 gives 195, level 25 gives 200 and
// level 49 gives 255.
int RampChannel(int c, int level) {
  double value;
  if (level < 25) {
    double t = level * 0.02 * 1.2;
    value = c * t + c * 0.4;
  } else {
    double t = (level - 25) * kLightStep;
    value = (255 - c) * t + c;
  }
  // The cast drops the fraction, so 195.2 becomes 195. The clamp keeps a level outside the ramp
  // from spilling into the neighbouring channel when ShadeRampColor packs the bytes.
  int v = static_cast<int>(value);
  return v < 0 ? 0 : v > 255 ? 255 : v;
}

// The pen is a reference so that the new handle replaces the old one in gGdi, where
// DeleteGdiResources later finds it.
void ReplacePen(HPEN& pen, int style, int color) {
  DeleteObject(pen);
  pen = CreatePen(style, 1, static_cast<COLORREF>(color));
}

// The old brushes must go first, because BuildShadeBrushes overwrites the handles without deleting
// them.
void RebuildBand(int band, int color) {
  DeleteShadeBand(band);
  BuildShadeBrushes(band, color);
}

// Takes the slot into gColors when it differs; true when it changed.
bool TakeSlot(int slot) {
  // The edit table is ordered by slot and gColors by colour index, so the slot has to be
  // translated before the two are compared.
  int index = kColorEditOrder[slot];
  if (gColorEditTable[slot] == gColors[index]) return false;
  gColors[index] = gColorEditTable[slot];
  return true;
}

void ReplacePathPens(int which, int color) {
  // The order matches PATH_STYLE_SOLID, PATH_STYLE_DOT and PATH_STYLE_DASHDOT, so s indexes both
  // arrays.
  const int styles[3] = {PS_SOLID, PS_DOT, PS_DASHDOT};
  for (int s = 0; s < 3; ++s) ReplacePen(gGdi.pathPens[which][s], styles[s], color);
}

// Edit slots of the colours, as ordered in kColorEditOrder.
enum EditSlot {
  SLOT_WORK = 0,
  SLOT_PEN1 = 1,
  SLOT_WORK2 = 8,
  SLOT_PENKI = 9,
  SLOT_VERTICAL_CUT = 10,
  SLOT_UP_CUT = 11,
  SLOT_DOWN_CUT = 12,
  SLOT_TOOL_TOP = 13,
  SLOT_TOOL_SIDE = 14,
  SLOT_ARBOR = 15,
  SLOT_ATTACHMENT = 16,
  SLOT_TOP_PATH = 17,
  SLOT_CONTROL_PATH = 18,
  SLOT_CUT_PATH = 19,
  SLOT_CONSTRUCTION = 20,
  SLOT_PLUS = 21,
  SLOT_MINUS = 22,
  SLOT_BACKGROUND = 23,
};
}  // namespace

COLORREF ShadeRampColor(int color, int level) {
  return static_cast<COLORREF>(RampChannel(Channel(color, 0), level) | (RampChannel(Channel(color, 8), level) << 8) |
                               (RampChannel(Channel(color, 16), level) << 16));
}

void BuildShadeBrushes(int band, int color) {
  // A band that does not fit completely is refused, and DeleteShadeBand makes the same test.
  if (band < 0 || band + SHADE_LEVELS > SHADE_BRUSH_COUNT) return;
  for (int s = 0; s < SHADE_LEVELS; ++s) gShadeBrushes[band + s] = CreateSolidBrush(ShadeRampColor(color, s));
}

void DeleteShadeBand(int band) {
  if (band < 0 || band + SHADE_LEVELS > SHADE_BRUSH_COUNT) return;
  for (int s = 0; s < SHADE_LEVELS; ++s) {
    DeleteObject(gShadeBrushes[band + s]);
    // A cleared entry keeps a later deletion from using the same handle twice.
    gShadeBrushes[band + s] = nullptr;
  }
}

int ShadeBandColor(int band) {
  bool byDirection = gDefineSettings.colorMode == 1;
  switch (band) {
    case SHADE_BAND_WORK: return gColors[COLOR_WORK];
    case SHADE_BAND_DISCOLOR: return gColors[COLOR_WORK2];
    case SHADE_BAND_PEN1: return gColors[byDirection ? COLOR_UP_CUT : COLOR_PEN1];
    case SHADE_BAND_PEN1 + 50: return gColors[byDirection ? COLOR_DOWN_CUT : COLOR_PEN2];
    case SHADE_BAND_PEN1 + 100: return gColors[byDirection ? COLOR_VERTICAL_CUT : COLOR_PEN3];
    case SHADE_BAND_PENKI: return gColors[COLOR_PENKI];
    case SHADE_BAND_ALARM: return static_cast<int>(RGB(255, 0, 0));
    default:
      // Pens 4 to 7 keep their own colour in both modes. Band 250 gives (250 - 50) / 50 - 1 = 3,
      // the fourth pen colour.
      if (band >= SHADE_BAND_PEN1 + 150 && band < SHADE_BAND_PENKI) return gColors[COLOR_PEN1 + (band - 50) / 50 - 1];
      return 0;
  }
}

void ApplyEditedColors() {
  bool byDirection = gDefineSettings.colorMode == 1;
  if (TakeSlot(SLOT_WORK)) {
    ReplacePen(gGdi.workPen, PS_SOLID, gColors[COLOR_WORK]);
    RebuildBand(SHADE_BAND_WORK, gColors[COLOR_WORK]);
  }
  for (int n = 1; n <= 7; ++n) {
    // The slot is taken before the mode is tested, so a pen colour hidden by the direction colours
    // is still stored.
    if (!TakeSlot(SLOT_PEN1 + n - 1)) continue;
    // In the cut-direction mode bands 100..200 hold the direction colours.
    if (!byDirection || n >= 4) RebuildBand(50 + 50 * n, gColors[COLOR_PEN1 + n - 1]);
  }
  // Up, down, vertical is the band order ShadeBandColor uses; the edit slots themselves run
  // vertical, up, down.
  const int directionSlots[3] = {SLOT_UP_CUT, SLOT_DOWN_CUT, SLOT_VERTICAL_CUT};
  const int directionColors[3] = {COLOR_UP_CUT, COLOR_DOWN_CUT, COLOR_VERTICAL_CUT};
  // TakeSlot stands left of the && so that the colour is stored in either mode, while the band is
  // rebuilt only when it shows directions.
  for (int k = 0; k < 3; ++k)
    if (TakeSlot(directionSlots[k]) && byDirection) RebuildBand(SHADE_BAND_PEN1 + 50 * k, gColors[directionColors[k]]);
  if (TakeSlot(SLOT_PENKI)) RebuildBand(SHADE_BAND_PENKI, gColors[COLOR_PENKI]);
  if (TakeSlot(SLOT_WORK2)) RebuildBand(SHADE_BAND_DISCOLOR, gColors[COLOR_WORK2]);
  if (TakeSlot(SLOT_TOOL_TOP)) {
    // In the pen-colour mode the tool top keeps being drawn in the pen's colour.
    if (gDefineSettings.toolTopColorMode == 1) gColors[COLOR_TOOL_TOP_SHOWN] = gColors[COLOR_TOOL_TOP];
    ReplacePen(gGdi.toolTopPen, PS_SOLID, gColors[COLOR_TOOL_TOP_SHOWN]);
  }
  if (TakeSlot(SLOT_TOOL_SIDE)) ReplacePen(gGdi.toolSidePen, PS_SOLID, gColors[COLOR_TOOL_SIDE]);
  if (TakeSlot(SLOT_ARBOR)) ReplacePen(gGdi.arborPen, PS_SOLID, gColors[COLOR_ARBOR]);
  if (TakeSlot(SLOT_ATTACHMENT)) ReplacePen(gGdi.attachmentPen, PS_SOLID, gColors[COLOR_ATTACHMENT]);
  if (TakeSlot(SLOT_TOP_PATH)) ReplacePathPens(PATH_PEN_TOP, gColors[COLOR_TOP_PATH]);
  if (TakeSlot(SLOT_CONTROL_PATH)) ReplacePathPens(PATH_PEN_CONTROL, gColors[COLOR_CONTROL_PATH]);
  if (TakeSlot(SLOT_CUT_PATH)) ReplacePathPens(PATH_PEN_CUT, gColors[COLOR_CUT_PATH]);
  if (TakeSlot(SLOT_CONSTRUCTION)) ReplacePen(gGdi.constructionPen, PS_SOLID, gColors[COLOR_CONSTRUCTION]);
  if (TakeSlot(SLOT_PLUS)) ReplacePen(gGdi.plusPen, PS_SOLID, gColors[COLOR_PLUS]);
  if (TakeSlot(SLOT_MINUS)) ReplacePen(gGdi.minusPen, PS_SOLID, gColors[COLOR_MINUS]);
  if (TakeSlot(SLOT_BACKGROUND)) {
    DeleteObject(gGdi.backgroundBrush);
    gGdi.backgroundBrush = CreateSolidBrush(static_cast<COLORREF>(gColors[COLOR_BACKGROUND]));
  }
}

void ResetColorEditGlobals() { gCustomColors.fill(0); }

// Editing the colours at run time: the colour chooser's custom colours, applying
// an edited working copy (gColorEditTable) to gColors while re-creating only the
// drawing objects whose colour changed, and the shade ramps of the surface.
#pragma once
#include <array>

#include "definitions/color_table.h"
#include "platform/window/window_types.h"

// The 16 custom colours of the colour chooser, shared by every opening of it.
extern std::array<COLORREF, 16> gCustomColors;

// Stores every slot that differs from its gColors entry and re-creates the pens,
// shade bands and brush of that colour, in the order of the edit table.
void ApplyEditedColors();
// The 50 brushes of one band from a colour (0x00BBGGRR) into gShadeBrushes[band..];
// the caller deletes the band's old brushes first.
void BuildShadeBrushes(int band, int color);
// The colour of shade level 0..49 of a ramp: 0..24 darker, 25 the colour, 49 white.
COLORREF ShadeRampColor(int color, int level);
// Deletes the 50 brushes of a band (null entries are skipped).
void DeleteShadeBand(int band);
// The colour band b is built from in the colour mode in force.
int ShadeBandColor(int band);

void ResetColorEditGlobals();

// The shade ramps of the stock surface: 11 bands of SHADE_LEVELS brushes; the
// brush of band b and shade level s is gShadeBrushes[b + s].
#pragma once
#if __has_include("view/stock_render.h")
#include "view/stock_render.h"
#else
constexpr int SHADE_LEVELS = 50;
constexpr int SHADE_BAND_WORK = 0;
constexpr int SHADE_BAND_DISCOLOR = 50;
constexpr int SHADE_BAND_PEN1 = 100;  // paint class c (1..7) uses band 50 + 50 * c
constexpr int SHADE_BAND_PENKI = 450;
constexpr int SHADE_BAND_ALARM = 500;
constexpr int SHADE_BRUSH_COUNT = 550;
#endif

// Status-bar style cells: a face-coloured rectangle with a sunken, raised or no
// border, and text placed by TAB characters: the part before the first TAB is
// left-aligned, the part after it centred, the part after a second TAB right-aligned.
// Text is drawn in the DC's text colour over the face; a colour too light to
// read on the face gets a black rim.
#pragma once
#include "platform/canvas/device_context.h"

constexpr COLORREF STATUS_CELL_FACE = 0xF0F0F0;
constexpr COLORREF STATUS_CELL_SHADOW = 0xA0A0A0;
constexpr COLORREF STATUS_CELL_HIGHLIGHT = 0xFFFFFF;

// flags: 0 sunken, SBT_POPOUT raised, SBT_NOBORDERS none; SBT_RTLREADING draws as sunken.
void DrawStatusText(HDC dc, const RECT* rect, const char* text, UINT flags);

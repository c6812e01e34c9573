// Text through FreeType with a font that has Japanese glyphs. The font file is
// found through fontconfig (a gothic face for the Japanese language) unless
// SetCanvasFontFile or the environment variable VESKAL_FONT_FILE names one. Glyphs are drawn as one-bit masks, so text is pixel-exact.
// Text is UTF-8.
#pragma once
#include <string>
#include <string_view>

#include "platform/canvas/device_context.h"

constexpr UINT SHIFTJIS_CHARSET = 128;
constexpr UINT DEFAULT_CHARSET = 1;

struct TEXTMETRIC {
  int tmHeight;
  int tmAscent;
  int tmDescent;
  int tmInternalLeading;
  int tmAveCharWidth;
  int tmMaxCharWidth;
};

// Names the font file to use (empty: ask fontconfig again). Returns 1 when it loads.
int SetCanvasFontFile(const std::string& path);
// The file in use, empty when no font could be loaded (text then draws nothing).
std::string CanvasFontFile();

// length -1: up to the terminating zero. The top-left of the text cell is (x, y);
// in OPAQUE mode the cell is filled with the background colour first.
BOOL TextOut(HDC dc, int x, int y, const char* text, int length);
BOOL GetTextExtentPoint32(HDC dc, const char* text, int length, SIZE* size);
BOOL GetTextMetrics(HDC dc, TEXTMETRIC* metrics);
UINT GetTextCharset(HDC dc);
// One line per '\n' (one line with DT_SINGLELINE); DT_CENTER / DT_RIGHT place each
// line, DT_VCENTER / DT_BOTTOM place a single line; clipped to the rectangle unless
// DT_NOCLIP; DT_CALCRECT only measures into the rectangle. Returns the text height.
int DrawText(HDC dc, const char* text, int length, RECT* rect, UINT format);

// Width in pixels of a text in the DC's font.
int TextWidth(HDC dc, std::string_view text);

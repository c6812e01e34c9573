/*
 * Paints one status cell: the face, then the border, then up to three pieces of text, each over
 * the last. The text is cut at TABs into views of the caller's string, and each piece is placed by
 * DrawText within the same inner rectangle. The DC's text colour and background mode are changed
 * on the way and put back before returning.
 */
#include "platform/canvas/status_text.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/canvas/drawing.h"
#include "platform/canvas/text.h"

namespace {
void FillWith(HDC dc, const RECT& r, COLORREF color) {
  HBRUSH brush = CreateSolidBrush(color);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

// Text is kept this far from the border.
constexpr int kTextInset = 2;

double Luminance(COLORREF c) {
  auto channel = [](int v) {
    const double s = v / 255.0;
    return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(c & 0xFF) + 0.7152 * channel((c >> 8) & 0xFF) + 0.0722 * channel((c >> 16) & 0xFF);
}

// Light text (the tool display's cyan, a yellow) nearly vanishes on the light
// face: it keeps its colour inside a black rim one pixel wide.
bool NeedsRim(COLORREF text) {
  static const double b = Luminance(STATUS_CELL_FACE) + 0.05;
  const double a = Luminance(text) + 0.05;
  // This contrast ratio is 1 for equal luminance. Cyan gives about 0.92 / 0.84 = 1.1 and gets the
  // rim; black gives about 18 and does not.
  return std::max(a, b) / std::min(a, b) < 2.0;
}
}  // namespace

void DrawStatusText(HDC dc, const RECT* rect, const char* text, UINT flags) {
  if (!IsDeviceContext(dc) || !rect || IsRectEmpty(*rect)) return;
  const RECT& r = *rect;
  FillWith(dc, r, STATUS_CELL_FACE);
  if (!(flags & SBT_NOBORDERS)) {
    bool raised = (flags & SBT_POPOUT) != 0;
    COLORREF topLeft = raised ? STATUS_CELL_HIGHLIGHT : STATUS_CELL_SHADOW;
    COLORREF bottomRight = raised ? STATUS_CELL_SHADOW : STATUS_CELL_HIGHLIGHT;
    FillWith(dc, RECT{r.left, r.top, r.right, r.top + 1}, topLeft);
    FillWith(dc, RECT{r.left, r.top, r.left + 1, r.bottom}, topLeft);
    // Drawn after the top and left edges, so the top right and bottom left corners take this
    // colour.
    FillWith(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
    FillWith(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, bottomRight);
  }
  if (!text) return;
  std::string_view all(text);
  std::string_view parts[3];
  int part = 0;
  size_t start = 0;
  for (size_t i = 0; i <= all.size(); ++i) {
    // Only two TABs split; a later one stays in the third part. The extra round at all.size()
    // closes the last part.
    if (i == all.size() || (all[i] == '\t' && part < 2)) {
      parts[part] = all.substr(start, i - start);
      if (i == all.size()) break;
      ++part;
      start = i + 1;
    }
  }
  RECT inner{r.left + kTextInset, r.top + 1, r.right - kTextInset, r.bottom - 1};
  // Opaque text would fill its cell and wipe out the rim copies drawn before it.
  int oldMode = SetBkMode(dc, TRANSPARENT);
  const UINT align[3] = {DT_LEFT, DT_CENTER, DT_RIGHT};
  const COLORREF color = dc->textColor;
  const bool rim = NeedsRim(color);
  for (int k = 0; k < 3; ++k) {
    if (parts[k].empty()) continue;
    const int length = static_cast<int>(parts[k].size());
    const UINT format = align[k] | DT_VCENTER | DT_SINGLELINE;
    if (rim) {
      SetTextColor(dc, 0x000000);
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          // The whole box is shifted, because DrawText clips to it as well as aligning in it.
          RECT box{inner.left + dx, inner.top + dy, inner.right + dx, inner.bottom + dy};
          if (dx || dy) DrawText(dc, parts[k].data(), length, &box, format);
        }
      SetTextColor(dc, color);
    }
    RECT box = inner;
    DrawText(dc, parts[k].data(), length, &box, format);
  }
  SetBkMode(dc, oldMode);
}

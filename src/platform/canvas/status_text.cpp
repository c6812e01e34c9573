#include "platform/canvas/status_text.h"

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
    FillWith(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
    FillWith(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, bottomRight);
  }
  if (!text) return;
  std::string_view all(text);
  std::string_view parts[3];
  int part = 0;
  size_t start = 0;
  for (size_t i = 0; i <= all.size(); ++i) {
    if (i == all.size() || (all[i] == '\t' && part < 2)) {
      parts[part] = all.substr(start, i - start);
      if (i == all.size()) break;
      ++part;
      start = i + 1;
    }
  }
  RECT inner{r.left + kTextInset, r.top + 1, r.right - kTextInset, r.bottom - 1};
  int oldMode = SetBkMode(dc, TRANSPARENT);
  const UINT align[3] = {DT_LEFT, DT_CENTER, DT_RIGHT};
  for (int k = 0; k < 3; ++k) {
    if (parts[k].empty()) continue;
    RECT box = inner;
    DrawText(dc, parts[k].data(), static_cast<int>(parts[k].size()), &box,
             align[k] | DT_VCENTER | DT_SINGLELINE);
  }
  SetBkMode(dc, oldMode);
}

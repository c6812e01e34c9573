// The headless main window with a 41 x 41 mm stock seen from the default
// direction, its window DC filled with a ground colour no pen uses, for the
// overlay tests.
#pragma once
#include "view/overlay_test_tool.h"
#include "view/render_test_view.h"

class OverlayView : public RenderTest {
 protected:
  static constexpr COLORREF kGround = RGB(1, 2, 3);
  void SetUp() override {
    RenderTest::SetUp();
    ResetOverlayInputs();
    MakeCanvas();
    MakeView(41, 41, 315, 45);
    window = GetDC(main);
    HBRUSH b = CreateSolidBrush(kGround);
    FillRect(window, &gCanvas.viewRect, b);
    DeleteObject(b);
  }
  void TearDown() override {
    if (window != gCanvas.paint.hdc) ReleaseDC(main, window);
    window = nullptr;
    ResetOverlayInputs();
    RenderTest::TearDown();
  }
  int Count(COLORREF c, const RECT& r) const { return CountColour(window, r, c); }
  int Count(COLORREF c) const { return CountColour(window, gCanvas.viewRect, c); }
  HDC window = nullptr;
};

// The view on a screen larger than the headless model's 1920 x 1080: a window
// of 2400 x 1300 shows its whole view, and F fits the block into all of it.
// These cases run on a 2560 x 1440 virtual screen of their own (tests/CMakeLists.txt).
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <array>
#include <memory>

#include "desktop_script.h"
#include "view/paint_cycle.h"
#include "view/view_camera.h"

namespace {
// Pixels of the view that are black: the back buffer's colour where it has no
// pixels (neither the background, the block nor the tool is black).
int BlackPixels(const QImage& client) {
  const RECT& v = gCanvas.viewRect;
  int black = 0;
  for (int y = v.top; y < v.bottom; ++y)
    for (int x = v.left; x < v.right; ++x)
      if ((client.pixel(x, y) & 0xFFFFFF) == 0) ++black;
  return black;
}

// A pixel of the block: neither the background nor the black beyond the back buffer.
bool BlockPixel(QRgb p) { return (p & 0xFFFFFF) != 0 && DistanceFromBackground(p) > 60; }

bool ScreenTakes(int width, int height) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen && screen->geometry().width() >= width && screen->geometry().height() >= height;
}
}  // namespace

TEST_F(DesktopTest, AWindowWiderThan1920ShowsItsWholeViewOnAWideScreen) {
  if (!ScreenTakes(2560, 1440)) GTEST_SKIP() << "needs a screen of 2560 x 1440";
  ThenWindowShownAndPainted();
  Then("the person makes the window 2400 x 1300", [] {
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 2560);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1440);
    QtTopLevel* top = Top();
    top->resize(2400, 1300 + top->height() - top->canvas->height());
    return true;
  });
  Then("it is that large", [] {
    RECT client;
    GetClientRect(gMainWindow, &client);
    return client.right == 2400 && client.bottom == 1300 && Top()->canvas->width() == 2400;
  });
  Settle(600);
  auto blackBefore = std::make_shared<int>(-1);
  Then("F", [blackBefore] {
    *blackBefore = BlackPixels(GrabClient());
    QTest::keyClick(Top()->canvas, Qt::Key_F);
    return true;
  });
  Settle(600);
  Then("the whole view is drawn, before F and after it", [blackBefore] {
    EXPECT_EQ(*blackBefore, 0);
    const QImage shot = GrabClient();
    EXPECT_EQ(BlackPixels(shot), 0);
    // F fitted the block to the view, past the old 1920 x 1080: the block shows
    // at its corner farthest right and at the one farthest down.
    std::array<int16_t, 2> right{0, 0}, low{0, 0};
    for (const auto& c : gDrawLattice.bottomCorners) {
      if (c[0] > right[0]) right = c;
      if (c[1] > low[1]) low = c;
    }
    EXPECT_GT(std::max(right[0] - 1920, low[1] - 1080), 0);
    EXPECT_TRUE(BlockPixel(shot.pixel(right[0] - 5, right[1])));
    EXPECT_TRUE(BlockPixel(shot.pixel(low[0], low[1] - 5)));
    return true;
  });
  ThenClose();
  EXPECT_EQ(RunProgram(), 0);
}

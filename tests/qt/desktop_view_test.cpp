// What the view shows a person on the example job: the top view, the picture
// after an image capture, the panel and tool after the control point dialog, and
// the panel's cells a run draws alone.
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <utility>

#include "definitions/color_table.h"
#include "definitions/info_panel_layout.h"
#include "desktop_script.h"
#include "kernel/stock_grid.h"
#include "platform/os/processes.h"
#include "platform/window/key_state.h"
#include "platform/window/window_backend.h"
#include "resources/command_ids.h"
#include "resources/settings_dialogs.h"
#include "run/program_modes.h"
#include "run/run_controller.h"
#include "run/run_positions.h"
#include "shell/outside/shell_open.h"
#include "view/color_edit.h"
#include "view/gdi_resources.h"
#include "view/info_panel.h"
#include "view/paint_cycle.h"
#include "view/view_camera.h"

namespace {

QImage ViewPart(const QImage& client) {
  const RECT& v = gCanvas.viewRect;
  return client.copy(v.left, v.top, v.right - v.left, v.bottom - v.top);
}

QImage CellPart(const QImage& client, const PanelRect& r) {
  return client.copy(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

// The whole client painted anew, the stock rendered from a fresh projection.
void RepaintEverything() {
  ProjectStockGridToScreen();
  gRedraw.renderPending = 1;
  gRedraw.panelQuiet = 0;
  InvalidateRect(gMainWindow, nullptr, 1);
  UpdateWindow(gMainWindow);
}

int DifferingPixels(const QImage& a, const QImage& b) {
  int differing = std::abs(a.width() * a.height() - b.width() * b.height());
  for (int y = 0; y < std::min(a.height(), b.height()); ++y)
    for (int x = 0; x < std::min(a.width(), b.width()); ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) ++differing;
  return differing;
}

class DesktopViewTest : public DesktopTest {
 protected:
  // What the window shows now, then the same client after RepaintEverything:
  // compare gets both.
  void ThenComparedWithAFullRepaint(std::function<void(const QImage& shown, const QImage& fresh)> compare) {
    auto shown = std::make_shared<QImage>();
    Then("what the window shows", [shown] {
      *shown = GrabClient();
      RepaintEverything();
      return true;
    });
    Settle();
    Then("compared with a full repaint", [shown, compare] {
      compare(*shown, GrabClient());
      return true;
    });
  }
};

// Key 0 on the shipped settings: the block's top face is seen from straight
// above; it must stand out from the background, not vanish into it.
TEST_F(DesktopViewTest, TheTopViewShowsTheBlocksTopFace) {
  ThenWindowShownAndPainted();
  Then("key 0", [] {
    QTest::keyClick(Top()->canvas, Qt::Key_0);
    return true;
  });
  Settle();
  Then("the top face is seen", [] {
    EXPECT_FLOAT_EQ(gView.azimuth, 0);
    EXPECT_FLOAT_EQ(gView.tilt, 0);
    const QImage shot = GrabClient();
    // The block's outline from its bottom corners (straight above they lie under the top ones).
    int left = 32767, right = -32768, top = 32767, bottom = -32768;
    for (const auto& c : gDrawLattice.bottomCorners) {
      left = std::min<int>(left, c[0]), right = std::max<int>(right, c[0]);
      top = std::min<int>(top, c[1]), bottom = std::max<int>(bottom, c[1]);
    }
    EXPECT_GT(right - left, 100);
    EXPECT_GT(bottom - top, 100);
    int faint = 0, inside = 0;
    for (int y = top + 3; y < bottom - 3; ++y)
      for (int x = left + 3; x < right - 3; ++x) {
        ++inside;
        if (DistanceFromBackground(shot.pixel(x, y)) < 60) ++faint;
      }
    EXPECT_GT(inside, 0);
    EXPECT_LT(faint, inside / 50) << "of " << inside << " pixels of the top face";
    return true;
  });
  ThenClose();
  EXPECT_EQ(RunProgram(), 0);
}

// A picture at full detail taken for the image file (Ctrl+P), the clipboard
// (Ctrl+C) or once on the screen (P) leaves the normal picture as it was: the
// next repaint that does not project the grid again (the discolouration
// range's OK) still has the side walls.
TEST_F(DesktopViewTest, AfterADetailedPictureTheNextRepaintKeepsTheWalls) {
  ThenWindowShownAndPainted();
  Then("a pocket cut into the block", [] {
    StockGrid& g = gStockGrid;
    for (int j = g.ny / 4; j < 3 * g.ny / 4; ++j)
      for (int i = g.nx / 4; i < 3 * g.nx / 4; ++i) g.heights[i + j * g.nx] = static_cast<float>(g.topZ - 5.0);
    g.state = STOCK_STATE_CUT;
    PostMessage(gMainWindow, WM_BACKEND_ACTIVATED, 0, 0);  // the captures want the window in front
    return true;
  });
  struct Case {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    size_t launches;  // the image opened
  };
  for (const Case c : {Case{Qt::Key_P, Qt::ControlModifier, 1}, Case{Qt::Key_C, Qt::ControlModifier, 0},
                       Case{Qt::Key_P, Qt::NoModifier, 0}}) {
    Then("the normal picture", [] {
      RepaintEverything();
      SetLaunchRecording(1);  // nothing is really opened
      ResetShellOpenRequests();
      return true;
    });
    Settle();
    Then("press", [c] {
      EXPECT_GT(gDrawLattice.step, 1) << "the normal picture must be decimated for the key to draw another";
      // The modifier stays down until the key has been handled, as a person holds it.
      QTest::keyPress(Top()->canvas, c.key, c.modifiers);
      return true;
    });
    Settle();
    Then("release", [c] {
      QTest::keyRelease(Top()->canvas, c.key, c.modifiers);
      return true;
    });
    Settle();
    Then("the discolouration range, OK", [this, c] {
      EXPECT_EQ(gShellOpenRequests.size(), c.launches) << c.key;
      SetLaunchRecording(0);
      AnswerModal([](QWidget* w) {
        if (w->objectName() != "dialog217") return false;
        auto* ok = w->findChild<QPushButton*>("control1");
        if (!ok) return false;
        QTest::mouseClick(ok, Qt::LeftButton);
        return true;
      });
      MenuAction(IDM_DISCOLORATION_DIALOG)->trigger();
      return true;
    });
    Settle();
    ThenComparedWithAFullRepaint([c](const QImage& shown, const QImage& fresh) {
      EXPECT_EQ(DifferingPixels(ViewPart(shown), ViewPart(fresh)), 0) << c.key << " " << c.modifiers;
    });
  }
  ThenClose();
  EXPECT_EQ(RunProgram(), 0);
}

// The control point dialog's OK shows the new point in the panel and the tool
// and the axis triad at once, as a full repaint shows them.
TEST_F(DesktopViewTest, TheControlPointDialogShowsTheNewPointAndTheToolThere) {
  ThenWindowShownAndPainted();
  Then("click Control Point, X 20, OK", [this] {
    AnswerModal([](QWidget* w) {
      if (w->objectName() != "dialog155") return false;
      auto* x = w->findChild<QLineEdit*>(QString("control%1").arg(IDC_POINT_FIELD[0]));
      auto* ok = w->findChild<QPushButton*>("control1");
      if (!x || !ok) return false;
      x->selectAll();
      QTest::keyClicks(x, "20");
      QTest::mouseClick(ok, Qt::LeftButton);
      return true;
    });
    const PanelRect& r = gInfoPanel.cpHeader;
    QTest::mouseClick(Top()->canvas, Qt::LeftButton, Qt::NoModifier,
                      QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    return true;
  });
  Then("stored", [] { return gControlPoint[0] == 20.0; });
  Settle();
  ThenComparedWithAFullRepaint([](const QImage& shown, const QImage& fresh) {
    EXPECT_EQ(DifferingPixels(CellPart(shown, gInfoPanel.cpValue[0]), CellPart(fresh, gInfoPanel.cpValue[0])), 0)
        << "the X cell";
    EXPECT_EQ(DifferingPixels(ViewPart(shown), ViewPart(fresh)), 0) << "the tool and the axis triad";
  });
  ThenClose();
  EXPECT_EQ(RunProgram(), 0);
}

// The cells a run draws alone at its end (the NC line, the control point) look
// as the whole panel's paint draws them, in the controller's colour.
TEST_F(DesktopViewTest, TheCellsARunDrawsAloneLookAsInTheWholePanel) {
  ThenWindowShownAndPainted();
  Then("a real cut", [] {
    MenuAction(IDM_RUN_REAL_CUT)->trigger();
    return true;
  });
  Then("the run ended on its last line", [] {
    return gRunMode == RUN_MODE_IDLE && gInfoPanelState.ncCellMode == NC_CELL_LINE;
  });
  Settle();
  ThenComparedWithAFullRepaint([](const QImage& shown, const QImage& fresh) {
    const std::pair<const char*, const PanelRect*> cells[] = {
        {"NC label", &gInfoPanel.ncLabel}, {"NC line", &gInfoPanel.ncText}, {"X", &gInfoPanel.cpValue[0]},
        {"Y", &gInfoPanel.cpValue[1]},     {"Z", &gInfoPanel.cpValue[2]}};
    for (const auto& [name, cell] : cells)
      EXPECT_EQ(DifferingPixels(CellPart(shown, *cell), CellPart(fresh, *cell)), 0) << name;
  });
  ThenClose();
  EXPECT_EQ(RunProgram(), 0);
}

// After a real cut (the view drawn at a display step of 2), each capture that
// draws a detailed picture first gives back the step: the title keeps its
// "/Skip:1", and the captures for a file, the clipboard or the image save leave
// the window drawn at that step again, as a full repaint draws it. P keeps its
// detailed picture on the screen, under the caption of the step given back.
TEST_F(DesktopViewTest, ADetailedCaptureAfterARealCutGivesTheDisplayStepBack) {
  ThenWindowShownAndPainted();
  Then("a real cut", [] {
    PostMessage(gMainWindow, WM_BACKEND_ACTIVATED, 0, 0);  // the captures want the window in front
    MenuAction(IDM_RUN_REAL_CUT)->trigger();
    return true;
  });
  Then("the run ended", [] { return gRunMode == RUN_MODE_IDLE && gInfoPanelState.ncCellMode == NC_CELL_LINE; });
  Settle();
  struct Case {
    const char* name;
    std::function<void()> capture;
    bool detailStays;  // the detailed picture is what the window shows afterwards
  };
  const std::string image = dir_ + "/view.png";
  const Case cases[] = {
      {"Ctrl+P", [] { QTest::keyPress(Top()->canvas, Qt::Key_P, Qt::ControlModifier); }, false},
      {"Ctrl+C", [] { QTest::keyPress(Top()->canvas, Qt::Key_C, Qt::ControlModifier); }, false},
      {"image save",
       [this, image] {
         AnswerModal([image](QWidget* w) {
           auto* dialog = qobject_cast<QFileDialog*>(w);
           auto* name = dialog ? dialog->findChild<QLineEdit*>("fileNameEdit") : nullptr;
           if (!name) return false;
           name->setText(QString::fromStdString(image));
           static_cast<QDialog*>(dialog)->accept();  // as the Save button does
           return true;
         });
         MenuAction(IDM_SAVE_IMAGE)->trigger();
       },
       false},
      {"P", [] { QTest::keyPress(Top()->canvas, Qt::Key_P, Qt::NoModifier); }, true},
  };
  auto step = std::make_shared<int>(0);
  for (const Case& c : cases) {
    Then("the normal picture", [step] {
      RepaintEverything();
      *step = gDrawLattice.step;
      EXPECT_EQ(*step, 2) << "the example's view is drawn at every second node";
      EXPECT_TRUE(Top()->windowTitle().contains("/Skip:1")) << Top()->windowTitle().toStdString();
      SetLaunchRecording(1);  // tmp.png is not really opened
      return true;
    });
    Settle();
    Then(c.name, [c] {
      c.capture();
      return true;
    });
    Settle();
    Then("release", [] {
      QTest::keyRelease(Top()->canvas, Qt::Key_P, Qt::NoModifier);
      QTest::keyRelease(Top()->canvas, Qt::Key_Control, Qt::NoModifier);
      SetLaunchRecording(0);
      return true;
    });
    Settle();
    Then("the step is back", [c, step] {
      EXPECT_EQ(gDrawLattice.step, *step) << c.name;
      EXPECT_TRUE(Top()->windowTitle().contains("/Skip:1")) << c.name << ": " << Top()->windowTitle().toStdString();
      EXPECT_EQ(gDrawLattice.stepAtLastRender, c.detailStays ? 1 : *step) << c.name;
      return true;
    });
    if (!c.detailStays)
      ThenComparedWithAFullRepaint([c](const QImage& shown, const QImage& fresh) {
        EXPECT_EQ(DifferingPixels(ViewPart(shown), ViewPart(fresh)), 0) << c.name;
      });
  }
  ThenClose();
  EXPECT_EQ(RunProgram(), 0);
}

// The real cut's last picture is the one F5 (cut and show the result) draws of
// the same stock at its end: the steps' redraws leave nothing of the picture
// before the cut, not even along the walls' side edges, whose tops the cut
// round the plate lowers at the block's corners.
TEST_F(DesktopViewTest, TheRealCutsLastPictureIsTheResultF5Shows) {
  ThenWindowShownAndPainted();
  Then("a real cut", [] {
    PostMessage(gMainWindow, WM_BACKEND_ACTIVATED, 0, 0);  // F5 wants the window in front
    MenuAction(IDM_RUN_REAL_CUT)->trigger();
    return true;
  });
  Then("the run ended", [] { return gRunMode == RUN_MODE_IDLE && gInfoPanelState.ncCellMode == NC_CELL_LINE; });
  Settle();
  auto realCut = std::make_shared<QImage>();
  auto blocks = std::make_shared<int64_t>(0);
  Then("F5", [realCut, blocks] {
    *realCut = ViewPart(GrabClient());
    *blocks = gRunCounters.blocks;
    QTest::keyClick(Top()->canvas, Qt::Key_F5);
    return true;
  });
  Then("F5 ended", [blocks] { return gRunMode == RUN_MODE_IDLE && gRunCounters.blocks > *blocks; });
  Settle();
  Then("the same picture", [realCut] {
    EXPECT_EQ(DifferingPixels(*realCut, ViewPart(GrabClient())), 0);
    return true;
  });
  ThenClose();
  EXPECT_EQ(RunProgram(), 0);
}

// Cut Color mode on the example after F5: the cut faces show the shades of the
// up-cut, down-cut and vertical-cut colours where the pen mode showed none of
// them, and the pen mode after it shows its picture again.
TEST_F(DesktopViewTest, CutColorModeShadesTheCutFacesInTheDirectionColours) {
  ThenWindowShownAndPainted();
  Then("F5", [] {
    PostMessage(gMainWindow, WM_BACKEND_ACTIVATED, 0, 0);
    QTest::keyClick(Top()->canvas, Qt::Key_F5);
    return true;
  });
  Then("F5 ended", [] { return gRunMode == RUN_MODE_IDLE && gInfoPanelState.ncCellMode == NC_CELL_LINE; });
  Settle();
  // The view's pixels in a shade of each direction colour.
  auto countShades = [] {
    std::array<int, 3> counts{};
    const int colors[3] = {COLOR_UP_CUT, COLOR_DOWN_CUT, COLOR_VERTICAL_CUT};
    std::array<QSet<QRgb>, 3> shades;
    for (int k = 0; k < 3; ++k)
      for (int level = 0; level < SHADE_LEVELS; ++level) {
        const COLORREF c = ShadeRampColor(gColors[colors[k]], level);
        if (c != RGB(255, 255, 255)) shades[k].insert(qRgb(GetRValue(c), GetGValue(c), GetBValue(c)));
      }
    const QImage view = ViewPart(GrabClient());
    for (int y = 0; y < view.height(); ++y)
      for (int x = 0; x < view.width(); ++x)
        for (int k = 0; k < 3; ++k)
          if (shades[k].contains(view.pixel(x, y) | 0xFF000000)) ++counts[k];
    return counts;
  };
  auto penPicture = std::make_shared<QImage>();
  Then("Display, Colour Mode, Cut Direction", [=] {
    *penPicture = ViewPart(GrabClient());
    const std::array<int, 3> pen = countShades();
    EXPECT_LT(pen[0] + pen[1] + pen[2], 100);
    MenuAction(IDM_COLOR_MODE_DIRECTION)->trigger();
    return true;
  });
  Settle();
  Then("the direction shades", [=] {
    const std::array<int, 3> cut = countShades();
    EXPECT_GT(cut[0], 1000);  // the pocket's floor and walls
    EXPECT_GT(cut[1], 1000);  // round the plate
    EXPECT_GT(cut[2], 100);   // the drilled holes
    EXPECT_TRUE(Top()->windowTitle().contains(" Cut Color")) << Top()->windowTitle().toStdString();
    MenuAction(IDM_COLOR_MODE_PEN)->trigger();
    return true;
  });
  Settle();
  Then("the pen picture again", [=] {
    EXPECT_EQ(DifferingPixels(*penPicture, ViewPart(GrabClient())), 0);
    return true;
  });
  ThenClose();
  EXPECT_EQ(RunProgram(), 0);
}

}  // namespace

// The stock commands on a real main window: repaints, the image save and the print.
#include <algorithm>
#include <filesystem>
#include <utility>
#include <vector>

#include "platform/window/printing.h"
#include "shell/main_window.h"
#include "shell/startup/win_main.h"
#include "stock/dmf_file.h"
#include "stock_cmd_support.h"
#include "view/paint_cycle.h"
#include "view/view_camera.h"

namespace {

class StockWindowTest : public StockCommandTest {
 protected:
  HWND Open() {
    gWindowClassName = "VESKAL";
    RegisterMainWindowClass(nullptr);
    EXPECT_EQ(CreateMainWindow(nullptr, SW_SHOWNORMAL), 1);
    return gMainWindow;
  }
};

TEST_F(StockWindowTest, DefineLoadSaveImageAndPrintOnTheWindow) {
  HWND hwnd = Open();
  ASSERT_NE(hwnd, nullptr);
  ASSERT_EQ(DefineStockBox(0, 0, 0, 40, 30, 10), 1);
  const std::string dmf = dir_ + "/box.dmf";
  ASSERT_EQ(SaveStockFile(dmf, 1), 1);
  ASSERT_EQ(LoadStockFile(dmf), 1);
  EXPECT_EQ(gStockTitle, "box");

  ScriptFileDialogs({{1, dir_ + "/view.png", 1}});
  ScriptMessageBoxAnswers({IDNO, IDNO});
  HandleStockCommand(hwnd, IDM_SAVE_IMAGE, 0);
  EXPECT_TRUE(std::filesystem::exists(dir_ + "/view.png"));
  ASSERT_FALSE(RecordedFileDialogs().empty());
  EXPECT_EQ(RecordedFileDialogs().back().request.file, "box");

  ScriptPrintDialog({1});
  HandleStockCommand(hwnd, IDM_PRINT, 0);
  ASSERT_EQ(PrintedDocuments().size(), 1u);
  ASSERT_EQ(PrintedDocuments()[0].pages.size(), 1u);
  // The view was copied onto the white page.
  const Image& page = PrintedDocuments()[0].pages[0];
  const auto painted = std::count_if(page.pixels.begin(), page.pixels.end(),
                                     [](uint32_t p) { return (p & 0xFFFFFF) != 0xFFFFFF; });
  EXPECT_GT(painted, 0);
  DestroyWindow(hwnd);
}

// The image save and the print draw the picture once at full detail when it is
// decimated; the normal picture's wall outlines come back with its decimation,
// as a fresh projection makes them, so that a repaint without one keeps the walls.
TEST_F(StockWindowTest, AFullDetailPictureForTheImageLeavesTheNormalWallOutlines) {
  HWND hwnd = Open();
  ASSERT_NE(hwnd, nullptr);
  gDefineSettings.optimizeDrawing = 1;
  gDefineSettings.optimizeDots = 40.0f;  // a decimated picture of this small grid
  ASSERT_EQ(DefineStockBox(0, 0, 0, 40, 30, 10), 1);
  StockGrid& g = gStockGrid;
  for (int j = g.ny / 4; j < 3 * g.ny / 4; ++j)
    for (int i = g.nx / 4; i < 3 * g.nx / 4; ++i) g.heights[i + j * g.nx] = 5.0f;
  g.state = STOCK_STATE_CUT;
  ComputeDisplayStep(1);
  ProjectStockGridToScreen();
  ASSERT_GT(gDrawLattice.step, 1);
  gDefineSettings.displayGuidance = 2;  // the detail without asking
  auto outlines = [] {
    const StockGrid& s = gStockGrid;
    const DrawLattice& L = gDrawLattice;
    std::vector<std::pair<int, int>> points;
    for (int k = 0; k < L.xWallPointCount; ++k) points.emplace_back(s.xWallOutline[k].x, s.xWallOutline[k].y);
    for (int k = 0; k < L.yWallPointCount; ++k) points.emplace_back(s.yWallOutline[k].x, s.yWallOutline[k].y);
    return points;
  };
  ScriptFileDialogs({{1, dir_ + "/view.png", 1}});
  HandleStockCommand(hwnd, IDM_SAVE_IMAGE, 0);
  EXPECT_TRUE(std::filesystem::exists(dir_ + "/view.png"));
  // The image was drawn at full detail, the window again at the step given back.
  EXPECT_GT(gDrawLattice.step, 1);
  EXPECT_EQ(gDrawLattice.stepAtLastRender, gDrawLattice.step);
  const auto afterImage = outlines();
  ProjectStockGridToScreen();
  EXPECT_EQ(afterImage, outlines());
  DestroyWindow(hwnd);
}

}  // namespace

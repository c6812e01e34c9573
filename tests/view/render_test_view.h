// A headless main window with its back buffer and GDI objects, a stock seen
// from a chosen direction, and helpers to check the picture pixel by pixel.
#pragma once
#include <gtest/gtest.h>
#include <png.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "definitions/color_table.h"
#include "definitions/settings.h"
#include "kernel/cut_results.h"
#include "kernel/stock_grid.h"
#include "platform/canvas/drawing.h"
#include "platform/window/window.h"
#include "run/program_modes.h"
#include "shell/neighbour_services.h"
#include "view/gdi_resources.h"
#include "view/paint_cycle.h"
#include "view/png_capture.h"
#include "view/stock_render.h"
#include "view/view_camera.h"
#include "view/view_services.h"
#include "view/view_test_stock.h"

// The main window's procedure as far as painting goes.
inline LRESULT RenderMainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_PAINT) return DefWindowProc(hwnd, message, wParam, lParam);
  PaintMainView(hwnd);
  return 0;
}

class RenderTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 420, kHeight = 320;
  static constexpr RECT kView{120, 20, kWidth, kHeight};

  void SetUp() override {
    ResetWindowLayer();
    ResetNeighbourServices();
    ResetSettingsGlobals();
    ResetColorTableGlobals();
    ResetStockGridGlobals();
    ResetCutResultGlobals();
    RegisterClass(WNDCLASS{0, RenderMainProc, nullptr, nullptr, nullptr, nullptr, "RenderMain"});
    main = CreateWindowEx(0, "RenderMain", "", WS_OVERLAPPEDWINDOW, 0, 0, kWidth, kHeight, nullptr, nullptr,
                          nullptr, nullptr);
  }
  void TearDown() override {
    if (gCanvas.paint.hdc != nullptr) ReleaseDC(main, gCanvas.paint.hdc);
    gCanvas.paint.hdc = nullptr;
    DeleteGdiResources();
    ResetViewServices();
    ResetStockGridGlobals();
    ResetWindowLayer();
  }

  // The GDI objects for the colour mode now set, the view rectangle, the back
  // buffer, and the screen origin at the view centre plus half a pixel.
  void MakeCanvas() {
    CreateGdiResources(nullptr);
    SetViewRect(kView);
    GetClientRect(main, &gCanvas.clientRect);
    CreateBackBuffer(main);
    gView.originX = (kView.left + kView.right) / 2 + 0.5;
    gView.originY = (kView.top + kView.bottom) / 2 + 0.5;
  }

  // A stock of nx x ny nodes seen from (azimuth, tilt), centred and fitted,
  // at full detail (step 0) or at the given decimation step.
  void MakeView(int nx, int ny, float azimuth, float tilt, int step = 0) {
    ASSERT_TRUE(MakeTestStock(nx, ny, 1.0, 0.0, 10.0));
    gView.azimuth = azimuth;
    gView.tilt = tilt;
    UpdateViewTransform();
    CenterViewOnStock();
    FitViewScale();
    if (step == 0) {
      ComputeDisplayStep(0);
    } else {
      gDefineSettings.optimizeDrawing = 1;
      gDefineSettings.optimizeDots = static_cast<float>(step * gStockGrid.pitch * gView.scale * 10.0 / 9.0);
      ComputeDisplayStep(1);
      ASSERT_EQ(gDrawLattice.step, step);
    }
    ProjectStockGridToScreen();
  }

  void Reproject() { ProjectStockGridToScreen(); }

  // What the paint cycle does before it renders.
  void Render() {
    SelectObject(gCanvas.backDc, gGdi.nullPen);
    SetPolyFillMode(gCanvas.backDc, ALTERNATE);
    ComputeShadeIndex(0.0f, 0.0f, 1.0f, &gDrawLattice.topShade);
    const StockGrid& g = gStockGrid;
    if (g.state == STOCK_STATE_CUT || g.markState == 2)
      DrawStockSolid(g.nx, g.ny, g.nodeCount, g.maxI, g.maxJ);
    else
      DrawStockBox();
  }

  static float& H(int i, int j) { return gStockGrid.heights[i + j * gStockGrid.nx]; }
  static uint8_t& P(int i, int j) { return gStockGrid.paint[i + j * gStockGrid.nx]; }

  static POINT Screen(double x, double y, double z) {
    POINT p{};
    ProjectPointInt(x, y, z, &p.x, &p.y);
    return p;
  }
  static COLORREF BrushColor(int index) { return gShadeBrushes[index]->color; }
  static int Level(float x, float y, float z) {
    int level = 0;
    ComputeShadeIndex(x, y, z, &level);
    return level;
  }

  HWND main = nullptr;
};

// A fresh folder under the system's temporary folder, removed afterwards.
struct RenderTempFolder {
  std::filesystem::path path;
  RenderTempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "veskal-render-XXXXXX").string();
    path = mkdtemp(pattern.data());
  }
  // VESKAL_RENDER_OUT names a folder that keeps the pictures for a look.
  ~RenderTempFolder() {
    if (const char* keep = std::getenv("VESKAL_RENDER_OUT")) {
      std::error_code ec;
      std::filesystem::copy(path, keep, std::filesystem::copy_options::overwrite_existing | std::filesystem::copy_options::recursive, ec);
    }
    std::filesystem::remove_all(path);
  }
};

// The view rectangle of the back buffer as a PNG file, read back as
// COLORREF values (row by row), or empty when either step failed.
inline std::vector<COLORREF> SaveAndReadView(const std::filesystem::path& file) {
  const RECT& v = gCanvas.viewRect;
  if (!SaveDcRegionAsPng(file.string(), gCanvas.backDc, v.left, v.top, v.right - v.left, v.bottom - v.top))
    return {};
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, file.string().c_str())) return {};
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return {};
  std::vector<COLORREF> out(image.width * image.height);
  for (size_t k = 0; k < out.size(); ++k) out[k] = RGB(rgb[3 * k], rgb[3 * k + 1], rgb[3 * k + 2]);
  return out;
}

// A clean start and small stocks for the stock tests.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "definitions/settings.h"
#include "kernel/stock_grid.h"
#include "nc/nc_state.h"
#include "platform/window/message_box.h"
#include "shell/neighbour_services.h"
#include "stock/stock_backup.h"

inline void ResetStockTestState() {
  ResetStockGridGlobals();
  ResetNeighbourServices();
  ResetNcStateGlobals();
  ResetMessageBoxes();
  gDmfDataSettings = DmfDataSettings{};
  gDefineSettings = DefineSettings{};
}

class StockTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetStockTestState(); }
  void TearDown() override { ResetStockTestState(); }
};

// A plain block over [x0, x0 + (nx-1) pitch] x [y0, ...] from bottom to top,
// finished and backed up as a stock definition leaves it.
inline void MakeBlock(int nx, int ny, double pitch, double x0, double y0, double bottom, double top,
                      int dataLevel = DATA_LEVEL_ALL) {
  SetGridLayerSwitchesFromDataLevel(dataLevel);
  StockGrid& g = gStockGrid;
  g.nx = nx;
  g.ny = ny;
  g.pitch = pitch;
  g.cellArea = pitch * pitch;
  g.originX = x0;
  g.originY = y0;
  g.bottomZ = bottom;
  g.topZ = top;
  g.maxX = x0 + (nx - 1) * pitch;
  g.maxY = y0 + (ny - 1) * pitch;
  g.state = STOCK_STATE_NONE;
  ASSERT_EQ(AllocStockGrid(1), 1);
  double* box = WorkBox();
  box[0] = x0;
  box[1] = y0;
  box[2] = bottom;
  box[3] = g.maxX;
  box[4] = g.maxY;
  box[5] = top;
  FinishStockDefinition();
  ClearBlockNumbers();
  ClearAttributeLayers();
  SaveStockBackup();
}

// Sets the current heights (row by row) and marks the stock as cut.
inline void SetHeights(const std::vector<float>& heights) {
  ASSERT_EQ(static_cast<int>(heights.size()), gStockGrid.nodeCount);
  for (size_t k = 0; k < heights.size(); ++k) gStockGrid.heights[k] = heights[k];
  gStockGrid.state = STOCK_STATE_CUT;
}

inline std::vector<float> CurrentHeights() {
  return std::vector<float>(gStockGrid.heights, gStockGrid.heights + gStockGrid.nodeCount);
}
inline std::vector<int> CurrentPaint() {
  return std::vector<int>(gStockGrid.paint, gStockGrid.paint + gStockGrid.nodeCount);
}

// A fresh folder for files a test writes, removed with the object.
struct TempFolder {
  std::filesystem::path path;
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "veskal-stock-XXXXXX").string();
    path = mkdtemp(pattern.data());
  }
  ~TempFolder() { std::filesystem::remove_all(path); }
  std::string File(const std::string& name) const { return (path / name).string(); }
};

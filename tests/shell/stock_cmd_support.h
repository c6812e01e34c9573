// A clean frame for the stock command tests: a fresh folder, every record at
// its start value, and helpers for small stocks and log reading.
#pragma once
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "definitions/offset_memory.h"
#include "nc/nc_state.h"
#include "nc/run_logs.h"
#include "platform/window/dialog.h"
#include "platform/window/message_box.h"
#include "run/program_modes.h"
#include "run/run_positions.h"
#include "shell/commands/stock_commands.h"
#include "shell/dialogs/file_dialog_requests.h"
#include "shell/startup/command_line_requests.h"
#include "shell_test_support.h"
#include "stock/stock_backup.h"

class StockCommandTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    ResetRunLogGlobals();
    ResetNcStateGlobals();
    ResetOffsetMemoryGlobals();
    gOutputDataSettings.logDir = dir_ + "/";
  }
  void TearDown() override {
    ResetRunLogGlobals();
    ResetNcStateGlobals();
    ResetOffsetMemoryGlobals();  // the work offsets a definition about the origin set
    ShellTest::TearDown();
  }
  // A plain block of nx x ny nodes at pitch 1 from (0, 0), bottom 0, top 10.
  static void MakeStock(int nx, int ny) {
    StockGrid& g = gStockGrid;
    g.nx = nx;
    g.ny = ny;
    g.pitch = 1.0;
    g.cellArea = 1.0;
    g.originX = g.originY = g.bottomZ = 0.0;
    g.maxX = nx - 1;
    g.maxY = ny - 1;
    g.topZ = 10.0;
    g.state = STOCK_STATE_NONE;
    ASSERT_EQ(AllocStockGrid(1), 1);
    FinishStockDefinition();
    ClearBlockNumbers();
    ClearAttributeLayers();
    SaveStockBackup();
  }
  std::string ReadLog() const {
    std::ifstream in(dir_ + "/veskal.log");
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
};

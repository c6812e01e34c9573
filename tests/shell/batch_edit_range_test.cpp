// The command line's stock edits run by the built program on a cut stock:
// an offset or move beyond the range of the grid's floats is refused with a
// line of veskal.log, the program ends by itself with the exit code of work
// that could not be done (no abort), and no stock that the edit did not make is
// saved.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>
#include <string>
#include <vector>

#include "kernel/stock_grid.h"
#include "shell_test_support.h"
#include "stock/dmf_file.h"
#include "stock/stock_backup.h"

namespace {

std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

int Veskal(const std::string& arguments) {
  const std::string command =
      "timeout 120 " + std::string(VESKAL_BINARY_DIR) + "/veskal " + arguments + " >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class BatchEditRangeTest : public ShellTest {
 protected:
  // cut.dmf: a 20 x 15 block, 10 high, with a step cut into it.
  void SetUp() override {
    ShellTest::SetUp();
    StockGrid& g = gStockGrid;
    g.nx = 20;
    g.ny = 15;
    g.pitch = 1.0;
    g.cellArea = 1.0;
    g.maxX = 19.0;
    g.maxY = 14.0;
    g.topZ = 10.0;
    ASSERT_EQ(AllocStockGrid(1), 1);
    FinishStockDefinition();
    for (int k = 0; k < g.nodeCount; ++k) g.heights[k] = k % 20 < 10 ? 4.0f : 10.0f;
    g.state = STOCK_STATE_CUT;
    ASSERT_EQ(WriteDmfFile("cut.dmf"), 1);
    cut_.assign(g.heights, g.heights + g.nodeCount);
  }
  std::vector<float> SavedHeights(const std::string& path) {
    ResetStockGridGlobals();
    if (LoadDmfStock(path) != 1) return {};
    return std::vector<float>(gStockGrid.heights, gStockGrid.heights + gStockGrid.nodeCount);
  }
  std::vector<float> cut_;
};

TEST_F(BatchEditRangeTest, AnEditBeyondTheFloatRangeIsRefusedAndTheProgramEnds) {
  const std::pair<const char*, const char*> edits[] = {
      {"-XON 1e300", "offset value"},     {"-XON -1e300", "offset value"},        {"-XON3 1e300", "offset value"},
      {"-XOZ 1e300", "offset value"},     {"-XOZ -1e300", "offset value"},        {"-XOH 1e300", "offset value"},
      {"-XOH -1e300", "offset value"},    {"'-XMS(1e300,0,0)'", "shift"},         {"'-XMS(0,0,-1e300)'", "shift"},
      {"'-XMO(0,-1e300,0)'", "new position"}, {"'-XMO(0,0,1e300)'", "new position"},
  };
  for (const auto& [edit, subject] : edits) {
    SCOPED_TRACE(edit);
    std::filesystem::remove("veskal.log");
    std::filesystem::remove("o.dmf");
    EXPECT_EQ(Veskal(std::string(edit) + " -D cut.dmf -O o.dmf"), 2);
    EXPECT_NE(ReadText("veskal.log").find(std::string("The ") + subject +
                                          " reaches beyond the range of the stock (3.4e38 millimetres)."),
              std::string::npos)
        << ReadText("veskal.log");
    EXPECT_FALSE(std::filesystem::exists("o.dmf"));
    EXPECT_EQ(SavedHeights("cut.dmf"), cut_);
  }
}

}  // namespace

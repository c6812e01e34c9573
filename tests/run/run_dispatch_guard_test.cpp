// Commands that reach the window through the message pump while a run works:
// only those that change what is shown may act.
#include "resources/command_ids.h"
#include "run/run_test_support.h"
#include "shell/command_dispatcher.h"

TEST_F(RunTest, WhileARunWorksOnlyDisplayCommandsAct) {
  struct Case {
    int paused;
    UINT id;
    bool acts;
  };
  const Case cases[] = {
      {0, IDM_PAINT_ALL, false}, {0, IDM_SAVE_LEVEL_2, false}, {0, IDM_PATH_START, true},
      {0, IDM_STOP_SINGLE_BLOCK, true}, {1, IDM_SAVE_LEVEL_2, true}, {1, IDM_PAINT_ALL, true},
  };
  for (const Case& c : cases) {
    gStockGrid.markState = 0;
    gDmfDataSettings.saveLevel = 1;
    gRunMode = RUN_MODE_REAL_CUT;
    gRunPaused = c.paused;
    const int pathStart = gDefineSettings.pathStart;
    const int stopMode = gStopMode;
    HandleMainCommand(nullptr, c.id, 0);
    const bool acted = gStockGrid.markState != 0 || gDmfDataSettings.saveLevel != 1 ||
                       gDefineSettings.pathStart != pathStart || gStopMode != stopMode;
    EXPECT_EQ(acted, c.acts) << c.id << " paused " << c.paused;
  }
  gRunMode = RUN_MODE_IDLE;
  gRunPaused = 0;
}

// Commands that reach the window through the message pump while a run works:
// only those that change what is shown may act.
#include "run_test_support.h"
#include "shell/command_dispatcher.h"
#include "shell/command_ids.h"
#include "shell/dispatch_placeholders.h"

TEST_F(RunTest, WhileARunWorksOnlyDisplayCommandsAct) {
  struct Case {
    int paused;
    UINT id;
    bool acts;
  };
  const Case cases[] = {
      {0, IDM_LOAD_STOCK, false},  {0, IDM_OFFSET_STOCK, false}, {0, IDM_PATH_START, true},
      {0, IDM_STOP_SINGLE_BLOCK, true}, {1, IDM_LOAD_STOCK, true},
  };
  for (const Case& c : cases) {
    ResetDispatchPlaceholders();
    gRunMode = RUN_MODE_REAL_CUT;
    gRunPaused = c.paused;
    const int pathStart = gDefineSettings.pathStart;
    const int stopMode = gStopMode;
    HandleMainCommand(nullptr, c.id, 0);
    const bool acted = !gDispatchPlaceholderCalls.empty() || gDefineSettings.pathStart != pathStart ||
                       gStopMode != stopMode;
    EXPECT_EQ(acted, c.acts) << c.id << " paused " << c.paused;
  }
  gRunMode = RUN_MODE_IDLE;
  gRunPaused = 0;
}

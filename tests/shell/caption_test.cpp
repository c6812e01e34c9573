/*
 * Compares the main window's whole caption with the global state it is built from: machine name,
 * definition files, NC program, stock, drawing settings and four check levels. The fixture gives
 * that state a known start, a test changes part of it, and BuildMainCaption is called again for
 * the new text. UpdateMainCaption, which writes the text to the window, is tried with and without
 * a SYNC mode.
 */
#include "dispatch_test_support.h"
#include "shell/main_caption.h"
#include "shell/startup/command_line_requests.h"
#include "view/held_run_state.h"
#include "view/info_panel.h"
#include "view/view_camera.h"

class CaptionTest : public DispatchTest {
 protected:
  void SetUp() override {
    DispatchTest::SetUp();
    gMachine.name = "MC-500";
    gDefinitionFiles[DEF_FILE_TTL].path = "/defs/atc.ttl";
    gDefinitionFiles[DEF_FILE_CTL].path = "/defs/razez.ctl";
    gDefinitionFiles[DEF_FILE_MTL].path = "/defs/pelmo.mtl";
    gDefineSettings.interferenceLevel = 1;
    gDefineSettings.arborLevel = 1;
    gDefineSettings.heightCheck = 0;
    gDefineSettings.chipWidthCheck = 3;
  }
  void TearDown() override {
    gWaitingForRelease = 0;
    DispatchTest::TearDown();
  }
  void WithStockAndProgram() {
    gNcSelected = 1;
    gNcFilePath = "/jobs/part.nc";
    gStockFilePath = "/stocks/block.dmf";
    gStockGrid.state = STOCK_STATE_BLOCK;
    // A step of 3 shows as Skip:2 (粗さ:2 in Japanese), one less than the step; a step of 1 shows no
    // skip part at all.
    gDrawLattice.step = 3;
  }
};

TEST_F(CaptionTest, NamesTheFilesModesAndChecksInBothLanguages) {
  gLanguageEnglish = 1;
  EXPECT_EQ(BuildMainCaption(), "MC-500 - Not Selected(atc,razez,pelmo)Check-YONS");
  gLanguageEnglish = 0;
  EXPECT_EQ(BuildMainCaption(), "MC-500 - NCデータ未選択(atc,razez,pelmo) 干渉チェック-YONS");

  WithStockAndProgram();
  gLanguageEnglish = 1;
  EXPECT_EQ(BuildMainCaption(), "MC-500 - part.nc/block.dmf(atc,razez,pelmo) Pen Color/Skip:2Check-YONS");
  gLanguageEnglish = 0;
  gDefineSettings.colorMode = 1;
  EXPECT_EQ(BuildMainCaption(), "MC-500 - part.nc/block.dmf(atc,razez,pelmo) 方向色/粗さ:2 干渉チェック-YONS");
  gStockGrid.state = STOCK_STATE_NONE;
}

TEST_F(CaptionTest, AHeldRunSaysWhyWhileTheBlinkIsOn) {
  WithStockAndProgram();
  gDrawLattice.step = 1;
  gLanguageEnglish = 1;
  gRunPaused = 1;
  // The reasons have a rank: the offset alarm hides an interference, and an interference hides the
  // plain stop. The last row has both causes set, yet the blink is off and the caption names none.
  struct Case {
    int blink, interference, offsetAlarm;
    const char* held;
  } cases[] = {
      {1, 0, 0, " --- STOP! (G or ESC)"},
      {1, 1, 0, " --- INTERFERENCE! (G or ESC)"},
      {1, 1, 1, " --- OFFSET ALARM! (G or ESC)"},
      {0, 1, 1, ""},
  };
  for (const Case& c : cases) {
    gInfoPanelState.blinkOn = c.blink;
    gInterferenceEvents.stopState = c.interference ? INTERFERENCE_STOP_PENDING : INTERFERENCE_STOP_NONE;
    gController.radiusOffsetAlarmSeen = c.offsetAlarm;
    EXPECT_EQ(BuildMainCaption(),
              std::string("MC-500 - part.nc/block.dmf(atc,razez,pelmo) Pen Color") + c.held + "Check-YONS");
  }

  // Waiting for a release: only the M code, and in a SYNC mode the caption stays.
  gWaitingForRelease = 1;
  gWaitedMCode = 100;
  gInfoPanelState.blinkOn = 1;
  EXPECT_EQ(BuildMainCaption(), "MC-500 - M100Check-YONS");
  gInfoPanelState.blinkOn = 0;
  EXPECT_EQ(BuildMainCaption(), "MC-500Check-YONS");
  // A marker text shows whether the caption was written: it survives the SYNC mode and is replaced
  // once the mode is NONE.
  SetWindowText(window, "before");
  gSyncSettings.syncMode = SYNC_MODE_SYNC;
  UpdateMainCaption(window);
  EXPECT_EQ(GetWindowText(window), "before");
  gSyncSettings.syncMode = SYNC_MODE_NONE;
  UpdateMainCaption(window);
  EXPECT_EQ(GetWindowText(window), "MC-500Check-YONS");
  gStockGrid.state = STOCK_STATE_NONE;
}

TEST_F(CaptionTest, ValuesWithoutAMenuItemShowAQuestionMark) {
  gDefineSettings.interferenceLevel = 3;
  gDefineSettings.arborLevel = -1;
  gDefineSettings.heightCheck = 4;
  gDefineSettings.chipWidthCheck = 2;
  gLanguageEnglish = 1;
  EXPECT_EQ(BuildMainCaption(), "MC-500 - Not Selected(atc,razez,pelmo)Check-???Y");
}

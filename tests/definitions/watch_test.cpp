// The change watch: reload on a changed stamp with one notice, the not-found
// notice once, the guard against re-entry, and no reload during a run.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "definition_test_folder.h"
#include "definitions/controller_table.h"
#include "definitions/definition_files.h"
#include "definitions/definition_watch.h"
#include "definitions/machine_table.h"
#include "definitions/offset_memory.h"
#include "definitions/offset_write_back.h"
#include "definitions/settings.h"
#include "definitions/sounds.h"
#include "definitions/tool_table.h"
#include "kernel/current_tool.h"
#include "nc/nc_state.h"
#include "platform/window/message_box.h"
#include "run/program_modes.h"
#include "shell/main_caption.h"
#include "shell/neighbour_services.h"

namespace fs = std::filesystem;

namespace {

// Exercises ReloadChangedDefinitionFiles against real tool, controller and machine files in a test
// folder. The fixture writes and reads the three files, so each has a stamp to compare with. A
// test then changes or removes one, calls the watch by hand and inspects the recorded message
// boxes, the played sounds and the reloaded tables. Everything passes through globals, so a test
// depends on the resets of SetUp and on the guard, run mode and start folder set there.
const char* const kChangedCtl = "Because the CTL-file has been update, it reads.";
const char* const kChangedTtl = "Because the TTL-file has been update, it reads.";
const char* const kMissingTtl = "The TTL-file is not found.";

std::vector<std::string> BoxTexts() {
  std::vector<std::string> texts;
  for (const RecordedMessageBox& box : RecordedMessageBoxes()) texts.push_back(box.text);
  return texts;
}

class WatchTest : public ::testing::Test {
 protected:
  // The paths must be registered before the three reads, because the readers take no argument. The
  // guard is set to 1 last, which turns the watch on once the files are loaded.
  void SetUp() override {
    ResetNeighbourServices();
    ResetSettingsGlobals();
    ResetToolTableGlobals();
    ResetControllerGlobals();
    ResetOffsetMemoryGlobals();
    ResetMachineGlobals();
    ResetNcStateGlobals();
    ResetDefinitionFileGlobals();
    ResetMessageBoxes();
    gLanguageEnglish = 1;
    gBatchMode = 0;  // the notices are boxes
    ASSERT_EQ(AllocToolArrays(), 1);
    // The watch holds back while the current folder is not the start folder, so the two have to
    // agree here for a reload to happen at all.
    gStartDirectory = folder.Path("");
    gDefinitionFiles[DEF_FILE_TTL].path = folder.Write("atc.ttl", "MAGAZINE 1 BALL 10, 40\n");
    gDefinitionFiles[DEF_FILE_CTL].path = folder.Write("shop.ctl", "MEMORY D01= 4\n");
    gDefinitionFiles[DEF_FILE_MTL].path = folder.Write("mill.mtl", "NAME = MILL\n");
    ReadToolTable();
    ReadControllerTable();
    ReadMachineTable();
    gDefinitionWatchGuard = 1;
  }
  // Removing the handler keeps ReenteringBox from answering the boxes of a later test.
  void TearDown() override {
    SetMessageBoxHandler(nullptr);
    ResetToolTableGlobals();
  }
  // New content with a file time surely different from the stamped one.
  void Touch(const std::string& name, const std::string& text) {
    // The old time is taken before the write and the new one set two seconds after it. Two writes
    // in quick succession could otherwise carry the same time, and the change would go unseen.
    const auto before = fs::last_write_time(folder.Path(name));
    folder.Write(name, text);
    fs::last_write_time(folder.Path(name), before + std::chrono::seconds(2));
  }
  DefinitionTestFolder folder;
};

TEST_F(WatchTest, TouchedFileReloadsOnceWithOneNotice) {
  // Nothing has changed since SetUp read the files, so this call must stay silent.
  ReloadChangedDefinitionFiles(nullptr);
  EXPECT_TRUE(RecordedMessageBoxes().empty());

  Touch("shop.ctl", "MEMORY D01= 7\n");
  ReloadChangedDefinitionFiles(nullptr);
  // The first call took over the new stamp, so the second finds no difference and the text list
  // holds one notice, not two.
  ReloadChangedDefinitionFiles(nullptr);
  ASSERT_EQ(BoxTexts(), std::vector<std::string>{kChangedCtl});
  EXPECT_EQ(RecordedMessageBoxes()[0].caption, "VESKAL2000");
  EXPECT_EQ(gToolOffsets.dRadius[1], 7.0f);
  EXPECT_EQ(gPlayedSounds, std::vector<int>{SOUND_WORK_SET});
  EXPECT_EQ(gDefinitionWatchGuard, 1);

  Touch("atc.ttl", "MAGAZINE 1 BALL 10, 40\nMAGAZINE 2 FLAT 6, 20\n");
  ResetMessageBoxes();
  gLanguageEnglish = 0;
  ReloadChangedDefinitionFiles(nullptr);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"工具設定ファイルが更新されているので読み込みます。"});
  EXPECT_EQ(gToolTable.tools[2].type, TOOL_FLAT);
  // This is the total over both reloads of the test, not only the last one.
  EXPECT_EQ(gUpdateMainCaptionCalls, 1);
}

// Unattended, the notice is a line of veskal.log instead of a box nobody sees.
TEST_F(WatchTest, InBatchModeTheNoticeIsALineOfTheBatchLog) {
  gBatchMode = 1;
  gOutputDataSettings.logDir = folder.Path("logs");
  Touch("shop.ctl", "MEMORY D01= 7\n");
  ReloadChangedDefinitionFiles(nullptr);
  EXPECT_TRUE(RecordedMessageBoxes().empty());
  EXPECT_EQ(gToolOffsets.dRadius[1], 7.0f);
  std::ifstream in(folder.Path("logs/veskal.log"), std::ios::binary);
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The searched text starts at the full-width colon and ends with the line end, so whatever
  // stands before the colon is left open.
  EXPECT_NE(log.find(std::string("：[VESKAL2000] ") + kChangedCtl + "\n"), std::string::npos) << log;
}

// The write-back changes the file's time itself. It has to store the new time as the stamp, or the
// next watch call would announce the program's own save as a foreign change.
TEST_F(WatchTest, OwnWriteBackIsNotReadAgain) {
  gToolOffsets.dRadius[3] = 2.5f;
  ASSERT_EQ(WriteToolOffsetsToCtl(OFFSET_WRITE_D), 1);
  ReloadChangedDefinitionFiles(nullptr);
  EXPECT_TRUE(RecordedMessageBoxes().empty());
}

TEST_F(WatchTest, DeletedFileGivesItsNoticesOnce) {
  fs::remove(folder.Path("atc.ttl"));
  // The first call reports the change and then the missing file, in that order. The two further
  // calls must add nothing.
  for (int i = 0; i < 3; ++i) ReloadChangedDefinitionFiles(nullptr);
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{kChangedTtl, kMissingTtl}));
  EXPECT_EQ(gDefinitionFiles[DEF_FILE_TTL].status, DEF_FILE_STATUS_NONE);
}

TEST_F(WatchTest, DeferredDuringARunAndOutsideTheStartFolder) {
  // One change stays pending through three calls, each held back for a different reason: a running
  // mode, a paused run, a foreign start folder. The offset keeps the 4 read in SetUp.
  Touch("shop.ctl", "MEMORY D01= 9\n");
  gRunMode = RUN_MODE_REAL_CUT;
  ReloadChangedDefinitionFiles(nullptr);
  gRunMode = RUN_MODE_IDLE;
  gRunPaused = 1;
  ReloadChangedDefinitionFiles(nullptr);
  gRunPaused = 0;
  gStartDirectory = "/elsewhere/";
  ReloadChangedDefinitionFiles(nullptr);
  EXPECT_TRUE(RecordedMessageBoxes().empty());
  EXPECT_EQ(gToolOffsets.dRadius[1], 4.0f);

  // A start folder longer than any fixed buffer is still the same folder.
  const std::string deep = folder.Path(std::string(90, 'd'));
  fs::create_directory(deep);
  // The current folder and the start folder move together, so they match again and the pending
  // change is read at last: D01 goes from 4 to 9.
  fs::current_path(deep);
  gStartDirectory = deep + "/";
  ReloadChangedDefinitionFiles(nullptr);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{kChangedCtl});
  EXPECT_EQ(gToolOffsets.dRadius[1], 9.0f);
}

int gNestedCalls = 0;
// Stands in for the message box and records the box itself before it calls the watch again, so a
// nested notice would show up as a second entry.
int ReenteringBox(HWND owner, const std::string& text, const std::string& caption, UINT type) {
  RecordedMessageBoxes().push_back({text, caption, type, IDOK});
  // The box lets window messages through: the main window's paint calls the watch.
  ++gNestedCalls;
  ReloadChangedDefinitionFiles(owner);
  return IDOK;
}

TEST_F(WatchTest, GuardPreventsReentryAndDisabledWatchDoesNothing) {
  Touch("shop.ctl", "MEMORY D01= 6\n");
  // With the guard at 0 the change is neither announced nor lost: the same touched file is picked
  // up below once the guard is 1.
  gDefinitionWatchGuard = 0;
  ReloadChangedDefinitionFiles(nullptr);
  EXPECT_TRUE(RecordedMessageBoxes().empty());

  gDefinitionWatchGuard = 1;
  gNestedCalls = 0;
  SetMessageBoxHandler(ReenteringBox);
  ReloadChangedDefinitionFiles(nullptr);
  // One nested call means one box was opened. The guard must be back at 1 afterwards, or later
  // changes would go unnoticed.
  EXPECT_EQ(gNestedCalls, 1);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{kChangedCtl});
  EXPECT_EQ(gDefinitionWatchGuard, 1);
}

}  // namespace

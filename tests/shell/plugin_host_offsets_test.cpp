/*
 * Tests the exchange of tool and work offsets with a sync plug-in, and the reset of the editor
 * bridge. On a get, the module fills in arrays, the host copies them to gToolOffsets and
 * gWorkOffsets, and the module's answer decides whether the control file is rewritten too. On a
 * put, the module receives the current tables. The module counts its arrays from 0 and the host
 * from 1, so the indices in the two local functions are one lower than those in the checks.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "definitions/definition_files.h"
#include "definitions/offset_memory.h"
#include "definitions/plugin_tables.h"
#include "definitions/settings.h"
#include "shell/plugins/plugin_host.h"
#include "shell/plugins/plugin_offset_exchange.h"

namespace {

int gModule = 0;  // stands for a loaded module; nothing is ever unloaded here
// Returned by ModuleGet as its result: 1 asks the host to write the offsets back to the control
// file, 0 leaves the file alone.
int gAnswer = 0;
float gSeenWork150X = 0.0f;
float gSeenD2 = 0.0f;

// Sets just three values; whatever else the host passed in stays as it was, which lets the test
// see that untouched offsets survive a get.
void ModuleGet(float* dRadius, float*, float* hLength, float*, float (*work)[3], int* result) {
  dRadius[1] = 4.5f;  // D2
  hLength[0] = 120.0f;  // H1
  work[149][0] = 1.5f;  // WK150 X
  *result = gAnswer;
}
void ModulePut(float* dRadius, float*, float*, float*, float (*work)[3], int* result) {
  gSeenD2 = dRadius[1];
  gSeenWork150X = work[149][0];
  *result = 1;
}

class PluginOffsetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X characters in place, so the name must be a writable array and not a
    // string literal.
    char name[] = "/tmp/veskal_offsets_XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    dir_ = std::string(name) + "/";
    ResetPluginHostGlobals();
    ResetOffsetMemoryGlobals();
    ResetDefinitionFileGlobals();
    ResetSettingsGlobals();
    gSyncPlugin.module = &gModule;
    gSyncPlugin.get = ModuleGet;
    gSyncPlugin.put = ModulePut;
  }
  void TearDown() override {
    ResetPluginHostGlobals();
    ResetOffsetMemoryGlobals();
    ResetDefinitionFileGlobals();
    ResetSettingsGlobals();
    std::filesystem::remove_all(dir_);
  }
  std::string Read(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::string dir_;
};

TEST_F(PluginOffsetsTest, GetTakesTheModulesOffsetsAndWritesBackOnlyWhenAsked) {
  const std::string ctl = dir_ + "shop.ctl";
  const std::string original = "MEMORY EXOFS= (0,0,0)\n";
  for (int answer : {0, 1}) {
    // Written afresh for each answer, so that both passes start from the same file and the
    // comparison for answer 0 is against unchanged text.
    std::ofstream(ctl) << original;
    gDefinitionFiles[DEF_FILE_CTL].path = ctl;
    gWorkOffsets.entries[7][1] = -3.0;  // left alone by the module: kept
    gAnswer = answer;
    ASSERT_EQ(GetOffsetsFromPlugin(), 1);
    EXPECT_EQ(gToolOffsets.dRadius[2], 4.5f);
    EXPECT_EQ(gToolOffsets.hLength[1], 120.0f);
    EXPECT_EQ(gWorkOffsets.entries[150][0], 1.5);
    EXPECT_EQ(gWorkOffsets.entries[7][1], -3.0);
    const std::string text = Read(ctl);
    if (answer == 0) {
      EXPECT_EQ(text, original);
    } else {
      // X comes from the module's 1.5; the two axes it did not set are written as zeros.
      EXPECT_NE(text.find("MEMORY WK150= (1.500000,0.000000,0.000000)"), std::string::npos) << text;
      EXPECT_NE(text.find("MEMORY D02="), std::string::npos) << text;
      EXPECT_NE(text.find("MEMORY H01="), std::string::npos) << text;
    }
  }
}

// A cell is shown only when a module is loaded, its function exists and the cells are enabled.
// PutOffsetsToPlugin follows the same conditions, so its return value must equal putShown.
TEST_F(PluginOffsetsTest, PutHandsOverTheCurrentOffsetsAndTheCellsFollowTheModule) {
  gToolOffsets.dRadius[2] = 6.0f;
  gWorkOffsets.entries[150][0] = 2.25;
  ASSERT_EQ(PutOffsetsToPlugin(), 1);
  EXPECT_EQ(gSeenD2, 6.0f);
  EXPECT_EQ(gSeenWork150X, 2.25f);

  struct Case {
    bool loaded, get, put;
    int enabled, getShown, putShown;
  };
  const Case cases[] = {
      {true, true, true, 1, 1, 1},  {true, true, false, 1, 1, 0},   {true, true, true, 0, 0, 0},
      {false, true, true, 1, 0, 0},
  };
  for (const Case& c : cases) {
    gSyncPlugin.module = c.loaded ? &gModule : nullptr;
    gSyncPlugin.get = c.get ? ModuleGet : nullptr;
    gSyncPlugin.put = c.put ? ModulePut : nullptr;
    gSyncCellsEnabled = c.enabled;
    EXPECT_EQ(IsOffsetGetShown(), c.getShown);
    EXPECT_EQ(IsOffsetPutShown(), c.putShown);
    EXPECT_EQ(PutOffsetsToPlugin(), c.putShown);
  }
}

// The option is changed in memory only, so getting "-n%2 %1" back proves that the reset read the
// file again. gIniPath therefore has to be set before the reset.
TEST_F(PluginOffsetsTest, ResettingTheEditorBridgeReadsItsOptionAgain) {
  std::ofstream(dir_ + "veskal.ini") << "[ExecEditor]\nEXEC_OPTION=-n%2 %1\n";
  gIniPath = dir_ + "veskal.ini";
  // Any non-null function will do: it gives the reset something to clear.
  gEditorPlugin.findWindow = [](const char*, int* linked) { *linked = 1; };
  gExecEditorSettings.execOption = "changed by the module";
  ResetEditorPlugin();
  EXPECT_EQ(gEditorPlugin.findWindow, nullptr);
  EXPECT_EQ(gEditorPlugin.module, nullptr);
  EXPECT_EQ(gExecEditorSettings.execOption, "-n%2 %1");
}

}  // namespace

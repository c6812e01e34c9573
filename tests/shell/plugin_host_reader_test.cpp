// The sample reader module loaded by the host and used by the tool exchange and
// the NC line source, as a run start uses it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "definitions/plugin_tables.h"
#include "definitions/plugin_tool_records.h"
#include "nc/nc_test_support.h"
#include "nc/plugin_tool_exchange.h"
#include "run/program_modes.h"
#include "shell/plugins/plugin_host.h"

namespace {

// Each test starts with cleared tool tables, current tool and plug-in record data. The sample
// module is copied in as vkread.so before any test body runs, because LoadPlugins takes only what
// is in the folder when it is called.
class PluginHostReaderTest : public NcTest {
 protected:
  void SetUp() override {
    NcTest::SetUp();
    ResetToolTableGlobals();
    ResetCurrentToolGlobals();
    ResetPluginToolRecordGlobals();
    gBatchMode = 1;
    gDefineSettings.toolDisplay = 0;
    ASSERT_EQ(AllocToolArrays(), 1);
    std::filesystem::copy_file(std::string(VESKAL_BINARY_DIR) + "/plugins/sample_reader.so",
                               Folder() + "vkread.so");
    gPluginFolder = Folder();
  }
  void TearDown() override {
    // The unload goes first: it frees modules through the handles in the tables that the next
    // reset clears.
    UnloadPlugins();
    ResetPluginHostGlobals();
    NcTest::TearDown();
  }
};

TEST_F(PluginHostReaderTest, TheChosenReaderGivesTheToolStartPointAndLines) {
  LoadPlugins();
  InitPluginsAndMenus(nullptr, nullptr, 1);
  gNcFilePath = "/jobs/part.SAM";
  // The match ignores case: ".SAM" is found through the ".sam" in the module's suffix list.
  gReaderPluginIndex = FindReaderPluginForFile(gNcFilePath);
  ASSERT_EQ(gReaderPluginIndex, 0);

  ApplyReaderPluginTool();
  EXPECT_EQ(gToolTable.tools[0].type, TOOL_FLAT);
  EXPECT_EQ(gToolTable.tools[0].diameter, 6.0f);
  EXPECT_EQ(gToolTable.tools[0].name, "SAMPLE FLAT 6");
  EXPECT_EQ(gCurrentTool.tool.type, TOOL_FLAT);
  EXPECT_EQ(gControlPoint[2], 50.0);

  std::vector<int> lines, motions;
  // Four lines and the read that returns 0 take five passes; the guard only stops a reader that
  // never reports its end.
  for (int guard = 0; guard < 10 && ReadNextNcLine(); ++guard) {
    lines.push_back(gNcReader.lineNo);
    motions.push_back(gNcPluginPath.motion);
  }
  // The module hands over block numbers 10, 0, 0 and 40. Each 0 becomes the previous number plus
  // one, so the run sees 11 and 12.
  EXPECT_EQ(lines, (std::vector<int>{10, 11, 12, 40}));  // 0 counts on from the last
  EXPECT_EQ(motions, (std::vector<int>{0, 1, 1005, 3}));
  EXPECT_EQ(gNcReader.readState, NC_READ_END);
}

}  // namespace

/*
 * Tests how an editor is started at a line of the NC program and steered afterwards, without
 * running a real one. Launches are recorded as argument lists, and the bridge plugin is replaced
 * by functions that note their calls in gPluginCalls. LaunchEditorAtLine settles the editor kind
 * and whether it is linked; JumpEditorToLine, FollowLineInEditor and ReleaseEditor are then given
 * that kind, so the launch comes first. Jumps without the plugin are checked through the macro
 * file they write.
 */
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "definitions/plugin_tables.h"
#include "definitions/settings.h"
#include "nc/nc_state.h"
#include "platform/os/processes.h"
#include "run/program_modes.h"
#include "shell/outside/editor_bridge.h"
#include "shell_test_support.h"
#include "view/info_panel.h"

namespace {
using Args = std::vector<std::string>;

std::vector<std::string> gPluginCalls;
// Reports a window as found by setting linked to 1, which is what makes the launch count the
// editor as linked.
void PluginFind(const char* path, int* linked) {
  gPluginCalls.push_back(std::string("find ") + path);
  *linked = 1;
}
void PluginJump2(int* counter) { gPluginCalls.push_back("jump2 " + std::to_string(*counter)); }
void PluginTop() { gPluginCalls.push_back("top"); }
void PluginDown(int* line) { gPluginCalls.push_back("down " + std::to_string(*line)); }
void PluginExit(int kind) { gPluginCalls.push_back("exit " + std::to_string(kind)); }

std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}
}  // namespace

class EditorBridgeTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    Clean();
    SetLaunchRecording(1);
  }
  void TearDown() override {
    Clean();
    SetLaunchRecording(0);
    ShellTest::TearDown();
  }
  // Also called between the cases of a loop. It leaves gExecEditorSettings alone, so a loop that
  // changes those settings has to reset them itself.
  static void Clean() {
    ResetEditorBridge();
    ResetInfoPanelGlobals();
    ResetNcStateGlobals();
    ResetProgramModes();
    ResetRecordedLaunches();
    gEditorPlugin = EditorPlugin{};
    gPluginCalls.clear();
  }
};

// The template is split into words before the path goes in: blanks and quotes in the template
// separate and group words, while those in the path stay part of one argument. %2 becomes the line
// number, %% stays as it is, and an empty template gives no argument.
TEST_F(EditorBridgeTest, OptionTemplateBecomesOneWordPerArgument) {
  const std::string path = "/my data/a b.nc";
  struct Case {
    const char* option;
    Args want;
  } cases[] = {{"%1", {path}},
               {"/j%2 %1", {"/j42", path}},
               {"%1 -x", {path, "-x"}},
               {"+%2  \"%1\"", {"+42", path}},
               {"--line=%2%%", {"--line=42%%"}},
               {"", {}}};
  for (const Case& c : cases) EXPECT_EQ(BuildEditorArguments(c.option, path, 42), c.want) << c.option;
  // The path goes in once and whole: no length limit, nothing in it expanded again.
  const std::string longPath = "/" + std::string(300, 'd') + "/%2 \"x\".nc";
  EXPECT_EQ(BuildEditorArguments("/j%2 %1", longPath, 7), (Args{"/j7", longPath}));
}

// The samples sit at the edges of the ranges: 0 to 15 fit 145 + n, 16 to 30 fit 189 + n, and 31 to
// 80 fit 203 + n, so 80 gives 283. The slot -1 gives 283 as well.
TEST_F(EditorBridgeTest, MacroCommandFromSlotNumber) {
  const int cases[][2] = {{-1, 283}, {0, 145}, {15, 160}, {16, 205}, {30, 219}, {31, 234}, {80, 283}};
  for (const auto& c : cases) {
    // 7 is none of the expected results, so a command that was not computed would show.
    gEditorMacroCommand = 7;
    gExecEditorSettings.execMacroNo = c[0];
    ComputeEditorMacroCommand();
    EXPECT_EQ(gEditorMacroCommand, c[1]) << c[0];
  }
  gEditorMacroCommand = 7;
  // One past the last slot: the command keeps the value it had.
  gExecEditorSettings.execMacroNo = 81;
  ComputeEditorMacroCommand();
  EXPECT_EQ(gEditorMacroCommand, 7);
}

TEST_F(EditorBridgeTest, HidemaruStartsAtThePickedLineWithItsMacroBesideIt) {
  gExecEditorSettings.execProgram = dir_ + "/Hidemaru.exe";
  gNcFilePath = dir_ + "/my part.nc";
  // The picked line is negative here and its sign is dropped: the editor gets /j37.
  gInfoPanelState.pickedLineNo = -37;
  LaunchEditorAtLine(nullptr);
  // No option was set, so the launch fills in the default template for this editor.
  EXPECT_EQ(gExecEditorSettings.execOption, "/j%2 %1");
  ASSERT_EQ(RecordedLaunches().size(), 1u);
  EXPECT_EQ(RecordedLaunches()[0], (Args{dir_ + "/Hidemaru.exe", "/j37", dir_ + "/my part.nc"}));
  EXPECT_EQ(ReadAll(dir_ + "/DUVEDUVUDO.MAC"), "moveto 0,0;\n");
  EXPECT_EQ(gEditorKind, EDITOR_HIDEMARU);
  EXPECT_EQ(gEditorMacroCommand, 283);
  EXPECT_EQ(gEditorJumpSupported, 1);
  EXPECT_EQ(gEditorLinked, 0);  // no window of another program is reachable without the bridge
  JumpEditorToLine(gEditorKind, 120, 0);
  EXPECT_EQ(ReadAll(dir_ + "/DUVEDUVUDO.MAC"), "moveto 0,119;\n");
}

// The editor is recognised by its program name, with or without a folder before it. Clean leaves
// no picked line, so the start line is 1, written in the form that the editor takes; the plain
// ones get the path alone.
TEST_F(EditorBridgeTest, KindAndStartLinePerEditor) {
  struct Case {
    const char* program;
    int kind;
    Args tail;
  } cases[] = {{"terapad", EDITOR_TERAPAD, {"/j=1", "/p.nc"}}, {"/opt/K2Editor.exe", EDITOR_K2, {"/j1", "/p.nc"}},
               {"notepad", EDITOR_PLAIN, {"/p.nc"}},           {"gedit", 5, {"/p.nc"}}};
  for (const Case& c : cases) {
    Clean();
    gExecEditorSettings = ExecEditorSettings{};
    gExecEditorSettings.execProgram = c.program;
    gEditorKind = 5;  // an editor not recognised keeps the kind it had
    gNcFilePath = "/p.nc";
    LaunchEditorAtLine(nullptr);
    EXPECT_EQ(gEditorKind, c.kind) << c.program;
    Args want{c.program};
    want.insert(want.end(), c.tail.begin(), c.tail.end());
    ASSERT_EQ(RecordedLaunches().size(), 1u);
    EXPECT_EQ(RecordedLaunches()[0], want) << c.program;
  }
}

TEST_F(EditorBridgeTest, BridgePluginLinksJumpsFollowsAndReleases) {
  gEditorPlugin.findWindow = PluginFind;
  gEditorPlugin.jump2 = PluginJump2;
  gEditorPlugin.top = PluginTop;
  gEditorPlugin.down = PluginDown;
  gEditorPlugin.exit = PluginExit;
  gEditorKind = EDITOR_PLUGIN;
  gExecEditorSettings.execProgram = "vim";
  gNcFilePath = "/w/a.nc";
  LaunchEditorAtLine(nullptr);
  EXPECT_EQ(gEditorLinked, 1);
  EXPECT_EQ(gEditorLinkedPath, "/w/a.nc");
  EXPECT_EQ(gEditorKind, EDITOR_PLUGIN);
  JumpEditorToLine(gEditorKind, 9, 1234);
  FollowLineInEditor(gEditorKind, 1);
  FollowLineInEditor(gEditorKind, 8);
  ReleaseEditor(gEditorKind);
  EXPECT_EQ(gPluginCalls, (std::vector<std::string>{"find /w/a.nc", "jump2 1234", "top", "down 8", "exit 99"}));
}

// The same setup as above but with a recognised editor: its own kind wins, and the plugin's table
// is emptied before any of its functions is called.
TEST_F(EditorBridgeTest, KnownEditorUnloadsTheBridge) {
  gEditorPlugin.findWindow = PluginFind;
  gEditorKind = EDITOR_PLUGIN;
  gExecEditorSettings.execProgram = "notepad";
  gNcFilePath = "/w/a.nc";
  LaunchEditorAtLine(nullptr);
  EXPECT_EQ(gEditorPlugin.findWindow, nullptr);
  EXPECT_EQ(gEditorKind, EDITOR_PLAIN);
  EXPECT_EQ(gEditorLinked, 0);
  EXPECT_TRUE(gPluginCalls.empty());
  FollowLineInEditor(gEditorKind, 3);  // nothing to steer: no call, no crash
  ReleaseEditor(gEditorKind);
  EXPECT_TRUE(gPluginCalls.empty());
}

TEST_F(EditorBridgeTest, FilesOpenWithThePathAsOneArgument) {
  EXPECT_EQ(LaunchEditor(nullptr, "/opt/K2Editor.exe", "/my data/a.ttl"), 1);
  EXPECT_EQ(RecordedLaunches()[0], (Args{"/opt/K2Editor.exe", "/my data/a.ttl"}));
  // With no program name there is nothing to start, and the result is 0.
  EXPECT_EQ(LaunchEditor(nullptr, "", "/a.ttl"), 0);
}

TEST_F(EditorBridgeTest, MacroThatCannotBeWrittenIsNoFailureOfTheJump) {
  // The macro goes beside the editor by default, and this folder does not exist, so the write
  // fails and returns 0.
  gExecEditorSettings.execProgram = dir_ + "/missing/maruo";
  EXPECT_EQ(WriteJumpMacro(EDITOR_HIDEMARU, 5), 0);
  EXPECT_EQ(WriteJumpMacro(EDITOR_TERAPAD, 5), 0);
  // A macro name in the settings takes the place of the path beside the editor, so the write now
  // succeeds.
  gExecEditorSettings.execMacroName = dir_ + "/jump.mac";
  EXPECT_EQ(JumpMacroPath(), dir_ + "/jump.mac");
  EXPECT_EQ(WriteJumpMacro(EDITOR_HIDEMARU, 0), 1);
  EXPECT_EQ(ReadAll(dir_ + "/jump.mac"), "moveto 0,0;\n");
}

// The tool offset and work coordinate table dialogs: tabs, rows, typed values
// kept across tabs, and the controller file rewritten only when asked and changed.
#include <filesystem>
#include <fstream>
#include <string>

#include "definitions/definition_files.h"
#include "definitions/offset_memory.h"
#include "platform/window/dialog.h"
#include "resources/settings_dialogs.h"
#include "run/program_modes.h"
#include "settings_dialog_support.h"
#include "shell/command_dispatcher.h"
#include "shell/dialogs/settings_dialogs.h"
#include "shell/dispatch_services.h"
#include "shell_test_support.h"

namespace {
// Runs the dialogs from scripted steps against a small controller file in the test's own folder.
// That file is registered as the current controller definition, so a rewrite touches nothing
// outside the folder.
class SettingsTableTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    ResetSettingsDialogGlobals();
    ResetOffsetMemoryGlobals();
    gDefinitionDialogKind = 0;
    ctl_ = dir_ + "/m.ctl";
    std::ofstream(ctl_) << "CONTROLLER = TEST\n";
    gDefinitionFiles[DEF_FILE_CTL].path = ctl_;
  }
  void TearDown() override {
    ResetSettingsDialogGlobals();
    ResetOffsetMemoryGlobals();
    gDefinitionDialogKind = 0;
    ShellTest::TearDown();
  }
  static std::string Last(int resource, int control, const std::string& what) {
    return LastDialogEvent(resource, control, what);
  }
  static bool Disabled(int resource, int control) { return LastDisabled(resource, control); }
  // A rewrite leaves a ".bak" beside the file. The backup stays, so once this is true it stays
  // true for the rest of the test, and a check for no rewrite has to come before the first
  // rewrite.
  bool Rewritten() const { return std::filesystem::exists(ctl_ + ".bak"); }
  std::string ctl_;
};

// Each tab shows 20 rows, so tab n starts at 20 * n + 1: tab 4 at 81, tab 49 at 981. The numbers
// end at 999, so the last tab fills 19 rows, and row 20 must be blank and disabled.
TEST_F(SettingsTableTest, OffsetTabsAndTheShortLastTab) {
  gToolOffsets.dRadius[999] = 2.5f;
  ScriptDialog(IDD_OFFSET_TABLE, {DialogSelectTab(IDC_TABLE_TABS, 49), DialogCancel()});
  EXPECT_EQ(ShowSettingsDialog(nullptr, IDD_OFFSET_TABLE), 0);
  std::vector<std::string> tabs;
  for (const DialogEvent& e : RecordedDialogEvents())
    if (e.what == "tabinsert") tabs.push_back(e.value);
  ASSERT_EQ(tabs.size(), 50u);
  EXPECT_EQ(tabs[0], "01");
  EXPECT_EQ(tabs[4], "81");
  EXPECT_EQ(tabs[5], "101");
  EXPECT_EQ(tabs[49], "981");
  EXPECT_EQ(Last(IDD_OFFSET_TABLE, IDC_OFFSET_LABEL0 + 1, "text"), "D981");
  EXPECT_EQ(Last(IDD_OFFSET_TABLE, IDC_OFFSET_LABEL0 + 19, "text"), "D999");
  EXPECT_EQ(Last(IDD_OFFSET_TABLE, IDC_OFFSET_VALUE0 + 19, "text"), "    2.500");
  EXPECT_EQ(Last(IDD_OFFSET_TABLE, IDC_OFFSET_LABEL0 + 20, "text"), "");
  EXPECT_TRUE(Disabled(IDD_OFFSET_TABLE, IDC_OFFSET_VALUE0 + 20));
  EXPECT_TRUE(Disabled(IDD_OFFSET_TABLE, IDC_OFFSET_WEAR0 + 20));
}

// Kind 1 edits the H lengths, and the D radii must stay as they were. Row 1 of tab 1 is number 20
// + 1 = 21, so the 4 goes to hLength[21], while row 3 of the first tab must survive the change of
// tab.
TEST_F(SettingsTableTest, OffsetValuesTypedBeforeATabChangeAreKept) {
  gDefinitionDialogKind = 1;
  gModifyControllerFile = 0;
  ScriptDialog(IDD_OFFSET_TABLE, {DialogType(IDC_OFFSET_VALUE0 + 3, "12.5"), DialogType(IDC_OFFSET_WEAR0 + 3, "0.1"),
                                  DialogSelectTab(IDC_TABLE_TABS, 1), DialogType(IDC_OFFSET_VALUE0 + 1, "4"),
                                  DialogOk()});
  EXPECT_EQ(ShowSettingsDialog(nullptr, IDD_OFFSET_TABLE), 1);
  EXPECT_EQ(Last(IDD_OFFSET_TABLE, 0, "text"), "工具長補正値(H-CODE)設定");
  EXPECT_EQ(Last(IDD_OFFSET_TABLE, IDC_OFFSET_LABEL0 + 1, "text"), "H21");
  EXPECT_FLOAT_EQ(gToolOffsets.hLength[3], 12.5f);
  EXPECT_FLOAT_EQ(gToolOffsets.hWear[3], 0.1f);
  EXPECT_FLOAT_EQ(gToolOffsets.hLength[21], 4.0f);
  EXPECT_FLOAT_EQ(gToolOffsets.dRadius[3], 0.0f);
  EXPECT_FALSE(Rewritten());
}

TEST_F(SettingsTableTest, MemoryTypeAKeepsTheWearAndTheFileIsRewrittenOnlyOnChange) {
  // With this memory type the wear field is disabled, so the typed 9 is dropped. Nothing has
  // changed then, and OK leaves the file alone.
  gController.offsetMemoryType = 1;
  gToolOffsets.dWear[1] = 0.3f;
  ScriptDialog(IDD_OFFSET_TABLE, {DialogType(IDC_OFFSET_WEAR0 + 1, "9"), DialogOk()});
  ShowSettingsDialog(nullptr, IDD_OFFSET_TABLE);
  EXPECT_TRUE(Disabled(IDD_OFFSET_TABLE, IDC_OFFSET_WEAR0 + 1));
  EXPECT_FLOAT_EQ(gToolOffsets.dWear[1], 0.3f);
  EXPECT_FALSE(Rewritten());

  // The same dialog with a real change: the radius is stored and the file is rewritten, with
  // gModifyControllerFile as the reset left it.
  ScriptDialog(IDD_OFFSET_TABLE, {DialogType(IDC_OFFSET_VALUE0 + 1, "5"), DialogOk()});
  ShowSettingsDialog(nullptr, IDD_OFFSET_TABLE);
  EXPECT_FLOAT_EQ(gToolOffsets.dRadius[1], 5.0f);
  EXPECT_TRUE(Rewritten());
}

// The click on the box counts at once and survives Cancel, while the typed radius is dropped. The
// setting is shared: the work coordinate dialog opened next stores its value but does not rewrite
// the file.
TEST_F(SettingsTableTest, ModifyBoxActsAtTheClick) {
  ScriptDialog(IDD_OFFSET_TABLE, {DialogClick(IDC_MODIFY_CTL), DialogType(IDC_OFFSET_VALUE0 + 1, "5"), DialogCancel()});
  ShowSettingsDialog(nullptr, IDD_OFFSET_TABLE);
  EXPECT_EQ(gModifyControllerFile, 0);
  EXPECT_FLOAT_EQ(gToolOffsets.dRadius[1], 0.0f);
  ScriptDialog(IDD_WORK_COORDINATES, {DialogType(IDC_WORK_FIELD0, "5"), DialogOk()});
  ShowSettingsDialog(nullptr, IDD_WORK_COORDINATES);
  EXPECT_DOUBLE_EQ(gWorkOffsets.entries[1][0], 5.0);
  EXPECT_FALSE(Rewritten());
}

TEST_F(SettingsTableTest, WorkRowLabelsByDialect) {
  ScriptDialog(IDD_WORK_COORDINATES, {DialogCancel()});
  ShowSettingsDialog(nullptr, IDD_WORK_COORDINATES);
  EXPECT_EQ(Last(IDD_WORK_COORDINATES, IDC_WORK_LABEL0 + 1, "text"), "1(G54)");
  EXPECT_EQ(Last(IDD_WORK_COORDINATES, IDC_WORK_LABEL0 + 6, "text"), "6(G59)");
  EXPECT_EQ(Last(IDD_WORK_COORDINATES, IDC_WORK_LABEL0 + 7, "text"), "7(P1)");
  EXPECT_EQ(Last(IDD_WORK_COORDINATES, IDC_WORK_LABEL0 + 10, "text"), "10(P4)");
  EXPECT_EQ(Last(IDD_WORK_COORDINATES, IDC_AXIS_LABEL[1], "text"), "Y ");
  // Drops what the first dialog recorded, so the label read below must come from the second one.
  ResetDialogs();
  gController.dialect = DIALECT_STANDARD + 1;
  // Each tab has ten rows, so row 10 of tab 19 is 19 * 10 + 10 = 200. In this dialect the label is
  // the bare number.
  ScriptDialog(IDD_WORK_COORDINATES, {DialogSelectTab(IDC_TABLE_TABS, 19), DialogCancel()});
  ShowSettingsDialog(nullptr, IDD_WORK_COORDINATES);
  EXPECT_EQ(Last(IDD_WORK_COORDINATES, IDC_WORK_LABEL0 + 10, "text"), "200");
}

TEST_F(SettingsTableTest, WorkFieldsEvaluateExpressions) {
  // Created without a modal loop, so the test can send a focus message and read a field between
  // two steps.
  HWND dialog = CreateDialogParam(gInstance, kWorkCoordinatesDialog, nullptr, WorkCoordinatesDlgProc, 0);
  ASSERT_NE(dialog, nullptr);
  // Three fields make a row: field f belongs to row f / 3 + 1, axis f % 3. Field 1 is row 1, Y;
  // field 29 is row 10, Z; field 2 on tab 1 is row 11, Z.
  const int field = IDC_WORK_FIELD0 + 1;
  RunDialogStep(dialog, DialogType(field, "100/4"));
  // Leaving the field is what evaluates it: "100/4" turns into 25 in the field's fixed format.
  SendMessage(dialog, WM_COMMAND, MAKEWPARAM(field, EN_KILLFOCUS), 0);
  EXPECT_EQ(GetDlgItemText(dialog, field), "    25.000");
  RunDialogStep(dialog, DialogSelectTab(IDC_TABLE_TABS, 1));
  RunDialogStep(dialog, DialogType(IDC_WORK_FIELD0 + 2, "10+2.5"));
  // Back on the first tab, so the 12.5 of row 11 is no longer on screen at OK and must have been
  // stored by the change of tab.
  RunDialogStep(dialog, DialogSelectTab(IDC_TABLE_TABS, 0));
  // Enter leaves the focus in the field: the expression still counts in full.
  RunDialogStep(dialog, DialogType(IDC_WORK_FIELD0 + 29, "2*3"));
  RunDialogStep(dialog, DialogOk());
  EXPECT_DOUBLE_EQ(gWorkOffsets.entries[1][1], 25.0);
  EXPECT_DOUBLE_EQ(gWorkOffsets.entries[11][2], 12.5);
  EXPECT_DOUBLE_EQ(gWorkOffsets.entries[10][2], 6.0);
  EXPECT_TRUE(Rewritten());
  // OK may already have closed the dialog, so it is destroyed only if it still exists.
  if (IsWindow(dialog)) DestroyWindow(dialog);
}
}  // namespace

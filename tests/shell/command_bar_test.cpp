/*
 * Drives two small dialogs by messages and reads the result from control texts, focus and globals.
 * The command bar is created with a recording window as its owner, so a button's WM_COMMAND can be
 * followed to the WM_KEYDOWN the owner gets and to gStockPick.suppressOnce. The basis point popup
 * shows gWorkOrigin in the language of gLanguageEnglish, so both are set before it is created.
 */
#include <string>
#include <utility>
#include <vector>

#include "nc/nc_state.h"
#include "platform/window/dialog.h"
#include "resources/basis_point_dialog.h"
#include "resources/command_bar_dialog.h"
#include "run/program_modes.h"
#include "shell/input/basis_point_popup.h"
#include "shell/input/command_bar.h"
#include "shell/message_file.h"
#include "shell_test_support.h"
#include "view/stock_pick.h"

namespace {
std::vector<std::pair<UINT, WPARAM>> gOwnerSaw;
LRESULT OwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_KEYDOWN) gOwnerSaw.push_back({message, wParam});
  return DefWindowProc(hwnd, message, wParam, lParam);
}
}  // namespace

class CommandBarTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    ResetStockPickGlobals();
    ResetMessageFileGlobals();
    gOwnerSaw.clear();
    RegisterClass(WNDCLASS{0, OwnerProc, nullptr, nullptr, nullptr, nullptr, "BarOwner"});
    owner_ = CreateWindowEx(0, "BarOwner", "", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
    bar_ = CreateDialogParam(gInstance, kCommandBarDialog, owner_, CommandMenuDlgProc, 0);
    ASSERT_NE(bar_, nullptr);
  }
  void TearDown() override {
    ResetStockPickGlobals();
    ShellTest::TearDown();
  }
  HWND owner_ = nullptr, bar_ = nullptr;
};

TEST_F(CommandBarTest, CaptionsComeFromTheCaptionTable) {
  EXPECT_EQ(GetWindowText(bar_), "メニュー");
  EXPECT_EQ(GetDlgItemText(bar_, 165), "初期(&R)");
  EXPECT_EQ(GetDlgItemText(bar_, 220), "保存(&B)");
  // bar_ already has its texts, so a second bar is created to show the changed table. Entry 0 is
  // the title and entry 13 the button with id 216.
  gCommandBarCaptions[0] = "Commands";
  gCommandBarCaptions[13] = " XZ-(&8)";
  HWND english = CreateDialogParam(gInstance, kCommandBarDialog, owner_, CommandMenuDlgProc, 0);
  EXPECT_EQ(GetWindowText(english), "Commands");
  EXPECT_EQ(GetDlgItemText(english, 216), " XZ-(&8)");
}

TEST_F(CommandBarTest, ButtonsSendTheirKeysAndOnlyViewKeysSkipTheNextPick) {
  // The ids and the keys are parallel tables: entry k of one belongs to entry k of the other.
  for (size_t k = 0; k < kCommandBarButtonIds.size(); ++k) {
    // A view key sets this to 1; without the reset the C and B buttons would seem to set it too.
    gStockPick.suppressOnce = 0;
    gOwnerSaw.clear();
    EXPECT_EQ(SendMessage(bar_, WM_COMMAND, kCommandBarButtonIds[k], 0), 1);
    ASSERT_EQ(gOwnerSaw.size(), 1u) << kCommandBarButtonIds[k];
    EXPECT_EQ(gOwnerSaw[0].second, static_cast<WPARAM>(kCommandBarKeys[k]));
    const bool keepsPick = kCommandBarKeys[k] == 'C' || kCommandBarKeys[k] == 'B';
    EXPECT_EQ(gStockPick.suppressOnce, keepsPick ? 0 : 1) << kCommandBarKeys[k];
  }
  // IDOK and an unknown id both return 0 and send no key, but IDOK hands the focus back to the
  // owner.
  gOwnerSaw.clear();
  SetFocus(bar_);
  EXPECT_EQ(SendMessage(bar_, WM_COMMAND, IDOK, 0), 0);
  EXPECT_EQ(GetFocus(), owner_);
  EXPECT_EQ(SendMessage(bar_, WM_COMMAND, 999, 0), 0);
  EXPECT_TRUE(gOwnerSaw.empty());
}

class BasisPointTest : public ShellTest {
 protected:
  void TearDown() override {
    ResetNcStateGlobals();
    gLanguageEnglish = 0;
    ShellTest::TearDown();
  }
};

// The verdict looks beyond Z: 12.5 in X alone gives the differing text while Z reads 0.000. A Z of
// -0.001, the smallest step three decimals can show, counts as a difference too.
TEST_F(BasisPointTest, SaysWhetherTheWorkOriginIsTheMachines) {
  struct Case {
    double origin[3];
    int english;
    const char* verdict;
    const char* z;
  } cases[] = {{{0, 0, 0}, 0, "機械座標系と同一です。", "    0.000"},
               {{0, 0, 0}, 1, "same as Machine Basis Point.", "    0.000"},
               {{0, 0, -0.001}, 1, "different from Machine One.", "   -0.001"},
               {{12.5, 0, 0}, 0, "下記のようにズレがあります", "    0.000"}};
  for (const Case& c : cases) {
    for (int k = 0; k < 3; ++k) gWorkOrigin[k] = c.origin[k];
    gLanguageEnglish = c.english;
    HWND popup = CreateDialogParam(gInstance, kBasisPointDialog, nullptr, BasisPointInfoDlgProc, 0);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(GetDlgItemText(popup, IDC_BP_VERDICT), c.verdict);
    EXPECT_EQ(GetDlgItemText(popup, IDC_BP_Z), c.z);
    EXPECT_EQ(SendMessage(popup, WM_RBUTTONUP, 0, 0), 1);
  }
}

/*
 * Writes message files, loads them with LoadMessageFile and compares the menu, the command bar
 * captions and the tool labels with the expected texts. Texts are matched to menu entries purely
 * by order, so the helpers walk MainMenuResource just as the loader has to. One test calls the
 * line parser directly, without a file. The others cover a complete file, one that ends early, one
 * with full-width labels, and none at all.
 */
#include <string>
#include <vector>

#include "dispatch_test_support.h"
#include "resources/command_ids.h"

namespace {

// The texts of a complete message file, in the menu pass's order: "[P0]" for
// top-level popup 0, " I<id>" for an item, "[N<p>.<q>]" for a nested popup.
std::string MenuPart(const std::string& lineEnd) {
  // This line ends in a plain line feed whatever lineEnd is, so a file built with "\r\n" mixes
  // both kinds of line end.
  std::string text = "# English menu\n";
  const std::vector<MenuEntry>& menu = MainMenuResource();
  for (std::size_t p = 0; p < menu.size(); ++p) {
    text += "[P" + std::to_string(p) + "]" + lineEnd;
    // Starts with neither '[' nor a space, so it must not use up a menu entry. If it did, every
    // later text would be shifted by one.
    text += "x skipped line\n";
    for (std::size_t q = 0; q < menu[p].popup.size(); ++q) {
      const MenuEntry& item = menu[p].popup[q];
      // A nested popup takes one text for itself and one for each of its items. An entry with
      // neither an id nor a popup gets no line at all.
      if (!item.popup.empty()) {
        text += "[N" + std::to_string(p) + "." + std::to_string(q) + "]" + lineEnd;
        for (const MenuEntry& nested : item.popup) text += "  I" + std::to_string(nested.id) + lineEnd;
      } else if (item.id != 0) {
        text += " I" + std::to_string(item.id) + lineEnd;
      }
    }
  }
  return text;
}

// Counts the texts that MenuPart writes: one for each top-level popup, one for each item with an
// id or a nested popup, and one for each nested item. The two must stay in step, as the command
// bar test relies on the exact number.
int MenuEntryCount() {
  int n = 0;
  for (const MenuEntry& popup : MainMenuResource()) {
    ++n;
    for (const MenuEntry& item : popup.popup) {
      if (item.id != 0 || !item.popup.empty()) ++n;
      n += static_cast<int>(item.popup.size());
    }
  }
  return n;
}

std::string CommandBarPart(const std::string& lineEnd) {
  // The bar's part is a '#' line, the caption, an empty line and then the labels. The empty line
  // must not count as a label, since caption 1 is expected to be "Init".
  std::string text = "#\n" + std::string("Commands and more") + lineEnd + "\n";
  const char* labels[] = {"Init", "Fit", "Zoom", "In", "Out", "1st", "2nd", "3rd", "4th", "-15",
                          "+15", "Back", "XZ", "YZ", "XY", "Top", "Bott", "Draw", "Undo", "Save"};
  // The tail shows where a label is cut to four characters: "Init-ignored" gives "Init", but
  // "In-ignored" gives "In-i" and "-15-ignored" gives "-15-".
  for (const char* label : labels) text += std::string(label) + "-ignored" + lineEnd;
  return text;
}

}  // namespace

TEST(MessageFileLines, MenuTextsAreCutOnlyWhereThereIsSomethingToCut) {
  struct Case {
    const char* line;
    int counts;
    const char* text;
  } cases[] = {
      {"[File]\n", 1, "File"},     {"[File]\r\n", 1, "File"},  {"[File]", 1, "File"},
      {"[\n", 1, ""},              {"[", 1, ""},               {"[ab", 1, "ab"},
      {" Open\n", 1, "Open"},      {"  Open\r\n", 1, "Open"},  {" O", 1, "O"},
      {"   Three\n", 1, " Three"}, {"x Open\n", 0, ""},        {"# note\n", 0, ""},
      {"\n", 0, ""},               {"\r\n", 0, ""},
  };
  for (const Case& c : cases) {
    std::string out = "unchanged";
    EXPECT_EQ(ParseMessageItemLine(c.line, out), c.counts) << c.line;
    // For a line that does not count, only the return value is checked and the output text is left
    // open.
    if (c.counts) {
      EXPECT_EQ(out, c.text) << c.line;
    }
  }
}

TEST_F(DispatchTest, MessageFileRenamesEveryEntryAndKeepsTheGreyedState) {
  Write("veskal.mes", MenuPart("\r\n") + CommandBarPart("\r\n"));
  // Taken before the load, so that the test can tell a renamed popup from one that was replaced by
  // a new one.
  HMENU stockPopup = GetSubMenu(gMainMenu, MENU_POPUP_STOCK);
  LoadMessageFile(gMainMenu);

  EXPECT_EQ(gLanguageEnglish, 1);
  EXPECT_EQ(GetMenuString(gMainMenu, MENU_POPUP_NC_DATA, MF_BYPOSITION), "P0");
  EXPECT_EQ(GetMenuString(gMainMenu, MENU_POPUP_HELP, MF_BYPOSITION), "P7");
  EXPECT_EQ(GetSubMenu(gMainMenu, MENU_POPUP_STOCK), stockPopup);
  HMENU run = GetSubMenu(gMainMenu, MENU_POPUP_RUN);
  EXPECT_EQ(GetMenuString(run, 11, MF_BYPOSITION), "N2.11");
  EXPECT_EQ(GetMenuItemCount(GetSubMenu(run, 11)), 5);
  for (UINT id : {IDM_SELECT_NC, IDM_VERIFY_REPORT, IDM_STOP_M01, IDM_ARBOR_CHECK_HOLD, IDM_DATA_LEVEL_4,
                  IDM_SYSTEM_INFO})
    EXPECT_EQ(GetMenuString(gMainMenu, id, MF_BYCOMMAND), "I" + std::to_string(id));
  EXPECT_FALSE(Greyed(IDM_SELECT_NC));
  EXPECT_TRUE(Greyed(IDM_VERIFY_REPORT));
  EXPECT_TRUE(Greyed(IDM_SAVE_IMAGE));

  // The caption is cut to eight characters, so "Commands and more" becomes "Commands". The labels
  // are cut to four and then get their key in brackets.
  EXPECT_EQ(gCommandBarCaptions[0], "Commands");
  EXPECT_EQ(gCommandBarCaptions[1], "Init(&R)");
  EXPECT_EQ(gCommandBarCaptions[4], "In-i(&W)");
  EXPECT_EQ(gCommandBarCaptions[10], "-15-(&5)");
  EXPECT_EQ(gCommandBarCaptions[20], "Save(&B)");

  // The file written above has no lines for these labels; they change with the language alone.
  EXPECT_EQ(gToolParamLabels[0], "Dia ");
  EXPECT_EQ(gToolParamLabels[6], " H  ");
  EXPECT_EQ(gToolParamLabels[8], "TopR");
  EXPECT_EQ(gToolParamLabels[17], "内高");
  EXPECT_EQ(gToolParamLabels[18], " Du ");
}

TEST_F(DispatchTest, AShortMessageFileRepeatsItsLastTextAndKeepsTheCommandBar) {
  // The last line has no line end: its last character is a real one.
  Write("veskal.mes", "[NC]\n Select\n[Stock");
  LoadMessageFile(gMainMenu);
  // The three texts go to popup 0, its first item and the item after that. "Stock" then serves
  // every entry checked from there on, down to IDM_SYSTEM_INFO.
  EXPECT_EQ(GetMenuString(gMainMenu, MENU_POPUP_NC_DATA, MF_BYPOSITION), "NC");
  EXPECT_EQ(GetMenuString(gMainMenu, IDM_SELECT_NC, MF_BYCOMMAND), "Select");
  EXPECT_EQ(GetMenuString(gMainMenu, IDM_SELECT_NC_FIT_STOCK, MF_BYCOMMAND), "Stock");
  EXPECT_EQ(GetMenuString(gMainMenu, MENU_POPUP_HELP, MF_BYPOSITION), "Stock");
  EXPECT_EQ(GetMenuString(gMainMenu, IDM_SYSTEM_INFO, MF_BYCOMMAND), "Stock");
  EXPECT_EQ(gCommandBarCaptions[0], "メニュー");
  EXPECT_EQ(gCommandBarCaptions[1], "初期(&R)");
}

TEST_F(DispatchTest, CommandBarLabelsAreFourCharactersAndShortLinesArePadded) {
  // Nothing but the menu's titles, then the command bar with full-width labels.
  std::string text;
  // One title for each menu entry, so that the menu pass ends just before the "# bar" line. With
  // fewer, it would read on into the lines meant for the command bar.
  for (int i = 0; i < MenuEntryCount(); ++i) text += "[T]\n";
  text += "# bar\n操作メニューです\n初期化する\nab\n";
  Write("veskal.mes", text);
  LoadMessageFile(gMainMenu);
  EXPECT_EQ(gCommandBarCaptions[0], "操作メニューです");
  // The cut counts characters and not bytes: the line has five characters and loses the last one.
  // "ab" is filled up with two spaces, and label 3, for which the file has no line, keeps its
  // built-in text.
  EXPECT_EQ(gCommandBarCaptions[1], "初期化す(&R)");
  EXPECT_EQ(gCommandBarCaptions[2], "ab  (&F)");
  EXPECT_EQ(gCommandBarCaptions[3], "ｽﾞｰﾑ(&Z)");
}

TEST_F(DispatchTest, WithoutAMessageFileTheMenuStaysJapanese) {
  LoadMessageFile(gMainMenu);
  EXPECT_EQ(gLanguageEnglish, 0);
  EXPECT_EQ(GetMenuString(gMainMenu, IDM_SELECT_NC, MF_BYCOMMAND), "選択（&S）");
  EXPECT_EQ(gToolParamLabels[0], "直径");

  // The program's folder is the second place looked at.
  std::ofstream(gProgramDirectory + "veskal.mes") << "[NC]\n";
  // The stream above is a temporary, so the file is already closed and complete here. Its single
  // text then reaches the whole menu, as the check of IDM_EXIT shows.
  LoadMessageFile(gMainMenu);
  EXPECT_EQ(gLanguageEnglish, 1);
  EXPECT_EQ(GetMenuString(gMainMenu, IDM_EXIT, MF_BYCOMMAND), "NC");
}

// The data the build puts beside the program, read as the program reads it:
// the English message file over the real main menu and command bar, and the
// twenty sounds.
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "definitions/plugin_tables.h"
#include "definitions/sounds.h"
#include "dispatch_test_support.h"
#include "resources/command_ids.h"
#include "shell/plugins/plugin_host.h"
#include "shell/plugins/plugin_menu_items.h"

namespace {

const std::string kBuild = std::string(VESKAL_BINARY_DIR) + "/";

bool Ascii(const std::string& text) {
  for (unsigned char c : text)
    if (c < 0x20 || c > 0x7e) return false;
  return true;
}

// The letter after the one "&" that marks the Alt key, upper case; 0 without one.
char AltLetter(const std::string& text) {
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] == '&') {
      ++i;
      continue;
    }
    return static_cast<char>(std::toupper(static_cast<unsigned char>(text[i + 1])));
  }
  return 0;
}

struct Entry {
  std::string text;
  bool popup;
};

// The texts of the menu in the order the message file names them.
std::vector<Entry> MenuPassTexts(HMENU menu) {
  std::vector<Entry> out;
  for (int p = 0; p < GetMenuItemCount(menu); ++p) {
    out.push_back({GetMenuString(menu, static_cast<UINT>(p), MF_BYPOSITION), true});
    HMENU sub = GetSubMenu(menu, p);
    for (int q = 0; q < GetMenuItemCount(sub); ++q) {
      if (GetMenuState(sub, static_cast<UINT>(q), MF_BYPOSITION) & MF_SEPARATOR) continue;
      HMENU nested = GetSubMenu(sub, q);
      out.push_back({GetMenuString(sub, static_cast<UINT>(q), MF_BYPOSITION), nested != nullptr});
      for (int r = 0; nested && r < GetMenuItemCount(nested); ++r)
        if (!(GetMenuState(nested, static_cast<UINT>(r), MF_BYPOSITION) & MF_SEPARATOR))
          out.push_back({GetMenuString(nested, static_cast<UINT>(r), MF_BYPOSITION), false});
    }
  }
  return out;
}

// The shipped file's lines as the two parts read them: the counted menu lines
// (first character kept, "[" for a popup), then every later line that is no
// comment or empty line.
void SplitShippedFile(std::size_t menuEntries, std::vector<std::string>& menu, std::vector<std::string>& rest) {
  std::ifstream in(kBuild + "veskal.mes");
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > 79) ADD_FAILURE() << "longer than one read: " << line;
    if (menu.size() < menuEntries) {
      if (!line.empty() && (line[0] == '[' || line[0] == ' ')) menu.push_back(line);
    } else if (!line.empty() && line[0] != '#') {
      rest.push_back(line);
    }
  }
}

class ShippedDataTest : public DispatchTest {
 protected:
  void TearDown() override {
    UnloadPlugins();
    ResetPluginHostGlobals();
    FreeSounds();
    ResetSoundGlobals();
    DispatchTest::TearDown();
  }
};

TEST_F(ShippedDataTest, TheMessageFileBesideTheProgramMakesEveryMenuAndCommandBarTextEnglish) {
  const std::vector<Entry> japanese = MenuPassTexts(gMainMenu);
  const std::array<std::string, COMMAND_BAR_CAPTION_COUNT> japaneseBar = gCommandBarCaptions;
  ASSERT_GT(japanese.size(), 100u);

  // One line per menu entry, popups as popups, and exactly the bar's lines after them.
  std::vector<std::string> menuLines, barLines;
  SplitShippedFile(japanese.size(), menuLines, barLines);
  ASSERT_EQ(menuLines.size(), japanese.size());
  for (std::size_t i = 0; i < japanese.size(); ++i)
    EXPECT_EQ(menuLines[i][0] == '[', japanese[i].popup) << "line for \"" << japanese[i].text << "\": " << menuLines[i];
  EXPECT_EQ(barLines.size(), static_cast<std::size_t>(COMMAND_BAR_CAPTION_COUNT));

  std::filesystem::copy_file(kBuild + "veskal.mes", gProgramDirectory + "veskal.mes");
  LoadMessageFile(gMainMenu);
  ASSERT_EQ(gLanguageEnglish, 1);

  // Each entry English, with the Alt letter of the Japanese entry it replaces;
  // the Japanese display menu's own texts share C, and the English tool display
  // window takes L.
  const std::vector<Entry> english = MenuPassTexts(gMainMenu);
  ASSERT_EQ(english.size(), japanese.size());
  for (std::size_t i = 0; i < english.size(); ++i) {
    SCOPED_TRACE("entry " + std::to_string(i) + ": " + japanese[i].text + " -> " + english[i].text);
    EXPECT_TRUE(Ascii(english[i].text));
    EXPECT_NE(AltLetter(english[i].text), 0);
    const bool sharedInJapanese = japanese[i].text == "工具表示ダイアログ表示(&C)";
    EXPECT_EQ(AltLetter(english[i].text), sharedInJapanese ? 'L' : AltLetter(japanese[i].text));
  }

  EXPECT_EQ(gCommandBarCaptions[0], "Menu");
  std::set<std::string> labels;
  for (int k = 1; k < COMMAND_BAR_CAPTION_COUNT; ++k) {
    const std::string& caption = gCommandBarCaptions[k];
    SCOPED_TRACE(caption);
    EXPECT_TRUE(Ascii(caption));
    // The label changes, the button's own "(&K)" stays.
    EXPECT_EQ(caption.substr(4), japaneseBar[k].substr(japaneseBar[k].rfind("(&")));
    EXPECT_NE(caption.substr(0, 4), "    ");
    labels.insert(caption.substr(0, 4));
  }
  EXPECT_EQ(labels.size(), static_cast<std::size_t>(COMMAND_BAR_CAPTION_COUNT - 1));

  // The plug-ins' items, inserted after the file was read, are English too.
  const std::string plugins = folder + "/plugins/";
  std::filesystem::create_directory(plugins);
  for (const auto& [sample, name] : {std::pair{"sample_simulator", "vksim"}, {"sample_modifier", "vkmod"},
                                     {"sample_singles", "vknccom"}})
    std::filesystem::copy_file(kBuild + "plugins/" + sample + ".so", plugins + name + ".so");
  gPluginFolder = plugins;
  LoadPlugins();
  InitPluginsAndMenus(window, gMainMenu, gLanguageEnglish);
  EXPECT_EQ(GetMenuString(gMainMenu, IDM_SIMULATOR_PLUGIN_1, MF_BYCOMMAND), "Sample simulator or F8");
  EXPECT_EQ(GetMenuString(gMainMenu, IDM_MODIFIER_PLUGIN_1, MF_BYCOMMAND), "Sample: lower by 1 mm");
  EXPECT_EQ(GetMenuString(gMainMenu, IDM_NCCOM_TOGGLE, MF_BYCOMMAND), "Disable vknccom.dll(&N)");
  EXPECT_EQ(MenuPassTexts(gMainMenu).size(), english.size() + 3);
  for (const Entry& e : MenuPassTexts(gMainMenu)) EXPECT_TRUE(Ascii(e.text)) << e.text;
}

// Each menu's entries with an Alt letter used by another entry of the same
// menu, "menu: letter: text | text", the menu bar's and every popup's, nested
// ones too.
void ListSharedLetters(HMENU menu, const std::string& name, std::vector<std::string>& shared) {
  std::map<char, std::vector<std::string>> byLetter;
  for (int p = 0; p < GetMenuItemCount(menu); ++p) {
    if (GetMenuState(menu, static_cast<UINT>(p), MF_BYPOSITION) & MF_SEPARATOR) continue;
    const std::string text = GetMenuString(menu, static_cast<UINT>(p), MF_BYPOSITION);
    if (const char letter = AltLetter(text)) byLetter[letter].push_back(text);
    if (HMENU sub = GetSubMenu(menu, p)) ListSharedLetters(sub, text, shared);
  }
  for (const auto& [letter, texts] : byLetter) {
    if (texts.size() < 2) continue;
    std::string line = name + ": " + letter + ":";
    for (const std::string& t : texts) line += " " + t + (&t == &texts.back() ? "" : " |");
    shared.push_back(line);
  }
}

// Alt+letter in an open menu goes to the one entry with that letter: each
// letter is used once in each menu of the English interface, and of the
// Japanese one but where the resource's own texts share one (the tool display
// window and the path's construction points of the display menu, both C);
// the English file gives one of those its own letter.
TEST_F(ShippedDataTest, EachAltLetterIsUsedOnceInItsMenuInEnglishAndInOurJapaneseTexts) {
  std::vector<std::string> japanese;
  ListSharedLetters(gMainMenu, "menu bar", japanese);
  EXPECT_EQ(japanese, (std::vector<std::string>{"表示(&D): C: 工具表示ダイアログ表示(&C) | パスの構成点表示(&C)"}));
  std::filesystem::copy_file(kBuild + "veskal.mes", gProgramDirectory + "veskal.mes");
  LoadMessageFile(gMainMenu);
  ASSERT_EQ(gLanguageEnglish, 1);
  std::vector<std::string> english;
  ListSharedLetters(gMainMenu, "menu bar", english);
  EXPECT_EQ(english, std::vector<std::string>{});
}

uint32_t Le(const std::vector<uint8_t>& b, std::size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b[at + static_cast<std::size_t>(i)];
  return v;
}

TEST_F(ShippedDataTest, TheSoundsBesideTheProgramAreShortQuietDistinctWaves) {
  gProgramDirectory = kBuild;  // the current folder holds none of them
  gDefineSettings.sound = 1;
  LoadSounds();
  std::set<std::vector<uint8_t>> distinct;
  for (int slot = 0; slot < SOUND_SLOT_COUNT; ++slot) {
    const std::vector<uint8_t>& w = gSoundImages[static_cast<std::size_t>(slot)];
    SCOPED_TRACE(kSoundFileNames[slot]);
    ASSERT_GE(w.size(), 44u);
    EXPECT_EQ(std::string(w.begin(), w.begin() + 4), "RIFF");
    EXPECT_EQ(Le(w, 4, 4), w.size() - 8);
    EXPECT_EQ(std::string(w.begin() + 8, w.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(Le(w, 20, 2), 1u);   // PCM
    EXPECT_EQ(Le(w, 22, 2), 1u);   // mono
    EXPECT_EQ(Le(w, 34, 2), 16u);  // 16 bits
    const uint32_t rate = Le(w, 24, 4);
    EXPECT_EQ(std::string(w.begin() + 36, w.begin() + 40), "data");
    const uint32_t bytes = Le(w, 40, 4);
    ASSERT_EQ(bytes, w.size() - 44);
    const double length = bytes / 2.0 / rate;
    EXPECT_GT(length, 0.02);
    EXPECT_LE(length, 1.0);  // a sound played to its end holds the window
    int peak = 0;
    double energy = 0;
    for (std::size_t i = 44; i + 1 < w.size(); i += 2) {
      const int v = static_cast<int16_t>(Le(w, i, 2));
      peak = std::max(peak, std::abs(v));
      energy += double(v) * v;
    }
    const double rms = std::sqrt(energy / (bytes / 2));
    EXPECT_GT(rms, 300.0);       // audible
    EXPECT_LE(peak, 32767 / 3);  // and quiet
    distinct.insert(w);
  }
  EXPECT_EQ(distinct.size(), static_cast<std::size_t>(SOUND_SLOT_COUNT));
}

}  // namespace

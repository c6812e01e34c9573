// The file dialogs: suffix lists, filter lists with plug-in entries, titles,
// remembered entries, the folder handed back and the OK label of the hook.
#include "definitions/plugin_tables.h"
#include "shell/dialogs/file_dialogs.h"
#include "shell/plugins/stock_plugins.h"
#include "stock/dmf_rotary.h"
#include "stock/model_services.h"
#include "stock/stock_edits.h"
#include "stock/stock_file_kinds.h"
#include "stock_cmd_support.h"

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

// Only the address is used: a non-null module pointer stands for a loaded plug-in, and nothing is
// read through it.
int gModule = 0;

// The list is a set of suffixes parted by semicolons, and one of them has to match the end of the
// name, whatever the case. ".NC" therefore takes "A.NC" but not "A.NCX", and the name "C" is
// shorter than the suffix and fails. A null module gives 0 before the list counts, even for the
// empty list that otherwise matches every name.
TEST(FileDialogSuffixes, MatchesSuffixList) {
  struct Case {
    const void* module;
    const char* name;
    const char* list;
    int result;
  };
  const Case cases[] = {
      {&gModule, "PART.dmf", ".DMF", 1},  {&gModule, "A.NC", ".TAP;.NC", 1}, {&gModule, "A.NCX", ".TAP;.NC", 0},
      {&gModule, "any.txt", "", 1},       {nullptr, "any.txt", "", 0},       {&gModule, "C", ".NC", 0},
      {&gModule, "x.abc", ".TAP;", 1},  // the empty last entry matches everything
      {nullptr, "A.NC", ".NC", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(MatchesSuffixList(c.module, c.name, c.list), c.result) << c.name << " " << c.list;
}

// Each suffix gets its own star, and the separators stay. The empty list turns into "*", which
// agrees with MatchesSuffixList, where an empty list accepts any name for a loaded module.
TEST(FileDialogSuffixes, SuffixListToPattern) {
  EXPECT_EQ(SuffixListToPattern(".NC;.TAP"), "*.NC;*.TAP");
  EXPECT_EQ(SuffixListToPattern(".MIN"), "*.MIN");
  EXPECT_EQ(SuffixListToPattern(""), "*");
}

TEST(FileDialogSuffixes, PluginEntriesFollowTheBaseWithoutGaps) {
  const std::string base = BuildFilterList({{"A(*.A)", "*.A"}});
  // The last two characters of the base are cut off so that the plug-in entries continue the list
  // instead of following its end mark. The finished list has to end in two NULs again.
  const std::string list =
      AppendPluginFilters(base.substr(0, base.size() - 2), 3, {&gModule, nullptr, &gModule},
                          {"Zero", "One", "Two"}, {".Z0", ".Z1", ".Y;.Z"});
  // Slot 1 has a null module, so its name and suffix are dropped together and "Two" follows "Zero"
  // directly. The suffixes ".Y;.Z" stay one entry with two patterns.
  EXPECT_EQ(SplitFilterList(list), (Entries{{"A(*.A)", "*.A"}, {"Zero", "*.Z0"}, {"Two", "*.Y;*.Z"}}));
  EXPECT_EQ(list.substr(list.size() - 2), std::string(2, '\0'));
  // The folder comes back without its trailing slash, so a file directly under the root gives an
  // empty string and not "/".
  EXPECT_EQ(CopyFolderPart("/data/work/a.DMF"), "/data/work");
  EXPECT_EQ(CopyFolderPart("/a.DMF"), "");
}

class FileDialogTest : public StockCommandTest {};

// Four dialogs are opened with no scripted answers, and only the recorded requests are checked, in
// the order of the calls. The loader table is filled between the second and the third call, so
// r[0] shows the bare stock list and r[2] the same list with plug-ins.
TEST_F(FileDialogTest, StockOpenListAndTitleByLanguage) {
  std::string folder = dir_, path;
  gLanguageEnglish = 1;
  ShowOpenDefinitionDialog(nullptr, OPEN_KIND_STOCK, folder, path);
  gLanguageEnglish = 0;
  ShowOpenDefinitionDialog(nullptr, OPEN_KIND_BASIC_MODEL, folder, path);
  // Slots 0 and 2 are filled and slot 1 is left alone, so the two plug-in entries have to come out
  // next to each other, at positions 3 and 4 after the three built-in ones.
  gLoaderPlugins[0].module = &gModule;
  gLoaderPlugins[0].displayName = "Points";
  gLoaderPlugins[0].suffixes = ".PTS";
  gLoaderPlugins[2].module = &gModule;
  gLoaderPlugins[2].displayName = "Mesh";
  gLoaderPlugins[2].suffixes = ".MSH;.OBJ";
  gLanguageEnglish = 1;
  ShowOpenDefinitionDialog(nullptr, OPEN_KIND_STOCK, folder, path);
  ShowOpenDefinitionDialog(nullptr, OPEN_KIND_TOOL_TABLE, folder, path);

  const auto& r = RecordedFileDialogs();
  // Asserted, because the checks below index the records directly.
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(SplitFilterList(r[0].request.filter),
            (Entries{{"DMF(*.DMF)", "*.DMF"}, {"STL Format(*.STL)", "*.STL"}, {"MODEL(*.DMF;*.STL)", "*.DMF;*.STL"}}));
  EXPECT_EQ(r[0].request.title, "DMF");
  EXPECT_EQ(r[0].request.flags, 0x8100Cu);
  ASSERT_NE(r[0].request.defaultExtension, nullptr);
  EXPECT_STREQ(r[0].request.defaultExtension, "");
  EXPECT_EQ(r[0].request.initialDir, dir_);
  EXPECT_EQ(r[1].request.title, "基準形状ファイル");
  EXPECT_EQ(SplitFilterList(r[1].request.filter)[2].first, "形状ﾌｧｲﾙ(*.DMF;*.STL)");
  const Entries withPlugins = SplitFilterList(r[2].request.filter);
  ASSERT_EQ(withPlugins.size(), 5u);
  EXPECT_EQ(withPlugins[3], (std::pair<std::string, std::string>{"Points", "*.PTS"}));
  EXPECT_EQ(withPlugins[4], (std::pair<std::string, std::string>{"Mesh", "*.MSH;*.OBJ"}));
  // The loaders are still in the table here, yet the tool table list keeps its single entry:
  // plug-ins extend the stock list, not this one.
  EXPECT_EQ(SplitFilterList(r[3].request.filter), (Entries{{"TTL(*.TTL)", "*.TTL"}}));
  EXPECT_EQ(r[3].request.title, "TTL");
}

TEST_F(FileDialogTest, RememberedEntriesSurviveACancel) {
  std::string folder = "/start", path = "/old/a.dmf";
  // Each answer gives the result, the chosen path and the filter entry. The cancelled one carries
  // entry 1, which differs from the remembered 2, so storing it by mistake would show up in the
  // third request.
  ScriptFileDialogs({{1, "/data/b.stl", 2}, {0, "", 1}, {1, "/data/c.dmf", 0}});
  EXPECT_EQ(ShowOpenDefinitionDialog(nullptr, OPEN_KIND_STOCK, folder, path), 1);
  EXPECT_EQ(path, "/data/b.stl");
  EXPECT_EQ(folder, "/data");
  EXPECT_EQ(gStockFileKind, STOCK_FILE_STL_ASCII);
  EXPECT_EQ(ShowOpenDefinitionDialog(nullptr, OPEN_KIND_STOCK, folder, path), 0);
  EXPECT_EQ(path, "/data/b.stl");
  EXPECT_EQ(ShowOpenDefinitionDialog(nullptr, OPEN_KIND_STOCK, folder, path), 1);
  const auto& r = RecordedFileDialogs();
  // Before any choice the stock dialog starts on entry 3, the combined "MODEL" item. The first
  // answer picks 2, and the next two requests start from there.
  EXPECT_EQ(r[0].request.filterIndex, 3);
  EXPECT_EQ(r[1].request.filterIndex, 2);
  EXPECT_EQ(r[2].request.filterIndex, 2);  // the cancel kept the entry
  EXPECT_EQ(r[0].request.file, "");        // the path is not shown

  // The tool table dialog does not remember its entry.
  ScriptFileDialogs({{1, "/t/a.ttl", 1}});
  ShowOpenDefinitionDialog(nullptr, OPEN_KIND_TOOL_TABLE, folder, path);
  EXPECT_EQ(gOpenFilterIndex[OPEN_KIND_TOOL_TABLE], 1);
}

// The name goes in as the proposal and comes out as the chosen path, and the folder follows that
// path. A cancel leaves the name as it was.
TEST_F(FileDialogTest, SaveDialogsProposeTheNameAndKeepTheirEntry) {
  gLanguageEnglish = 1;
  int saver = 0;
  gSaverPlugins[1].module = &saver;
  gSaverPlugins[1].displayName = "Mine";
  gSaverPlugins[1].suffixes = ".MIN";
  std::string folder = "/w", name = "work.DMF";
  // Filter indexes count from one. Index 3 is entries[2], the one before the Motolora item, and so
  // the save kind becomes SAVE_KIND_STL_BINARY_INTEL. The second answer is a cancel with entry 5,
  // a number the one-entry image list does not even have.
  ScriptFileDialogs({{1, "/out/w.stl", 3}, {0, "", 5}});
  EXPECT_EQ(ShowSaveFileDialog(nullptr, SAVE_DIALOG_STOCK, folder, name), 1);
  EXPECT_EQ(name, "/out/w.stl");
  EXPECT_EQ(folder, "/out");
  EXPECT_EQ(gStockSaveKind, SAVE_KIND_STL_BINARY_INTEL);
  name = "image";
  EXPECT_EQ(ShowSaveFileDialog(nullptr, SAVE_DIALOG_IMAGE, folder, name), 0);
  EXPECT_EQ(name, "image");
  const auto& r = RecordedFileDialogs();
  EXPECT_EQ(r[0].request.file, "work.DMF");
  EXPECT_EQ(r[0].request.title, "Save Work");
  EXPECT_EQ(r[0].request.flags, 0x8000Eu);
  // An empty default extension (not none): a saved bare name takes the chosen type's.
  ASSERT_NE(r[0].request.defaultExtension, nullptr);
  EXPECT_STREQ(r[0].request.defaultExtension, "");
  EXPECT_EQ(r[0].request.hook, nullptr);
  const Entries entries = SplitFilterList(r[0].request.filter);
  ASSERT_EQ(entries.size(), 7u);
  EXPECT_EQ(entries[3].first, "STL Format/Binary/Motolora系(*.STL)");
  EXPECT_EQ(entries[6], (std::pair<std::string, std::string>{"Mine", "*.MIN"}));
  EXPECT_EQ(SplitFilterList(r[1].request.filter), (Entries{{"Image File(*.PNG)", "*.PNG"}}));
  EXPECT_EQ(gSaveFilterIndex[SAVE_DIALOG_STOCK], 3);
  // Still 1 after the cancelled dialog, so the 5 in its answer was not stored.
  EXPECT_EQ(gSaveFilterIndex[SAVE_DIALOG_IMAGE], 1);
}

TEST_F(FileDialogTest, NcDialogPutsTheUserPatternFirst) {
  gLanguageEnglish = 1;
  std::string folder = "/nc", path;
  ScriptFileDialogs({{1, "/nc2/p.tap", 3}});
  EXPECT_EQ(ShowOpenNcDialog(nullptr, folder, "*.NC;*.EIA", path), 1);
  EXPECT_EQ(path, "/nc2/p.tap");
  EXPECT_EQ(folder, "/nc2");
  // Opened a second time only to see the entry its request starts with: 3, as chosen in the first
  // dialog, although the user pattern has changed.
  ShowOpenNcDialog(nullptr, folder, "*.NC", path);
  const auto& r = RecordedFileDialogs();
  EXPECT_EQ(SplitFilterList(r[0].request.filter),
            (Entries{{"user specified files(*.NC;*.EIA)", "*.NC;*.EIA"}, {"NC-File(*.NC)", "*.NC"}, {"All(*.*)", "*.*"}}));
  EXPECT_EQ(r[0].request.filterIndex, 0);
  EXPECT_EQ(r[0].request.title, "NC DATA FILE");
  EXPECT_EQ(r[0].request.flags, 0x100Cu);
  ASSERT_NE(r[0].request.defaultExtension, nullptr);
  EXPECT_STREQ(r[0].request.defaultExtension, "");
  EXPECT_EQ(r[1].request.filterIndex, 3);
}

// Several operations can be pending at once, and the label follows a fixed precedence: the rotary
// load wins over the other three, and a reverse wins over a merge. With nothing pending the dialog
// gets no hook and the OK button keeps its own text.
TEST_F(FileDialogTest, HookLabelsOkByThePendingOperation) {
  struct Case {
    int rotary, reverse, basic, merge, english;
    const char* label;  // nullptr: no hook
  };
  const Case cases[] = {
      {1, 1, 1, 1, 1, "&GO"},        {0, 1, 0, 1, 1, "&Reverse"}, {0, 0, 1, 0, 1, "&OK"},
      {0, 0, 1, 0, 0, "これを基準に"}, {0, 0, 0, 1, 0, "これをマージ"}, {0, 0, 0, 0, 1, nullptr},
  };
  for (const Case& c : cases) {
    // Clears the earlier records, so at(0) below is the dialog of this case.
    ResetFileDialogRequests();
    gRotaryLoad.pending = c.rotary;
    gReverse.pending = c.reverse;
    gBasicModelDialogPending = c.basic;
    gMergeModel.pending = c.merge;
    gLanguageEnglish = c.english;
    std::string folder, path;
    ShowOpenDefinitionDialog(nullptr, OPEN_KIND_STOCK, folder, path);
    const FileDialogRecord& r = RecordedFileDialogs().at(0);
    if (!c.label) {
      EXPECT_EQ(r.request.hook, nullptr);
      EXPECT_EQ(r.request.flags, 0x8100Cu);
      EXPECT_TRUE(r.controlTexts.empty());
      continue;
    }
    // With a hook the flags are those of the plain dialog, 0x8100C, plus 0x800020.
    EXPECT_EQ(r.request.flags, 0x88102Cu);
    // Here at() throws when the hook has set no text for the OK button, so a missing label fails
    // the test instead of reading as an empty one.
    EXPECT_EQ(r.controlTexts.at(IDOK), c.label);
  }
  gRotaryLoad.pending = gReverse.pending = gBasicModelDialogPending = gMergeModel.pending = 0;
}

}  // namespace

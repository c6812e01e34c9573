/*
 * Puts copies of the built sample modules into a temporary folder under the names the plug-in host
 * tries, and checks what the host accepts, refuses, calls and releases. LoadPlugins fills the
 * tables from the folder. InitPluginsAndMenus then asks the modules for their names, adds the menu
 * items and drops modules whose INIT refuses, and CallPluginFree and UnloadPlugins end the cycle.
 * The tables, the refusal list and gPluginFolder are globals, so the fixture resets them around
 * each test, and a loop over cases unloads and rebuilds the folder for each pass.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <iterator>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "definitions/plugin_tables.h"
#include "definitions/settings.h"
#include "platform/os/file_system.h"
#include "platform/os/modules.h"
#include "platform/window/menu.h"
#include "resources/command_ids.h"
#include "resources/main_menu.h"
#include "shell/plugins/plugin_host.h"
#include "shell/plugins/plugin_menu_items.h"

namespace {

const std::string kSamples = std::string(VESKAL_BINARY_DIR) + "/plugins/";

// Gives each test its own plug-in folder and helpers to fill it, to find which file a table slot
// came from, and to see whether a file is still mapped into the process.
class PluginHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X characters, so this must be a writable array and
    // not a pointer to a literal. The folder it makes is open to its owner alone, which the host's
    // check of folder rights needs.
    char name[] = "/tmp/veskal_plugins_XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    dir_ = std::string(name) + "/";
    ResetPluginHostGlobals();
    gPluginFolder = dir_;
  }
  void TearDown() override {
    // Modules are released while the tables still hold their handles; only then are the tables
    // reset and the files deleted.
    UnloadPlugins();
    ResetPluginHostGlobals();
    std::filesystem::remove_all(dir_);
  }
  // A sample module under the name the host tries, or a file that is no module;
  // "sample@N" is the sample cut to its first N bytes ("@half" to half its
  // size, "@-1" without its last byte), as a copy that stopped part way;
  // "sample@shift" has 2 kB of zeros put in at 4096, as a damaged copy gives:
  // its headers are whole, what they point to is not.
  void Install(const std::string& sample, const std::string& moduleName) {
    const std::string file = dir_ + moduleName + ".so";
    if (sample == "garbage") {
      std::ofstream(file) << "not a shared object\n";
      return;
    }
    const size_t at = sample.find('@');
    // Without an "@" the position is npos, and substr(0, npos) gives the whole name, so an
    // unmarked sample is copied as it is.
    std::filesystem::copy_file(kSamples + sample.substr(0, at) + ".so", file);
    if (at == std::string::npos) return;
    const std::string cut = sample.substr(at + 1);
    if (cut == "shift") {
      std::ifstream in(file, std::ios::binary);
      std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      in.close();
      // What stood at offset 4096 now starts at 6144, while the headers in front still name the
      // old offsets.
      bytes.insert(4096, 2048, '\0');
      std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
      return;
    }
    const auto size = std::filesystem::file_size(file);
    // A file of 16000 bytes becomes 8000 with "half", 15999 with "-1" and 64 with "64". "-1" has
    // to be caught before stoul, which would accept the minus sign and wrap it to a huge size.
    std::filesystem::resize_file(file, cut == "half" ? size / 2 : cut == "-1" ? size - 1 : std::stoul(cut));
  }
  void InstallAll(const std::map<std::string, std::string>& modules) {
    for (const auto& [name, sample] : modules) Install(sample, name);
  }
  // The handle the host holds for a module name (loading an open module again
  // only counts it up), nullptr when the host does not hold it.
  ModuleHandle HandleOf(const std::string& moduleName) {
    ModuleHandle again = LoadModule(dir_ + moduleName + ".so");
    // Gives back the count the load above added. Without this the host's own unload would leave
    // the module open, and the later Mapped checks would fail.
    FreeModule(again);
    return again;
  }
  // Searches the kernel's list of this process's mappings for the full path. The ".so" belongs to
  // the search text, so "vkread" does not match a mapped "vkread1.so".
  bool Mapped(const std::string& moduleName) {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
      if (line.find(dir_ + moduleName + ".so") != std::string::npos) return true;
    return false;
  }
  // Reaches exports of a sample that the host's tables do not hold, such as its call counters. The
  // cast is unchecked: Fn must be the signature the sample really exports.
  template <class Fn>
  Fn Extra(void* module, const char* name) {
    return reinterpret_cast<Fn>(GetModuleSymbol(module, name));
  }
  std::string dir_;
};

// Each case fills a fresh folder and lists the module names expected in slots 0, 1, 2 in order. A
// name that is missing or rejected leaves no gap: with vkread rejected, vkread1 moves up to slot
// 0.
TEST_F(PluginHostTest, ModulesTakeDenseSlotsByNameSpellingAndRequiredEntries) {
  struct Case {
    const char* what;
    std::map<std::string, std::string> modules;
    std::vector<std::string> readerSlots;  // module name per accepted slot
    std::vector<std::string> neverLoaded;
  };
  const std::vector<Case> cases = {
      {"first name missing, later names fill the slots",
       {{"vkread1", "sample_reader"}, {"vkread2", "sample_reader"}, {"vkread3", "sample_reader_underscore"}},
       {"vkread1", "vkread2", "vkread3"},
       {}},
      {"three accepted: the fourth name is never loaded",
       {{"vkread", "sample_reader"},
        {"vkread1", "sample_reader_underscore"},
        {"vkread2", "sample_reader"},
        {"vkread3", "sample_reader"}},
       {"vkread", "vkread1", "vkread2"},
       {"vkread3"}},
      {"probe plain, required entries only with the underscore: not used",
       {{"vkread", "sample_reader_mixed"}, {"vkread1", "sample_reader"}},
       {"vkread1"},
       {"vkread"}},
      {"a file that fails to load and a module of another kind are passed over",
       {{"vkread", "garbage"}, {"vkread1", "sample_saver"}, {"vkread2", "sample_reader"}},
       {"vkread2"},
       {"vkread1"}},
      // The loader maps a module's segments from the file: one cut short
      // would fault inside it, so it is never handed to the loader.
      {"modules copied part way are passed over",
       {{"vkread", "sample_reader@half"}, {"vkread1", "sample_reader@64"}, {"vkread2", "sample_reader@-1"},
        {"vkread3", "sample_reader"}},
       {"vkread3"},
       {"vkread", "vkread1", "vkread2"}},
      {"entries exported as data are no entries",
       {{"vkread", "sample_data_entries"}, {"vkread1", "sample_reader_data_path"}, {"vkread2", "sample_reader"}},
       {"vkread2"},
       {"vkread", "vkread1"}},
  };
  for (const Case& c : cases) {
    // A module left over from the case before would take a slot in this one.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directory(dir_);
    InstallAll(c.modules);
    LoadPlugins();
    // This must stop the test on a mismatch, since the loop below reads one slot for each expected
    // name.
    ASSERT_EQ(gReaderPluginCount, static_cast<int>(c.readerSlots.size())) << c.what;
    for (size_t i = 0; i < c.readerSlots.size(); ++i) {
      // The samples give the same suffix list, so only the handle shows which file a slot was
      // filled from.
      EXPECT_EQ(gReaderPlugins[i].module, HandleOf(c.readerSlots[i])) << c.what << " slot " << i;
      EXPECT_NE(gReaderPlugins[i].path, nullptr) << c.what;
      EXPECT_EQ(gReaderPlugins[i].suffixes, ".snc;.sam") << c.what;
    }
    // Checked while the accepted modules are still loaded. It holds for a module that was not
    // opened as well as for one opened, rejected and released again.
    for (const std::string& name : c.neverLoaded) EXPECT_FALSE(Mapped(name)) << c.what << " " << name;
    UnloadPlugins();
    EXPECT_EQ(gReaderPluginCount, 0) << c.what;
    // After the unload no module of the case may stay mapped, accepted or not. The next pass
    // deletes the files, so this has to come first.
    for (const auto& [name, sample] : c.modules) EXPECT_FALSE(Mapped(name)) << c.what << " unloaded " << name;
  }
}

// Loads one folder holding samples for every kind of module and looks at the entry pointers.
// Optional entries a sample does not export must be null, since a null pointer is how a caller can
// tell that there is nothing to call.
TEST_F(PluginHostTest, EveryKindFindsItsEntriesAndMissingOnesStayNull) {
  InstallAll({{"vkread", "sample_reader"},
              {"vksim", "sample_simulator"},
              {"vkload2", "sample_loader"},
              {"vkload", "sample_modifier"},
              {"vkmod2", "sample_modifier"},
              {"vksave", "sample_saver"},
              {"vknccom", "sample_singles"},
              {"vkeditor", "sample_singles"},
              {"vksync", "sample_singles"}});
  LoadPlugins();
  const ReaderPlugin& r = gReaderPlugins[0];
  EXPECT_TRUE(r.suffix && r.init && r.kind && r.pathColor && r.totalBlock && r.open && r.tool &&
              r.startPoint && r.path && r.close && r.free);
  EXPECT_FALSE(r.toolLen || r.arbor);
  // The colours are already in the table after LoadPlugins alone; InitPluginsAndMenus has not run
  // in this test.
  EXPECT_EQ(r.pathColorCount, 2);
  EXPECT_EQ(r.pathColors[1], 0x00FF00u);

  ASSERT_EQ(gSimulatorPluginCount, 1);
  const SimulatorPlugin& s = gSimulatorPlugins[0];
  EXPECT_TRUE(s.menuItem && s.getWork && s.cutWork);
  EXPECT_FALSE(s.init || s.parameter || s.pathType || s.start || s.getTool || s.end || s.free);
  // One simulator is accepted, so slot 0 counts as loaded and slot 1, past the count, does not.
  EXPECT_EQ(IsSimulatorSlotLoaded(0), 1);
  EXPECT_EQ(IsSimulatorSlotLoaded(1), 0);

  ASSERT_EQ(gLoaderPluginCount, 1);  // the modifier copied as "vkload" lacks the probe
  EXPECT_EQ(gLoaderPlugins[0].module, HandleOf("vkload2"));
  EXPECT_EQ(gLoaderPlugins[0].suffixes, ".vkg");
  EXPECT_EQ(gModifierPluginCount, 1);
  // The index is the number in the module's name, and the value is its slot plus one, with 0 for
  // no module. Here vkmod2 sits in slot 0, so element 2 holds 1.
  EXPECT_EQ(std::vector<int>(gModifierSlotByModule, gModifierSlotByModule + 4), (std::vector<int>{0, 0, 1, 0}));
  EXPECT_EQ(gSaverPluginCount, 1);
  EXPECT_EQ(MatchesSaverSuffix(0, "/d/part.VKG"), 1);
  // Slot 1 lies past the one accepted saver, so even a fitting suffix gives 0. The check above
  // shows that case is ignored.
  EXPECT_EQ(MatchesSaverSuffix(1, "/d/part.vkg"), 0);
  EXPECT_EQ(MatchesLoaderSuffix(0, "/d/part.vkg"), 1);

  // The whole-file probe alone takes the NC-communication module; only the
  // underscored PUT takes the offset-exchange module, all its entries underscored.
  EXPECT_TRUE(gNcComPlugin.module && gNcComPlugin.toolF);
  EXPECT_FALSE(gNcComPlugin.tool || gNcComPlugin.init || gNcComPlugin.free);
  // The three single modules are copies of one sample file, so what each table holds depends on
  // the name it was loaded under and the entries looked up for that name.
  EXPECT_TRUE(gEditorPlugin.findWindow && gEditorPlugin.jump2);
  EXPECT_FALSE(gEditorPlugin.jump || gEditorPlugin.execProgram || gEditorPlugin.exit);
  EXPECT_TRUE(gSyncPlugin.module && gSyncPlugin.put && gSyncPlugin.init);
  EXPECT_FALSE(gSyncPlugin.get || gSyncPlugin.getName);
  EXPECT_EQ(IsNcComPluginLoaded(), 1);
}

// Under every name the host tries, a module whose entries are data and one
// cut short are passed over: no kind takes them, nothing is called. The one
// whose entries are data is a module of no kind, passed over in silence; a
// damaged file is told.
TEST_F(PluginHostTest, BrokenModulesOfEveryKindArePassedOver) {
  // The first name of each numbered kind and the names of the three single modules, so one pass
  // shows the same broken file to all eight kinds.
  const char* const names[] = {"vkread", "vksim", "vkload", "vkmod", "vksave", "vknccom", "vkeditor", "vksync"};
  for (const char* broken : {"sample_data_entries", "sample_singles@half", "sample_simulator@-1"}) {
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directory(dir_);
    for (const char* name : names) Install(broken, name);
    LoadPlugins();
    // The counts cannot go below zero, so a sum of 0 means each one is 0.
    EXPECT_EQ(gReaderPluginCount + gSimulatorPluginCount + gLoaderPluginCount + gModifierPluginCount +
                  gSaverPluginCount,
              0)
        << broken;
    EXPECT_FALSE(gNcComPlugin.module || gEditorPlugin.module || gSyncPlugin.module) << broken;
    for (const char* name : names) EXPECT_FALSE(Mapped(name)) << broken << " " << name;
    // The "@" in the sample's name marks a cut copy. Such a copy must give one refusal for each of
    // the eight names, while the whole module with data entries must give none.
    const bool damaged = std::string(broken).find('@') != std::string::npos;
    EXPECT_EQ(gPluginRefusals.size(), damaged ? std::size(names) : 0u) << broken;
    for (const PluginRefusal& r : gPluginRefusals)
      EXPECT_NE(r.english.find("is not loaded: it is not a complete shared object of this machine."), std::string::npos)
          << r.english;
    UnloadPlugins();
  }
}

// A module runs with every right of the user who starts the program, so
// before any of its code runs it must be such that no one else could have
// put it there: a file only its owner may write, owned by root or by that
// user, in folders of the same kind up to the root (one with the sticky bit
// lets others add files of their own, not replace ours). Then it is loaded in
// a child process first, where a module the loader faults on ends the child.
// What is refused is told, and the start goes on with the rest.
TEST_F(PluginHostTest, ModulesOthersCouldHaveChangedOrThatCrashTheLoaderAreRefusedAndTold) {
  namespace fs = std::filesystem;
  // Lies inside the plug-in folder so that remove_all clears it too. The host looks for modules in
  // the folder itself, so one moved here is reached only through a link.
  const std::string outside = dir_ + "elsewhere/";
  struct Case {
    const char* what;
    // Changes the folder that InstallAll has just filled, so each case spells out only what
    // differs from two good modules.
    std::function<void()> prepare;  // after vkread (the case's module) and vkread1 are installed
    std::vector<std::string> slots;
    std::string said;  // in every refusal ("" none)
    // One for each refused module: 2 when the shared folder is at fault, 1 when only vkread is.
    size_t refusals;
    bool asRoot;  // needs root to give a file away
  };
  // Sets exactly these bits, whatever the process's umask is, so a case does not depend on who
  // runs the test.
  auto mode = [&](const std::string& path, fs::perms perms) { fs::permissions(path, perms); };
  // This is mode 0755. The group case adds one bit to it and gets 0775, so the group's write right
  // is the only thing that can cause the refusal.
  const fs::perms kOwnerOnly = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec;
  const std::vector<Case> cases = {
      {"a damaged copy faults the loader in the child alone",
       [&] {
         // copy_file throws when the target exists, and InstallAll has already put a whole
         // vkread.so here.
         fs::remove(dir_ + "vkread.so");
         Install("sample_reader@shift", "vkread");
       },
       {"vkread1"},
       "loading it in a separate process ended with signal 11.",
       1,
       false},
      {"others may write the module",
       [&] { mode(dir_ + "vkread.so", fs::perms::all & ~fs::perms::owner_exec); },
       {"vkread1"},
       "others than its owner may write it.",
       1,
       false},
      {"its group may write the module",
       [&] { mode(dir_ + "vkread.so", kOwnerOnly | fs::perms::group_write); },
       {"vkread1"},
       "others than its owner may write it.",
       1,
       false},
      {"others may write the folder: no module of it is used",
       [&] { mode(dir_, fs::perms::all); },
       {},
       "others than its owner may write its folder " + dir_.substr(0, dir_.size() - 1) + ".",
       2,
       false},
      {"a link to a module in a folder others may write",
       [&] {
         fs::create_directory(outside);
         // The file keeps its own mode when it moves, and the link stands in a good folder. The
         // refusal can therefore come only from the folder the link leads to, which the message
         // must name.
         fs::rename(dir_ + "vkread.so", outside + "vkread.so");
         fs::create_symlink(outside + "vkread.so", dir_ + "vkread.so");
         mode(outside, fs::perms::all);
       },
       {"vkread1"},
       "others than its owner may write its folder " + outside.substr(0, outside.size() - 1) + ".",
       1,
       false},
      {"a folder with the sticky bit keeps our own modules ours",
       [&] { mode(dir_, fs::perms::all | fs::perms::sticky_bit); },
       {"vkread", "vkread1"},
       "",
       0,
       false},
      {"a module that belongs to someone else",
       [&] { ASSERT_EQ(chown((dir_ + "vkread.so").c_str(), 65534, 65534), 0); },
       {"vkread1"},
       "it belongs to user 65534, neither root nor the user running the program.",
       1,
       true},
      {"a folder that belongs to someone else",
       [&] {
         fs::create_directory(outside);
         fs::rename(dir_ + "vkread.so", outside + "vkread.so");
         fs::create_symlink(outside + "vkread.so", dir_ + "vkread.so");
         // Only the folder changes hands; the module in it still belongs to the user running the
         // test, so the owner of the folder alone decides.
         ASSERT_EQ(chown(outside.c_str(), 65534, 65534), 0);
       },
       {"vkread1"},
       "its folder " + outside.substr(0, outside.size() - 1) + " belongs to user 65534",
       1,
       true},
  };
  for (const Case& c : cases) {
    // Giving a file to another user needs root. An ordinary user runs six of the eight cases; the
    // two with chown are skipped without a message.
    if (c.asRoot && geteuid() != 0) continue;
    fs::remove_all(dir_);
    fs::create_directory(dir_);
    // create_directory follows the umask, and under 0002 the folder would be writable by its group
    // and refused in cases that are about something else.
    mode(dir_, fs::perms::owner_all);
    // vkread1 stays a good module, so it shows that refusing vkread does not stop the host from
    // taking the next name.
    InstallAll({{"vkread", "sample_reader"}, {"vkread1", "sample_reader"}});
    c.prepare();
    LoadPlugins();
    ASSERT_EQ(gReaderPluginCount, static_cast<int>(c.slots.size())) << c.what;
    for (size_t i = 0; i < c.slots.size(); ++i)
      EXPECT_EQ(gReaderPlugins[i].module, HandleOf(c.slots[i])) << c.what << " slot " << i;
    // Fewer than two slots means vkread was refused. Where the trial load ran, it ran in the
    // child, so its mappings must not show up in this process.
    if (c.slots.size() < 2) EXPECT_FALSE(Mapped("vkread")) << c.what;
    ASSERT_EQ(gPluginRefusals.size(), c.refusals) << c.what;
    for (const PluginRefusal& r : gPluginRefusals) {
      // The text stops before ".so" on purpose: it then fits vkread.so and vkread1.so alike, which
      // the case with two refusals needs.
      EXPECT_EQ(r.english.rfind("The plug-in " + dir_ + "vkread", 0), 0u) << c.what << ": " << r.english;
      EXPECT_NE(r.english.find(c.said), std::string::npos) << c.what << ": " << r.english;
      EXPECT_EQ(r.japanese.rfind("プラグイン" + dir_ + "vkread", 0), 0u) << c.what << ": " << r.japanese;
    }
    UnloadPlugins();
    mode(dir_, fs::perms::owner_all);
  }
}

// Calls the reader the way a run does: find it by file name, make it the active one, open the
// program, then ask for one block per call until the result is 0.
TEST_F(PluginHostTest, ReaderDeliversItsProgramThroughTheTable) {
  Install("sample_reader", "vkread");
  LoadPlugins();
  ASSERT_EQ(FindReaderPluginForFile("/jobs/part.SNC"), 0);
  EXPECT_EQ(FindReaderPluginForFile("/jobs/part.nc"), -1);
  // ActiveReaderPlugin goes by this index, so it has to be set before the call.
  gReaderPluginIndex = 0;
  ReaderPlugin* reader = ActiveReaderPlugin();
  ASSERT_NE(reader, nullptr);
  reader->open("/jobs/part.snc");
  struct Seen {
    int block, motion;
    double endX;
    std::string text;
    // EXPECT_EQ on the vectors needs an equality operator, and this one compares the members in
    // order.
    bool operator==(const Seen&) const = default;
  };
  std::vector<Seen> seen;
  for (int guard = 0; guard < 10; ++guard) {
    // Declared inside the loop so that each call starts from the same values. Block and motion
    // start at -1, so a 0 in the result was written by the module and is not a leftover.
    int block = -1, motion = -1, plane = 0, colour = 0, result = -1;
    double spare[3] = {}, end[3] = {}, ijk[3] = {}, feed = 0;
    char text[PLUGIN_BLOCK_TEXT_BYTES] = {};
    reader->path(&block, &motion, spare, end, ijk, &plane, &feed, text, &colour, &result);
    if (result == 0) break;
    seen.push_back({block, motion, end[0], text});
  }
  // A block number of 0 means the program line carries none. Only the X of the end point is
  // compared: "G3 Y20 J10" keeps the 20 reached by "G1 X20", and the tool change shows 0.
  EXPECT_EQ(seen, (std::vector<Seen>{{10, 0, 0, "G0 Z10"},
                                     {0, 1, 20, "G1 X20 Z-1 F500"},
                                     {0, 1005, 0, "T5 M6"},
                                     {40, 3, 20, "G3 Y20 J10"}}));
}

// Runs the whole start twice, in English and in Japanese, with a new folder, a new load and a new
// menu each time, since the names and menu texts are fixed when the modules are initialised.
TEST_F(PluginHostTest, InitialisationNamesModulesInsertsMenuItemsAndDropsRefusers) {
  for (int english : {1, 0}) {
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directory(dir_);
    InstallAll({{"vkread", "sample_reader_refusing"},
                {"vkread1", "sample_reader"},
                {"vksim", "sample_simulator"},
                {"vksim1", "sample_simulator"},
                {"vksim2", "sample_simulator"},
                {"vkmod3", "sample_modifier"},
                {"vksave", "sample_saver"},
                {"vknccom", "sample_singles"},
                {"vksync", "sample_singles"}});
    LoadPlugins();
    // Loading accepts both readers. The refusing one has the entries it needs and is dropped only
    // when InitPluginsAndMenus calls its INIT.
    ASSERT_EQ(gReaderPluginCount, 2);
    HMENU menu = LoadMainMenu();
    // Counted before the items go in, so the checks below do not depend on how many items the menu
    // resource has.
    const int runItems = GetMenuItemCount(GetSubMenu(menu, MENU_POPUP_RUN));
    const int stockItems = GetMenuItemCount(GetSubMenu(menu, MENU_POPUP_STOCK));
    InitPluginsAndMenus(nullptr, menu, english);

    // The refused slot stays in place, empty. Later readers do not move up, so the good one is
    // still found at index 1.
    EXPECT_EQ(gReaderPlugins[0].module, nullptr);  // INIT answered 0
    EXPECT_EQ(MatchesReaderSuffix(0, "a.snc"), 0);
    EXPECT_EQ(FindReaderPluginForFile("a.snc"), 1);
    EXPECT_EQ(gReaderPlugins[1].displayName, english ? "Sample reader" : "サンプルリーダー");
    EXPECT_EQ(gSaverPlugins[0].displayName, english ? "Sample grid" : "サンプルグリッド");
    EXPECT_EQ(gSyncPlugin.module, nullptr);  // its INIT refuses

    const std::string sim = english ? "Sample simulator" : "サンプルシミュレータ";
    const std::string key = english ? "" : "キー";
    HMENU run = GetSubMenu(menu, 2);
    // The first two simulators get the keys F8 and F9 in their menu text and the third gets none.
    // In Japanese the key name is followed by "キー".
    const std::vector<std::string> names = {sim + " or F8" + key, sim + " or F9" + key, sim};
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(gSimulatorPlugins[i].menuName, names[i]) << english;
      // Slots 0 to 2 stand at positions 6 to 8 with the commands 32941 to 32943, so the slot
      // follows from the command by subtraction. They start greyed.
      EXPECT_EQ(GetMenuItemID(run, 6 + i), 32941u + i);
      EXPECT_EQ(GetMenuString(run, 6 + i, MF_BYPOSITION), names[i]);
      EXPECT_EQ(GetMenuState(run, 32941 + i, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
    }
    EXPECT_EQ(GetMenuItemID(run, 5), static_cast<UINT>(IDM_FAST_CUT_AND_SHOW));  // after the fast engine
    EXPECT_EQ(GetMenuItemCount(run), runItems + 3);
    EXPECT_EQ(LoadedSimulatorPluginCount(), 3);

    HMENU stock = GetSubMenu(menu, 1);
    // The modifier's item takes position 13, which moves the thinning item to 14 and makes the
    // popup one longer.
    EXPECT_EQ(GetMenuItemID(stock, 13), 32911u);
    EXPECT_EQ(GetMenuItemID(stock, 14), static_cast<UINT>(IDM_THIN_STOCK));  // before the thinning
    EXPECT_EQ(GetMenuItemCount(stock), stockItems + 1);
    EXPECT_EQ(GetMenuState(stock, 32911, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
    EXPECT_EQ(gModifierSlotByModule[3], 1);
    EXPECT_EQ(LoadedModifierPluginCount(), 1);

    HMENU files = GetSubMenu(menu, 3);
    EXPECT_EQ(GetMenuItemID(files, 0), 32931u);
    EXPECT_EQ(GetMenuString(files, 0, MF_BYPOSITION),
              english ? "Disable vknccom.dll(&N)" : "vknccom.dllの無効化(&N)");
    // Unlike the simulator and modifier items, this one can be chosen at once.
    EXPECT_EQ(GetMenuState(files, 32931, MF_BYCOMMAND) & MF_GRAYED, 0u);
    // The menu was never attached to a window, so no window will destroy it.
    DestroyMenu(menu);
    UnloadPlugins();
    // Covers the reader that refused at INIT: its file must be gone from the process too.
    EXPECT_FALSE(Mapped("vkread"));
  }
}

// The sample counts its own calls. The two readers are separate files, so each has its own
// counters, and a count of 1 in both shows that neither was left out or called twice.
TEST_F(PluginHostTest, FreeEntriesAreCalledOnceAndUnloadingEmptiesTheTables) {
  InstallAll({{"vkread", "sample_reader"}, {"vkread1", "sample_reader"}, {"vkmod", "sample_modifier"}});
  LoadPlugins();
  InitPluginsAndMenus(nullptr, nullptr, 1);
  using Calls = void (*)(int*, int*, int*);
  for (int slot = 0; slot < 2; ++slot) {
    Calls calls = Extra<Calls>(gReaderPlugins[slot].module, "SampleReaderCalls");
    ASSERT_NE(calls, nullptr);
    // Starting at -1 shows that the 0 checked below was really written by the module.
    int opens = 0, closes = 0, frees = -1;
    calls(&opens, &closes, &frees);
    EXPECT_EQ(frees, 0);
  }
  // Calls the FREE entries but leaves the modules loaded, so their counters can still be read.
  // After UnloadPlugins the function pointers would lead into unmapped memory.
  CallPluginFree();
  for (int slot = 0; slot < 2; ++slot) {
    int opens = 0, closes = 0, frees = 0;
    Extra<Calls>(gReaderPlugins[slot].module, "SampleReaderCalls")(&opens, &closes, &frees);
    EXPECT_EQ(frees, 1) << slot;
  }
  UnloadPlugins();
  EXPECT_EQ(gReaderPluginCount + gModifierPluginCount, 0);
  EXPECT_EQ(gReaderPlugins[0].module, nullptr);
  EXPECT_EQ(gModifierSlotByModule[0], 0);
  EXPECT_EQ(LoadedModifierPluginCount(), 0);
  EXPECT_FALSE(Mapped("vkread") || Mapped("vkread1") || Mapped("vkmod"));
}

TEST_F(PluginHostTest, ModulesComeOnlyFromThePluginFolder) {
  // A module in the current folder is not taken while the plug-in folder is the
  // program's own.
  Install("sample_reader", "vkread");
  // The current folder belongs to the whole process, so it is put back before the second load and
  // before TearDown deletes the folder.
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(dir_);
  // An empty folder name stands for the program's own folder, as the path checked next shows.
  gPluginFolder.clear();
  EXPECT_EQ(PluginModulePath("vkread"), GetProgramDirectory() + "vkread.so");
  LoadPlugins();
  std::filesystem::current_path(previous);
  EXPECT_EQ(gReaderPluginCount, 0);
  // The fixture's name ends in "/"; the host has to find the module without it as well.
  gPluginFolder = dir_.substr(0, dir_.size() - 1);  // without the trailing "/"
  LoadPlugins();
  EXPECT_EQ(gReaderPluginCount, 1);
}

TEST_F(PluginHostTest, SaverAndLoaderRoundTripTheStock) {
  InstallAll({{"vksave1", "sample_saver"}, {"vkload", "sample_loader"}});
  LoadPlugins();
  ASSERT_EQ(gSaverPluginCount, 1);
  ASSERT_EQ(gLoaderPluginCount, 1);
  const SaverPlugin& saver = gSaverPlugins[0];
  const LoaderPlugin& loader = gLoaderPlugins[0];
  ASSERT_TRUE(saver.getSaveLevel && saver.saveWork && loader.getWorkSize && loader.loadWork);
  EXPECT_EQ(saver.parameter, nullptr);
  EXPECT_EQ(loader.startPoint, nullptr);

  // The grid is 3 by 2 cells, so heights and paint hold six values each, and the same counts are
  // passed again when loading.
  double max[3] = {20, 10, 5}, origin[3] = {-10, 5, -2}, pitch = 10;
  int nx = 3, ny = 2;
  float heights[6] = {5, 4.5f, 4, 3.25f, -1, 5};
  unsigned char paint[6] = {0, 2, 4, 0x10, 0x21, 0};
  int level = 2;
  const std::string path = dir_ + "stock.vkg";
  saver.getSaveLevel(&level);
  saver.saveWork(path.c_str(), max, origin, &pitch, &nx, &ny, heights, paint, nullptr);

  double readMax[3] = {}, readOrigin[3] = {}, readPitch = 0;
  // The size comes first: it gives the pitch that loadWork is then called with.
  loader.getWorkSize(path.c_str(), readMax, readOrigin, &readPitch);
  EXPECT_EQ(std::vector<double>(readMax, readMax + 3), std::vector<double>(max, max + 3));
  EXPECT_EQ(std::vector<double>(readOrigin, readOrigin + 3), std::vector<double>(origin, origin + 3));
  EXPECT_EQ(readPitch, 10.0);
  float readHeights[6] = {};
  unsigned char readPaint[6] = {};
  loader.loadWork(path.c_str(), &readPitch, &nx, &ny, readHeights, readPaint, nullptr);
  EXPECT_EQ(std::vector<float>(readHeights, readHeights + 6), std::vector<float>(heights, heights + 6));
  // Widened to int so that a failure prints numbers and not characters.
  EXPECT_EQ(std::vector<int>(readPaint, readPaint + 6), std::vector<int>(paint, paint + 6));

  // A file that is not a grid cancels the load through a negative pitch.
  std::ofstream(dir_ + "other.vkg") << "solid x\n";
  // Back to 0, so that a negative value can only come from the call below.
  readPitch = 0;
  loader.getWorkSize((dir_ + "other.vkg").c_str(), readMax, readOrigin, &readPitch);
  EXPECT_LT(readPitch, 0.0);
}

TEST(PluginSuffixTest, OnlyLoadedSlotsMatch) {
  ResetPluginHostGlobals();
  // Only the address matters: it stands in for a module handle that is not null. Since it is no
  // real module, the test ends with a reset and must not call UnloadPlugins, which would try to
  // free it.
  static int module = 0;
  gLoaderPluginCount = 1;
  gLoaderPlugins[0].suffixes = "";  // an empty list matches every name
  // The empty list would match, but the slot has no module yet, so the answer is still 0. This is
  // what protects the slot of a module that was dropped.
  EXPECT_EQ(MatchesLoaderSuffix(0, "/d/a.nc"), 0);
  gLoaderPlugins[0].module = &module;
  EXPECT_EQ(MatchesLoaderSuffix(0, "/d/a.nc"), 1);
  EXPECT_EQ(MatchesLoaderSuffix(1, "/d/a.nc"), 0);  // beyond the accepted count
  EXPECT_EQ(MatchesLoaderSuffix(5, "/d/a.nc"), 0);
  EXPECT_EQ(MatchesReaderSuffix(-1, "/d/a.nc"), 0);
  ResetPluginHostGlobals();
}

}  // namespace

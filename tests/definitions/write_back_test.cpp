// Writing settings, tool offsets and work offsets back: number formats, the
// exact bytes of a rewritten controller file, its backup, and the read back.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "../platform/as_user_without_write_right.h"
#include "definition_test_folder.h"
#include "definitions/color_table.h"
#include "definitions/controller_table.h"
#include "definitions/definition_files.h"
#include "definitions/offset_memory.h"
#include "definitions/offset_write_back.h"
#include "definitions/settings.h"
#include "definitions/settings_write_back.h"
#include "definitions/tool_table.h"
#include "kernel/stock_grid.h"
#include "nc/nc_state.h"
#include "platform/os/file_system.h"
#include "platform/os/profile_file.h"
#include "platform/window/message_box.h"
#include "platform/window/window.h"
#include "run/program_modes.h"
#include "shell/neighbour_services.h"
#include "shell/startup/command_line_requests.h"

namespace {

// Checks that session state written back to the settings file and the controller file has the
// expected bytes and reads back as the same values. A typical test writes a small file, lets the
// real reader fill the globals, changes some of them, calls the writer, compares the file and then
// resets and reads again. The globals outlive a test, so the fixtures reset them first. Refused
// saves run through AsUserWithoutWriteRight, whose callback reports its checks as bits of one
// number, 0 meaning that all held. Files are read in binary so that line ends are compared as
// stored.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// 0 when the refusal box of the saves was shown once for file, else 1.
int RefusalShown(const std::string& file) {
  // The size is tested first, so boxes[0] is not touched when no box was shown, and a refusal
  // shown twice fails as well.
  const auto& boxes = RecordedMessageBoxes();
  return boxes.size() == 1 && boxes[0].text == "Write Error: " + file + " (ファイルに書き込めません)" &&
                 boxes[0].caption == "Disk Over?"
             ? 0
             : 1;
}

// The open folder lets another user create and rename files in it, while the file itself is
// read-only. A save that replaces the file by renaming would therefore succeed, unless the writer
// checks the right to the file itself.
void ProtectInOpenFolder(const std::string& file) {
  ASSERT_EQ(chmod(std::filesystem::path(file).parent_path().c_str(), 0777), 0);
  ASSERT_EQ(chmod(file.c_str(), 0444), 0);
}

TEST(WriteBackFormat, IniNumbers) {
  // Up to six decimals are kept and trailing zeros dropped. 2.0000001 rounds to 2.000000 and
  // leaves "2." with its point, while 5.0 gives a plain "5". The point also stays for 1e12, and
  // negative zero loses its sign.
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {0.0, "0"},      {5.0, "5"},      {-3.0, "-3"},    {30.5, "30.5"},     {0.125, "0.125"},
      {-0.5, "-0.5"},  {2.0000001, "2."}, {100.000001, "100.000001"}, {-0.0, "0"}, {1e12, "1000000000000."},
  };
  for (const auto& c : cases) {
    char buffer[64];
    FormatIniNumber(buffer, sizeof buffer, c.value);
    EXPECT_STREQ(buffer, c.text) << c.value;
  }
}

TEST(WriteBackFormat, InitialSizesAreTheInverseOfTheirParsers) {
  ResetSettingsGlobals();
  // This is a reference to the global, so the resets and the parser below change what d shows.
  DmfDataSettings& d = gDmfDataSettings;
  const double corners[6] = {0, 0, 0, 100, 100, 30.5};
  std::copy(corners, corners + 6, d.initialSize);
  std::string text;
  FormatInitialSize(text);
  EXPECT_EQ(text, "(0,0,0,100,100,30.5)");

  // Each axis gives four fields: anchor word, extent and two margins. The word depends on the
  // axis: high on the first is RIGHT, low on the third is BOTTOM. The third axis thus becomes
  // BOTTOM,40,0,-2.
  d.initialAnchor[0] = ANCHOR_HIGH;
  d.initialAnchor[1] = ANCHOR_CENTER;
  d.initialAnchor[2] = ANCHOR_LOW;
  d.initialExtent[0] = 120.25;
  d.initialExtent[1] = 80;
  d.initialExtent[2] = 40;
  d.initialMargin[0][0] = 1.5;
  d.initialMargin[2][1] = -2;
  FormatInitialSize2(text);
  EXPECT_EQ(text, "(RIGHT,120.25,1.5,0,CENTER,80,0,0,BOTTOM,40,0,-2)");

  // A copy by value is needed here. With a reference, the reset and the parse would change both
  // sides and the comparison would always hold.
  const DmfDataSettings written = d;
  ResetSettingsGlobals();
  ParseInitialSize2(text.c_str());
  for (int axis = 0; axis < 3; ++axis) {
    EXPECT_EQ(d.initialAnchor[axis], written.initialAnchor[axis]);
    EXPECT_EQ(d.initialExtent[axis], written.initialExtent[axis]);
    EXPECT_EQ(d.initialMargin[axis][0], written.initialMargin[axis][0]);
    EXPECT_EQ(d.initialMargin[axis][1], written.initialMargin[axis][1]);
  }
}

class SettingsWriteBackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetNeighbourServices();
    ResetSettingsGlobals();
    ResetToolTableGlobals();
    ResetStockGridGlobals();
    ResetDefinitionFileGlobals();
    ResetMessageBoxes();
    ResetWindowLayer();
    gProcessorCount = 1;
    gIniFileName = "veskal.ini";
  }
  void TearDown() override {
    // The tests leave the windows of MakeWindow open, so the window layer is cleared here.
    ResetWindowLayer();
    ResetToolTableGlobals();
  }
  // The reset comes first, so that a value found afterwards was read from the file and is not left
  // over from before the write.
  void ReadBack() {
    ResetSettingsGlobals();
    ReadSettings();
  }
  HWND MakeWindow(int x, int y, int w, int h) {
    RegisterClass(WNDCLASS{0, DefWindowProc, nullptr, nullptr, nullptr, nullptr, "Main"});
    return CreateWindowEx(0, "Main", "", WS_OVERLAPPEDWINDOW, x, y, w, h, nullptr, nullptr, nullptr, nullptr);
  }
  DefinitionTestFolder folder;
};

TEST_F(SettingsWriteBackTest, RoundTripKeepsEveryWrittenState) {
  // The switches of [Save] are on so that the window place and the colours get written;
  // MinimisedWindowAndSwitchesOffWriteOnlyTheSwitches covers the case without the colour switches.
  folder.Write("veskal.ini", "; my settings\n[Save]\nDISPLAY=1\nWORK COLOR=1\nTOOL COLOR=1\nLINE COLOR=1\n"
                             "BACKGROUND=1\n[Define]\nSOUND=OFF\n");
  ReadSettings();
  ASSERT_EQ(gSaveSettings.display, 1);
  gSaveSettings.viewP = 1;
  gSaveSettings.viewT = 1;
  // The three parts differ by index, for example (5,10,15) for colour 5, so swapped entries or
  // swapped channels show up.
  for (int i = 0; i < kColorCount; ++i) gColors[i] = RGB(i, 2 * i, 3 * i);
  gDefineSettings.toolTopColorMode = 0;
  const double corners[6] = {-10, -20, 0, 110.5, 90, 30.25};
  std::copy(corners, corners + 6, gDmfDataSettings.initialSize);
  gDmfDataSettings.initialAnchor[1] = ANCHOR_HIGH;
  gDmfDataSettings.initialExtent[1] = 75.5;
  HWND main = MakeWindow(40, 50, 640, 480);
  WriteSettingsBack(main);
  // The expected colours are saved now, because ReadBack resets the globals before it reads.
  int colors[kColorCount];
  std::copy(gColors, gColors + kColorCount, colors);
  colors[COLOR_TOOL_TOP_SHOWN] = 0;

  ReadBack();
  EXPECT_EQ(gSaveSettings.display, 1);
  EXPECT_EQ(gSaveSettings.x, 40);
  EXPECT_EQ(gSaveSettings.y, 50);
  EXPECT_EQ(gSaveSettings.wide, 640);
  EXPECT_EQ(gSaveSettings.height, 480);
  EXPECT_EQ(gSaveSettings.show, SW_SHOWNORMAL);
  EXPECT_EQ(gSaveSettings.viewP, 1);
  EXPECT_EQ(gSaveSettings.viewT, 1);
  EXPECT_EQ(gDefineSettings.toolTopColorMode, 0);
  for (int i = 0; i < kColorCount; ++i) {
    if (i == COLOR_TOOL_TOP_SHOWN) continue;
    EXPECT_EQ(gColors[i], colors[i]) << kColorKeys[i].settingsKey;
  }
  for (int i = 0; i < 6; ++i) EXPECT_EQ(gDmfDataSettings.initialSize[i], corners[i]);
  EXPECT_EQ(gDmfDataSettings.initialAnchor[1], ANCHOR_HIGH);
  EXPECT_EQ(gDmfDataSettings.initialExtent[1], 75.5);
  // Lines the writer does not own stay where they were.
  const std::string text = ReadBytes(folder.Path("veskal.ini"));
  // Searching backwards from position 0 can match only at the very start, so this proves that the
  // comment, the section and its first key kept their places.
  EXPECT_EQ(text.rfind("; my settings\n[Save]\nDISPLAY=1\n", 0), 0u) << text;
  EXPECT_NE(text.find("SOUND=OFF\n"), std::string::npos);
}

// The colour mode switched in the session comes back at the next start; a mode
// the file already gives leaves the file's word for it (any word but TOOL-PEN
// is the cut-direction mode).
TEST_F(SettingsWriteBackTest, TheColourModeOfTheSessionIsKeptAndAnUnswitchedOneLeavesTheFile) {
  struct Case {
    const char* inFile;  // the [Define] COLOR MODE line, or none
    int session;
    const char* after;   // the line then
  };
  // Mode 1 without a line adds CUT-DIRECTION, and a switch to 0 rewrites the line as TOOL-PEN.
  // DIRECTION already reads as mode 1, so that word stays. Mode 0 without a line is what the
  // reader assumes anyway, so no line is added.
  const Case cases[] = {
      {nullptr, 1, "COLOR MODE=CUT-DIRECTION"}, {"COLOR MODE=CUT-DIRECTION", 0, "COLOR MODE=TOOL-PEN"},
      {"COLOR MODE=DIRECTION", 1, "COLOR MODE=DIRECTION"}, {nullptr, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.inFile ? c.inFile : "no line");
    ResetSettingsGlobals();
    folder.Write("veskal.ini", std::string("[Define]\nSOUND=OFF\n") + (c.inFile ? c.inFile + std::string("\n") : ""));
    ReadSettings();
    gDefineSettings.colorMode = c.session;
    WriteSettingsBack(nullptr);
    const std::string text = ReadBytes(folder.Path("veskal.ini"));
    if (c.after)
      EXPECT_NE(text.find(std::string(c.after) + "\n"), std::string::npos) << text;
    else
      EXPECT_EQ(text.find("COLOR MODE"), std::string::npos) << text;
    // Whether or not a line was written, the next start must arrive at the mode of the session.
    ReadBack();
    EXPECT_EQ(gDefineSettings.colorMode, c.session);
  }
}

// A settings file the user may not write keeps its bytes, though its folder
// would let a rename replace it; the saves' refusal box says why.
TEST_F(SettingsWriteBackTest, AProtectedSettingsFileIsRefusedWithTheSavesMessage) {
  const std::string text = "[Save]\nDISPLAY=1\nVIEW_P=0\n";
  const std::string ini = folder.Write("veskal.ini", text);
  ReadSettings();
  ProtectInOpenFolder(ini);
  const int failures = AsUserWithoutWriteRight([&] {
    // The boxes are cleared inside the callback, so that RefusalShown counts only what this save
    // shows.
    ResetMessageBoxes();
    gSaveSettings.viewP = 1;
    WriteSettingsBack(nullptr);
    // The shift binds tighter than the bitwise or: bit 0 means the bytes changed, bit 1 means the
    // refusal box was missing or wrong. A result of 2 is an untouched file without the right
    // message.
    return (ReadBytes(ini) != text) | RefusalShown(ini) << 1;
  });
  EXPECT_EQ(failures, 0);
}

TEST_F(SettingsWriteBackTest, MinimisedWindowAndSwitchesOffWriteOnlyTheSwitches) {
  folder.Write("veskal.ini", "[Save]\nDISPLAY=1\nX=7\nY=8\nHEIGHT=300\nWIDE=400\n");
  ReadSettings();
  HWND main = MakeWindow(40, 50, 640, 480);
  // A minimised window has no useful place to store, so the X=7 of the file must survive although
  // DISPLAY is on and the window was created at 40.
  ShowWindow(main, SW_MINIMIZE);
  ASSERT_TRUE(IsIconic(main));
  WriteSettingsBack(main);
  std::string value;
  GetPrivateProfileString("Save", "X", "", value, folder.Path("veskal.ini"));
  EXPECT_EQ(value, "7");
  // The call returns the length of the text it delivers. 6 is the length of the default "absent",
  // so the key is not in the file.
  EXPECT_EQ(GetPrivateProfileString("Save", "SHOW", "absent", value, folder.Path("veskal.ini")), 6);
  EXPECT_EQ(GetPrivateProfileString("Define", "WORK COLOR", "absent", value, folder.Path("veskal.ini")), 6);
  GetPrivateProfileString("DMFdata", "INITIAL SIZE", "", value, folder.Path("veskal.ini"));
  // The file gave no initial size, so this is the value the reset and the read left in the
  // globals; it is written without any switch.
  EXPECT_EQ(value, "(0,0,0,100,100,30)");
}

class OffsetWriteBackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetControllerGlobals();
    ResetOffsetMemoryGlobals();
    ResetDefinitionFileGlobals();
    ResetNcStateGlobals();
  }
  // Writes the controller file and reads it, as at start-up.
  void Load(const std::string& text) {
    path = folder.Write("shop.ctl", text);
    // The path is registered before the read, because ReadControllerTable takes it from this
    // table.
    gDefinitionFiles[DEF_FILE_CTL].path = path;
    ReadControllerTable();
  }
  // Only the offsets are cleared. The registered path has to stay, since the reader needs it to
  // find the file again.
  void Reread() {
    ResetOffsetMemoryGlobals();
    ReadControllerTable();
  }
  std::string Text() const { return ReadBytes(path); }
  DefinitionTestFolder folder;
  std::string path;
};

TEST_F(OffsetWriteBackTest, ToolOffsetRewriteExactBytesForMemoryTypes) {
  // This is a format string: %s receives the memory type. The lines mix forms the writer replaces
  // (MEMORY D01=, the bare D2) with lines it must leave alone, such as H01, EXOFS and D1000.
  const std::string original =
      "; shop controller\n"
      "TOOL OFFSET MEMORY %s\n"
      "MEMORY D01= 4.000000\n"
      "MEMORY H01= 100.000000\n"
      "D2 3.5\n"
      "MEMORY EXOFS= (1,2,3)\n"
      "MEMORY D07= 1.000000 0.100000\n"
      "MEMORY D1000= 9\n"
      "UNIT 1000";  // the last line has no line end
  // D01 is rewritten in its place and the bare D2 line goes, as its offset is zero. D07 has radius
  // 0 and wear 0.2: type A drops the line, type B writes both numbers. D12 had no line and is
  // appended, after UNIT 1000 has been given its missing line end.
  const struct {
    const char* type;
    const char* expected;
  } cases[] = {
      {"A",
       "; shop controller\n"
       "TOOL OFFSET MEMORY A\n"
       "MEMORY D01= 5.000000\n"
       "MEMORY H01= 100.000000\n"
       "MEMORY EXOFS= (1,2,3)\n"
       "MEMORY D1000= 9\n"
       "UNIT 1000\n"
       "MEMORY D12= 0.250000\n"},
      {"B",
       "; shop controller\n"
       "TOOL OFFSET MEMORY B\n"
       "MEMORY D01= 5.000000 0.000000\n"
       "MEMORY H01= 100.000000\n"
       "MEMORY EXOFS= (1,2,3)\n"
       "MEMORY D07= 0.000000 0.200000\n"
       "MEMORY D1000= 9\n"
       "UNIT 1000\n"
       "MEMORY D12= 0.250000 0.000000\n"},
  };
  for (const auto& c : cases) {
    // The second case needs fresh globals, or the offsets set by the first would be written too.
    SetUp();
    char text[512];
    std::snprintf(text, sizeof text, original.c_str(), c.type);
    Load(text);
    ASSERT_EQ(gToolOffsets.dRadius[2], 3.5f);
    gToolOffsets.dRadius[1] = 5.0f;
    gToolOffsets.dRadius[2] = 0.0f;  // zeroing the bare line's offset must stick
    gToolOffsets.dRadius[7] = 0.0f;
    gToolOffsets.dWear[7] = 0.2f;    // type A keeps no wear: the line goes
    gToolOffsets.dRadius[12] = 0.25f;
    ASSERT_EQ(WriteToolOffsetsToCtl(OFFSET_WRITE_D), 1);
    EXPECT_EQ(Text(), c.expected) << c.type;
    // The backup holds the bytes from before the rewrite, and the .new file must be gone once the
    // save is complete.
    EXPECT_EQ(ReadBytes(path + ".bak"), text);
    EXPECT_FALSE(folder.Exists("shop.ctl.new"));

    Reread();
    EXPECT_EQ(gToolOffsets.dRadius[1], 5.0f);
    EXPECT_EQ(gToolOffsets.dRadius[2], 0.0f);
    EXPECT_EQ(gToolOffsets.dRadius[12], 0.25f);
    EXPECT_EQ(gToolOffsets.hLength[1], 100.0f);
    // Entry 0 is EXOFS, and its third number is still the 3 of the original line after a rewrite
    // of the D offsets.
    EXPECT_EQ(gWorkOffsets.entries[0][2], 3.0);
  }
}

TEST_F(OffsetWriteBackTest, HRewriteLeavesDLinesAndStampsTheNewTime) {
  Load("TOOL OFFSET MEMORY C\nD1 2\nMEMORY D02= 3\nH1 50 0.5\n");
  // H1 gets a new length and keeps its wear of 0.5, so its bare line becomes a full MEMORY H01
  // line. H03 has only a wear and is appended with length zero. The D lines keep their bytes, even
  // the bare one.
  gToolOffsets.hLength[1] = 60.0f;
  gToolOffsets.hWear[3] = -0.01f;
  ASSERT_EQ(WriteToolOffsetsToCtl(OFFSET_WRITE_H), 1);
  EXPECT_EQ(Text(),
            "TOOL OFFSET MEMORY C\nD1 2\nMEMORY D02= 3\nMEMORY H01= 60.000000 0.500000\n"
            "MEMORY H03= 0.000000 -0.010000\n");
  // The stamp must equal the time the file has now, or the change watch would take this save for a
  // change from outside.
  uint64_t now = 0;
  ReadDefinitionFileTime(path, &now);
  EXPECT_EQ(gDefinitionFiles[DEF_FILE_CTL].lastWrite, now);
}

// A controller file that begins with a byte-order mark is read from its
// first line on, and its rewrite keeps the mark and replaces that line
// instead of adding a second entry for it.
TEST_F(OffsetWriteBackTest, AByteOrderMarkStaysInFrontAndTheFirstLineIsRewritten) {
  // Without a TOOL OFFSET MEMORY line the rewrite adds a wear column, hence the 0.000000 in the
  // expected line.
  Load("\xEF\xBB\xBFMEMORY D01= 4.000000\nUNIT 1000\n");
  ASSERT_EQ(gToolOffsets.dRadius[1], 4.0f);
  gToolOffsets.dRadius[1] = 5.0f;
  ASSERT_EQ(WriteToolOffsetsToCtl(OFFSET_WRITE_D), 1);
  EXPECT_EQ(Text(), "\xEF\xBB\xBFMEMORY D01= 5.000000 0.000000\nUNIT 1000\n");
}

TEST_F(OffsetWriteBackTest, WorkOffsetAppendExactBytesInTwoDialects) {
  // The dialect decides the name of entry 2: G55 by default, WK2 after PRODUCT OSP. Entry 150 is
  // WK150 in both.
  const struct {
    const char* dialectLine;
    const char* appended;
  } cases[] = {
      {"", "MEMORY G55= (10.000000,20.000000,-5.500000)\nMEMORY WK150= (1.250000,0.000000,-300.000000)\n"},
      {"PRODUCT OSP\n", "MEMORY WK2= (10.000000,20.000000,-5.500000)\nMEMORY WK150= (1.250000,0.000000,-300.000000)\n"},
  };
  for (const auto& c : cases) {
    SetUp();
    const std::string head = std::string(c.dialectLine) + "MEMORY EXOFS= (0,0,-100)\n";
    Load(head + "MEMORY G54= (1,1,1)\nMEMORY WK100= (7,8,9)\n; end\n");
    // An entry with three zeros loses its line instead of being written as zeros, and reads back
    // as zero because Reread clears the offsets first.
    gWorkOffsets.entries[1][0] = gWorkOffsets.entries[1][1] = gWorkOffsets.entries[1][2] = 0.0;  // G54 cleared
    gWorkOffsets.entries[2][0] = 10.0;
    gWorkOffsets.entries[2][1] = 20.0;
    gWorkOffsets.entries[2][2] = -5.5;
    gWorkOffsets.entries[150][0] = 1.25;
    gWorkOffsets.entries[150][2] = -300.0;
    gWorkOffsets.entries[WORK_OFFSET_EXOFS][2] = 55.0;  // never written
    ASSERT_EQ(WriteWorkOffsetsToCtl(), 1);
    // WK100 was not changed but is still rewritten in place with six decimals. The new entries
    // follow after the last line, here the closing comment.
    EXPECT_EQ(Text(), head + "MEMORY WK100= (7.000000,8.000000,9.000000)\n; end\n" + c.appended);
    EXPECT_FALSE(folder.Exists("shop.ctl.new"));

    Reread();
    EXPECT_EQ(gWorkOffsets.entries[1][0], 0.0);
    EXPECT_EQ(gWorkOffsets.entries[2][2], -5.5);
    EXPECT_EQ(gWorkOffsets.entries[100][1], 8.0);
    EXPECT_EQ(gWorkOffsets.entries[150][0], 1.25);
    EXPECT_EQ(gWorkOffsets.entries[150][2], -300.0);
    // The 55 set in memory was not saved, so the file's -100 is what comes back.
    EXPECT_EQ(gWorkOffsets.entries[WORK_OFFSET_EXOFS][2], -100.0);
  }
}

// A controller file the user may not write is not replaced (a rename would
// replace it): the refusal box, no backup, no new file.
TEST_F(OffsetWriteBackTest, AProtectedFileIsRefusedWithTheSavesMessage) {
  Load("MEMORY D01= 1.000000\n");
  const std::string before = Text();
  ProtectInOpenFolder(path);
  const int failures = AsUserWithoutWriteRight([&] {
    ResetMessageBoxes();
    // Both writers get a changed value, so each has something to save and must refuse by itself.
    // That is why two boxes are expected.
    gToolOffsets.dRadius[1] = 5.0f;
    gWorkOffsets.entries[1][0] = 2.0;
    // Each check sets its own bit: 1 and 2 for a writer that did not return 0, 4 for changed
    // bytes, 8 for a leftover backup or new file, 16 for wrong boxes. A result of 12 would mean
    // changed bytes and a leftover file.
    int failed = 0;
    failed |= WriteToolOffsetsToCtl(OFFSET_WRITE_D) != 0;
    failed |= (WriteWorkOffsetsToCtl() != 0) << 1;
    failed |= (Text() != before) << 2;
    failed |= (folder.Exists("shop.ctl.bak") || folder.Exists("shop.ctl.new")) << 3;
    failed |= (RecordedMessageBoxes().size() != 2 ||
               RecordedMessageBoxes()[0].text != "Write Error: " + path + " (ファイルに書き込めません)" ||
               RecordedMessageBoxes()[1].caption != "Disk Over?")
              << 4;
    return failed;
  });
  EXPECT_EQ(failures, 0);
}

TEST_F(OffsetWriteBackTest, MissingFileChangesNothing) {
  // The path is registered without Load, so no file exists behind it. Both writers must return 0
  // and must not create the file, a backup or a .new file, although an offset waits to be saved.
  gDefinitionFiles[DEF_FILE_CTL].path = folder.Path("absent.ctl");
  gToolOffsets.dRadius[1] = 5.0f;
  EXPECT_EQ(WriteToolOffsetsToCtl(OFFSET_WRITE_D), 0);
  EXPECT_EQ(WriteWorkOffsetsToCtl(), 0);
  EXPECT_FALSE(folder.Exists("absent.ctl"));
  EXPECT_FALSE(folder.Exists("absent.ctl.new"));
  EXPECT_FALSE(folder.Exists("absent.ctl.bak"));
}

}  // namespace

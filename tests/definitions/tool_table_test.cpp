#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "definitions/definition_files.h"
#include "definitions/plugin_tool_records.h"
#include "definitions/settings.h"
#include "definitions/tool_table.h"
#include "kernel/current_tool.h"
#include "kernel/cut_results.h"
#include "platform/window/message_box.h"
#include "run/program_modes.h"
#include "shell/neighbour_services.h"
#include "shell/startup/command_line_requests.h"

namespace fs = std::filesystem;

namespace {

const std::string kFixtures = std::string(VESKAL_FIXTURES_DIR) + "/definitions/";

class ToolTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetNeighbourServices();
    ResetSettingsGlobals();
    ResetToolTableGlobals();
    ResetDefinitionFileGlobals();
    ResetMessageBoxes();
    gBatchMode = 1;
    ASSERT_EQ(AllocToolArrays(), 1);
    char name[] = "/tmp/veskal_tools_XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    dir_ = name;
  }
  void TearDown() override {
    fs::remove_all(dir_);
    ResetToolTableGlobals();
  }
  void Read(const std::string& path) {
    gDefinitionFiles[DEF_FILE_TTL].path = path;
    ReadToolTable();
  }
  // A tool table written into the temporary folder from text (bytes as given).
  void ReadText(const std::string& text) {
    const std::string path = dir_ + "/t.ttl";
    std::ofstream(path, std::ios::binary) << text;
    Read(path);
  }
  const ToolRecord& Tool(int pot) { return gToolTable.tools[pot]; }
  std::string dir_;
};

TEST_F(ToolTableTest, FixtureTableFieldByField) {
  Read(kFixtures + "tools.ttl");
  const ToolTable& t = gToolTable;
  EXPECT_EQ(gDefinitionFiles[DEF_FILE_TTL].status, DEF_FILE_STATUS_LOADED);
  EXPECT_NE(gDefinitionFiles[DEF_FILE_TTL].lastWrite, 0u);
  EXPECT_NE(gDefinitionFiles[DEF_FILE_ATL].lastWrite, 0u);
  EXPECT_EQ(gCurrentToolNo, 3);
  EXPECT_EQ(gNextToolNo, 3);
  EXPECT_EQ(t.highestPot, 17);

  // The default arbor file: only its first arbor line counts.
  EXPECT_EQ(gDefinitionFiles[DEF_FILE_ATL].status, DEF_FILE_STATUS_LOADED);
  EXPECT_EQ(gDefinitionFiles[DEF_FILE_ATL].path, kFixtures + "default.atl");
  EXPECT_EQ(t.defaultArbor.defined, 1);
  EXPECT_EQ(t.defaultArbor.kind, ARBOR_KIND_ARBOR2);
  EXPECT_EQ(t.defaultArbor.stepCount, 2);
  EXPECT_FLOAT_EQ(t.defaultArbor.diameters[1], 40);
  EXPECT_FLOAT_EQ(t.defaultArbor.heights[1], 30);

  // Pot 1 takes the default arbor; its LENGTH keeps it.
  EXPECT_EQ(Tool(1).type, TOOL_FLAT);
  EXPECT_EQ(Tool(1).name.value_or("?"), "FLAT 10");
  EXPECT_EQ(t.lengths[1].kind, LENGTH_KIND_LENGTH);
  EXPECT_EQ(t.arbors[1].defined, 1);
  EXPECT_EQ(t.arbors[1].kind, ARBOR_KIND_ARBOR2);

  // Pot 3: a ball of radius 5 with a two-step arbor on its next line.
  EXPECT_EQ(Tool(3).type, TOOL_BALL);
  EXPECT_FLOAT_EQ(Tool(3).cornerRadius, 5);
  EXPECT_FLOAT_EQ(Tool(3).cornerHeight, 5);
  EXPECT_FLOAT_EQ(Tool(3).fluteLength, 40);
  EXPECT_FLOAT_EQ(t.lengths[3].projectionLength, 60);
  EXPECT_EQ(t.arbors[3].defined, 1);
  EXPECT_EQ(t.arbors[3].kind, ARBOR_KIND_ARBOR);
  EXPECT_EQ(t.arbors[3].stepCount, 2);
  EXPECT_FLOAT_EQ(t.arbors[3].diameters[1], 63);
  EXPECT_FLOAT_EQ(t.arbors[3].heights[1], 80);

  // CUTTER classification and BULL with a hollow corner.
  EXPECT_EQ(Tool(4).type, TOOL_BALL);
  EXPECT_EQ(Tool(5).type, TOOL_FLAT);
  EXPECT_EQ(Tool(6).type, TOOL_BULL);
  EXPECT_EQ(Tool(7).type, TOOL_OTHER);
  EXPECT_FLOAT_EQ(Tool(7).cornerHeight, 1);
  EXPECT_EQ(t.pens[7], 7);
  EXPECT_EQ(t.arbors[7].defined, 0);  // default arbor, but no length item

  // A FLAT named KEGAKI...: no length, no arbor.
  EXPECT_EQ(Tool(8).type, TOOL_KEGAKI);
  EXPECT_EQ(t.lengths[8].kind, LENGTH_KIND_NONE);
  EXPECT_EQ(t.arbors[8].defined, 0);

  // Limits: a percentage of the tool's area in all four, and the per-power kind.
  EXPECT_EQ(t.limits[9].kind, LIMIT_KIND_LIMIT);
  for (float v : t.limits[9].values) EXPECT_NEAR(v, 39.2699, 1e-4);
  EXPECT_EQ(t.limits[10].kind, LIMIT_KIND_LIMIT_P);
  EXPECT_FLOAT_EQ(t.limits[10].values[0], 5);
  EXPECT_FLOAT_EQ(t.limits[10].values[3], 8);
  EXPECT_EQ(t.pens[10], 0);

  // Optimised feeds: a zero amount ends the pairs.
  const OptFeedTable& o = t.optFeeds[10];
  EXPECT_EQ(o.present[OPT_F_V], 1);
  EXPECT_EQ(o.present[OPT_F_A], 0);
  EXPECT_FLOAT_EQ(o.values[OPT_F_V][0], 100);
  EXPECT_EQ(o.pairCount[OPT_F_V], 2);
  EXPECT_FLOAT_EQ(o.amounts[OPT_F_V][1], 2);
  EXPECT_FLOAT_EQ(o.values[OPT_F_V][2], 300);

  // ARBOR2: a zero diameter inside the list does not end it.
  EXPECT_EQ(t.arbors[11].kind, ARBOR_KIND_ARBOR2);
  EXPECT_EQ(t.arbors[11].stepCount, 3);
  EXPECT_EQ(t.arbors[11].defined, 1);
  EXPECT_EQ(t.lengths[11].kind, LENGTH_KIND_LENGTH2);
  EXPECT_EQ(t.arbors[12].defined, 0);

  // Vertical mill: LENGTH2A stays LENGTH2 for it; ARBOR3 triples.
  EXPECT_EQ(Tool(14).type, TOOL_VERTICAL);
  EXPECT_FLOAT_EQ(Tool(14).edgeWidth, 4);
  EXPECT_EQ(t.lengths[14].kind, LENGTH_KIND_LENGTH2);
  EXPECT_FLOAT_EQ(t.lengths[14].shankDiameter, 16);
  EXPECT_FLOAT_EQ(t.shifts[14], 1.5f);
  const ArborRecord& a3 = t.arbors[14];
  EXPECT_EQ(a3.kind, ARBOR_KIND_ARBOR3);
  EXPECT_EQ(a3.stepCount, 2);
  EXPECT_FLOAT_EQ(a3.diameters[0], 30);
  EXPECT_FLOAT_EQ(a3.diameters[2], 50);
  EXPECT_FLOAT_EQ(a3.heights[1], 10);
  EXPECT_EQ(a3.divisions[0], 4);

  // Taper ball: diameter from r and the flank angle, taper top within its bounds;
  // NAME= ends the line before the BALL after it.
  const double b = 5 * M_PI / 180;
  const double d = 2 * 2 * (std::cos(b) + std::sin(b) * std::tan(b) - std::tan(b));
  EXPECT_EQ(Tool(15).type, TOOL_TAPER_BALL);
  EXPECT_NEAR(Tool(15).diameter, d, 1e-5);
  EXPECT_FLOAT_EQ(Tool(15).taperTopDiameter, 8);
  EXPECT_EQ(t.lengths[15].kind, LENGTH_KIND_LENGTH3A);
  EXPECT_FLOAT_EQ(t.lengths[15].angleB, 4);

  // Radius mill with its arbor from an arbor file beside the table.
  EXPECT_EQ(Tool(16).type, TOOL_RADIUS);
  EXPECT_NEAR(Tool(16).cornerOffset, 10 - 4 - std::sqrt(12.0), 1e-5);
  EXPECT_FLOAT_EQ(Tool(16).fluteLength, 4);
  EXPECT_EQ(t.arbors[16].defined, 1);
  EXPECT_EQ(t.arbors[16].stepCount, 1);
  EXPECT_FLOAT_EQ(t.arbors[16].diameters[0], 25);

  // The later shape item of a pot replaces the earlier one, name included.
  EXPECT_EQ(Tool(17).type, TOOL_OVAL);
  EXPECT_FLOAT_EQ(Tool(17).cornerOffset, 4);
  EXPECT_FALSE(Tool(17).name.has_value());

  // MAGAZINE 0 ends the reading.
  EXPECT_EQ(Tool(13).defined, 0);

  // The initial tool is in the spindle.
  EXPECT_EQ(gCurrentTool.tool.type, TOOL_BALL);
  EXPECT_FLOAT_EQ(gCurrentTool.tool.diameter, 10);
  EXPECT_EQ(gContact.toolNo, -1);
}

TEST_F(ToolTableTest, ShapeItemsAsTableRows) {
  struct Row {
    const char* item;
    int type;
    float diameter, cornerRadius, cornerOffset, cornerHeight, fluteLength;
  };
  const Row rows[] = {
      {"BALL 8, 20", TOOL_BALL, 8, 4, 0, 4, 20},
      {"BULL 10, 2, 30", TOOL_BULL, 10, 2, 3, 2, 30},
      {"BULL 10, 0, 30", TOOL_FLAT, 10, 0, 0, 0, 30},
      {"KEGAKI 2, 1", TOOL_KEGAKI, 2, 0, 0, 0, 1},
      {"OVALR 12, 3, 4, 1, 25", TOOL_OVAL, 12, 1, 4, 3, 25},
      {"T-THROW 10, 1, 5, 7, 8", TOOL_BALL, 10, 5, 0, 5, 5},  // flute raised to r
      {"T-THROW 10, 9, 2, 7, 8", TOOL_BULL, 10, 2, 3, 2, 9},
      {"T-THROW 10, 9, 0, 7, 8", TOOL_FLAT, 10, 0, 5, 0, 9},
      {"CUTTER 10, 2, 0, 2, 30, 0, 25", TOOL_OTHER, 10, 2, 0, 2, 25},
      {"CUTTER 10, 5", TOOL_BALL, 10, 5, 0, 0, 0},  // without angles: by d and r alone
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.item);
    ReadText(std::string("MAGAZINE 2 ") + row.item + "\n");
    const ToolRecord& t = Tool(2);
    EXPECT_EQ(t.type, row.type);
    EXPECT_FLOAT_EQ(t.diameter, row.diameter);
    EXPECT_FLOAT_EQ(t.cornerRadius, row.cornerRadius);
    EXPECT_FLOAT_EQ(t.cornerOffset, row.cornerOffset);
    EXPECT_FLOAT_EQ(t.cornerHeight, row.cornerHeight);
    EXPECT_FLOAT_EQ(t.fluteLength, row.fluteLength);
  }
}

TEST_F(ToolTableTest, CutterBottomAndTaperTopAfterSemicolons) {
  ReadText("MAGAZINE 2 CUTTER 10, 1, 0, 1, 20;4, 10;99, 30\n");
  const ToolRecord& t = Tool(2);
  EXPECT_EQ(t.type, TOOL_OTHER);
  EXPECT_FLOAT_EQ(t.bottomDiameter, 4);
  EXPECT_FLOAT_EQ(t.sideAngle, 10);
  float clamped = 99;
  ClampTaperTopDiameter(10, 1, 20, 10, 30, clamped);
  EXPECT_FLOAT_EQ(t.taperTopDiameter, clamped);
  EXPECT_LT(clamped, 99);  // held at the top of the flute
  EXPECT_FLOAT_EQ(t.fluteLength, 30);
}

TEST_F(ToolTableTest, LimitsWithPercentPerValue) {
  ReadText("MAGAZINE 2 FLAT 10, 20 LIMITS 50%, 6, 10%, 20%\n");
  const ToolLimitRecord& l = gToolTable.limits[2];
  EXPECT_EQ(l.kind, LIMIT_KIND_LIMITS);
  EXPECT_NEAR(l.values[0], 39.2699, 1e-4);
  EXPECT_FLOAT_EQ(l.values[1], 6);
  EXPECT_NEAR(l.values[2], 7.85398, 1e-4);
  EXPECT_NEAR(l.values[3], 15.70796, 1e-4);
  ReadText("MAGAZINE 2 FLAT 10, 20 LIMITSP 1, 2, 3, 4\n");
  EXPECT_EQ(gToolTable.limits[2].kind, LIMIT_KIND_LIMITS_P);
  EXPECT_FLOAT_EQ(gToolTable.limits[2].values[2], 3);
}

TEST_F(ToolTableTest, InitialToolOnlyFromTheMagazine) {
  struct Row {
    const char* text;
    int commandLine;
    int expected;
  };
  const Row rows[] = {
      {"I 7\nMAGAZINE 7 BALL 6, 20\n", 0, 7},
      {"I 500\nMAGAZINE 7 BALL 6, 20\n", 0, 1},   // beyond MAX MAGAZINE 200
      {"I -3\nMAGAZINE 7 BALL 6, 20\n", 0, 1},
      {"I 7\nMAGAZINE 7 BALL 6, 20\n", 9, 9},     // the command line wins
      {"I 7\nMAGAZINE 7 BALL 6, 20\n", 201, 7},   // ... but only with a pot of the magazine
      {"i 7\nMAGAZINE 7 BALL 6, 20\n", 0, 1},     // only a capital I
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    gInitialTool = row.commandLine;
    ReadText(row.text);
    EXPECT_EQ(gCurrentToolNo, row.expected);
    EXPECT_EQ(gNextToolNo, row.expected);
  }
}

TEST_F(ToolTableTest, MissingFileLeavesTheTableCleared) {
  ReadText("I 4\nMAGAZINE 4 BALL 6, 20\n");
  ASSERT_EQ(Tool(4).defined, 1);
  Read(dir_ + "/none.ttl");
  EXPECT_EQ(gDefinitionFiles[DEF_FILE_TTL].status, DEF_FILE_STATUS_NOT_FOUND);
  EXPECT_EQ(Tool(4).defined, 0);
  EXPECT_EQ(gCurrentToolNo, 1);
  EXPECT_TRUE(RecordedMessageBoxes().empty());
}

TEST_F(ToolTableTest, ArborFileNamedWithWindowsSeparators) {
  fs::create_directory(dir_ + "/arbors");
  std::ofstream(dir_ + "/arbors/a.atl") << "ARBOR 30, 40\n";
  std::string windowsName = dir_ + "/arbors/a.atl";
  for (char& c : windowsName)
    if (c == '/') c = '\\';
  ReadText("MAGAZINE 2 BALL 6, 20 LENGTH 30 ATL = " + windowsName + "  \n");
  EXPECT_EQ(gToolTable.arbors[2].defined, 1);
  EXPECT_FLOAT_EQ(gToolTable.arbors[2].heights[0], 40);
}

TEST_F(ToolTableTest, MissingDefaultArborFile) {
  ReadText("ATL none.atl\nMAGAZINE 2 BALL 6, 20 LENGTH 30\n");
  EXPECT_EQ(gDefinitionFiles[DEF_FILE_ATL].status, DEF_FILE_STATUS_NOT_FOUND);
  EXPECT_EQ(gDefinitionFiles[DEF_FILE_ATL].path, dir_ + "/none.atl");
  EXPECT_EQ(gToolTable.defaultArbor.defined, 0);
  EXPECT_EQ(Tool(2).type, TOOL_BALL);
  EXPECT_EQ(gToolTable.arbors[2].defined, 0);
  for (const std::string& name : {std::string(), std::string(300, 'a') + ".atl"}) {
    ReadText("ATL " + name + "\nMAGAZINE 2 BALL 6, 20 LENGTH 30\n");
    EXPECT_EQ(gDefinitionFiles[DEF_FILE_ATL].status, DEF_FILE_STATUS_NOT_FOUND);
  }
}

TEST_F(ToolTableTest, BadInputIsIgnoredWithoutHarm) {
  struct Row {
    std::string text;
    int pot;       // pot to look at
    int defined;
    int type;
  };
  std::string binary;
  for (int i = 0; i < 4096; ++i) binary += static_cast<char>((i * 131 + 7) % 256);
  const Row rows[] = {
      {"MAGAZINE 2 WOBBLE 5, 5 BALL 6, 20\n", 2, 1, TOOL_BALL},          // unknown word passed over
      {"MAGAZINE 2 BALL abc, x\n", 2, 1, TOOL_BALL},                      // malformed numbers read as 0
      {"MAGAZINE 2 CUTTER 10,", 2, 1, TOOL_FLAT},                         // truncated last line
      {"MAGAZINE 2", 2, 1, TOOL_OTHER},
      {"MAGAZINE 2 BALL 6, 20\nMAGAZINE 999 BALL 1, 1\nMAGAZINE 3 BALL 1, 1\n", 3, 0, TOOL_OTHER},
      {"MAGAZINE 2 BALL 6, 20 LIMIT\n", 2, 1, TOOL_BALL},
      {"MAGAZINE 2 OPT-F", 2, 1, TOOL_OTHER},
      {"MAGAZINE 2 ARBOR3 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, "
       "24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34\n",
       2, 1, TOOL_OTHER},
      {"MAGAZINE 2 " + std::string(3000, 'B') + " BALL 6, 20\n", 2, 1, TOOL_BALL},  // pieces of a long line
      {binary, 2, 0, TOOL_OTHER},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text.substr(0, 60));
    ReadText(row.text);
    EXPECT_EQ(Tool(row.pot).defined, row.defined);
    EXPECT_EQ(Tool(row.pot).type, row.type);
  }
}

TEST_F(ToolTableTest, ArborListsKeepTheirLimits) {
  ReadText(
      "MAGAZINE 2 BALL 6, 20 LENGTH 30 ARBOR3 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, "
      "19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34\n"
      "MAGAZINE 3 BALL 6, 20 LENGTH 30 ARBOR 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, "
      "11, 12, 12\n");
  EXPECT_EQ(gToolTable.arbors[2].stepCount, 10);
  EXPECT_FLOAT_EQ(gToolTable.arbors[2].diameters[10], 31);
  EXPECT_EQ(gToolTable.arbors[3].stepCount, 10);
  EXPECT_FLOAT_EQ(gToolTable.arbors[3].diameters[9], 10);
}

TEST_F(ToolTableTest, ToolBasePointShifts) {
  struct Row {
    int mode;
    float ballShift, flatShift;
  };
  const Row rows[] = {
      {TOOL_BASE_BOTTOM, 1, 1},
      {TOOL_BASE_BALL_CENTER, 4, 1},  // ball: + corner radius
      {TOOL_BASE_LENGTH_TOP, 51, 61},  // + projection length
      {TOOL_BASE_F_CENTER, 4, 1},      // + the corner centre's height of the profile
      {TOOL_BASE_ARBOR_TOP, 72, 61},   // + the arbor's top (the projection length without one)
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.mode);
    gDefineSettings.toolBasePoint = row.mode;
    ReadText("MAGAZINE 2 BALL 6, 20 LENGTH 50 SHIFT 1 ARBOR 30, 21\nMAGAZINE 3 FLAT 6, 20 LENGTH 60 SHIFT 1\n");
    EXPECT_FLOAT_EQ(gToolTable.shifts[2], row.ballShift);
    EXPECT_FLOAT_EQ(gToolTable.shifts[3], row.flatShift);
  }
}

TEST_F(ToolTableTest, AllocToolArraysSizesAndRefuses) {
  gToolTable.maxMagazine = 3;
  FreeToolArrays();
  ASSERT_EQ(AllocToolArrays(), 1);
  EXPECT_EQ(gToolTable.potCount, 12);  // the tool strip's eleven pots and pot 0
  EXPECT_TRUE(IsToolPot(11));
  EXPECT_FALSE(IsToolPot(12));
  ReadText("MAGAZINE 3 BALL 6, 20\nMAGAZINE 4 BALL 6, 20\n");
  EXPECT_EQ(Tool(3).defined, 1);
  EXPECT_EQ(Tool(4).defined, 0);  // beyond MAX MAGAZINE: the reading ends there

}

// A magazine too large to allocate, up to the largest int (where one more pot
// would overflow), is refused with a box and shrinks to the tool strip's pots.
TEST_F(ToolTableTest, AllocToolArraysRefusesAbsurdMagazines) {
  gBatchMode = 0;  // the box of an interactive start
  for (const int magazine : {2000000000, 2147483646, 2147483647}) {
    SCOPED_TRACE(magazine);
    ResetMessageBoxes();
    gToolTable.maxMagazine = magazine;
    FreeToolArrays();
    EXPECT_EQ(AllocToolArrays(), 1);
    ASSERT_EQ(RecordedMessageBoxes().size(), 1u);
    EXPECT_EQ(RecordedMessageBoxes()[0].text, "Memory over!");
    EXPECT_EQ(RecordedMessageBoxes()[0].caption, "MAX MAGAZINE");
    EXPECT_EQ(gToolTable.maxMagazine, 11);
    EXPECT_EQ(gToolTable.potCount, 12);
  }
}

TEST(ToolGeometryHelpers, Values) {
  EXPECT_DOUBLE_EQ(ComputeRadiusMillOffset(20, 4, 5), 10 - 4 - 4);  // f >= r: c = r
  EXPECT_DOUBLE_EQ(ComputeRadiusMillOffset(20, 4, 2), 6 - std::sqrt(12.0));
  float v = 50;
  PercentOfToolArea(v, 10);
  EXPECT_NEAR(v, 39.2699, 1e-4);
  EXPECT_EQ(HasPercentBeforeComma("5%, 6"), 1);
  EXPECT_EQ(HasPercentBeforeComma("5, 6%"), 0);
  EXPECT_EQ(HasPercentBeforeComma("5%"), 0);
  float top = 0;  // below the lower bound: raised
  ClampTaperTopDiameter(10, 1, 0, 45, 20, top);
  EXPECT_NEAR(top, 10 + 2 * std::sin(M_PI / 4) / std::tan(67.5 * M_PI / 180), 1e-5);
  top = 1000;  // above the upper bound, with tan 45 exactly 1
  ClampTaperTopDiameter(10, 1, 0, 45, 20, top);
  EXPECT_NEAR(top, 2 * (5 + 1.0 * 20), 1e-4);
}

}  // namespace

// Controller definition reader: fields, keyword order, start against reset
// values over reads in a row, offset memories, axis mapping and marker files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "definition_test_folder.h"
#include "definitions/axis_mapping.h"
#include "definitions/controller_table.h"
#include "definitions/definition_files.h"
#include "definitions/offset_memory.h"
#include "nc/nc_state.h"
#include "run/program_modes.h"

namespace {

// SetUp puts the shared globals back before each test; inside a test, several reads run on the
// same globals, so what one read leaves behind is visible to the next. Read writes the text to
// test.ctl in the test folder, points the CTL entry of gDefinitionFiles at it and runs
// ReadControllerTable, so the cases go through the file reading as well as the keyword scan.
class ControllerTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetControllerGlobals();
    ResetOffsetMemoryGlobals();
    ResetAxisMappingGlobals();
    ResetDefinitionFileGlobals();
    ResetNcStateGlobals();
    // Set by hand to a known start, because the reader changes the mode: reading the fixture file
    // ends in STOP_MODE_DEFINED.
    gStopMode = STOP_MODE_NONSTOP;
  }
  void Read(const std::string& text) {
    gDefinitionFiles[DEF_FILE_CTL].path = folder.Write("test.ctl", text);
    ReadControllerTable();
  }
  void ReadFixture() {
    gDefinitionFiles[DEF_FILE_CTL].path = VESKAL_FIXTURES_DIR "/definitions/full.ctl";
    ReadControllerTable();
  }
  DefinitionTestFolder folder;
};

// The expected values mirror full.ctl, so a change to that file needs the same change here.
TEST_F(ControllerTableTest, FixtureFileFieldByField) {
  ReadFixture();
  const ControllerSettings& c = gController;
  EXPECT_EQ(gDefinitionFiles[DEF_FILE_CTL].status, 1);
  EXPECT_NE(gDefinitionFiles[DEF_FILE_CTL].lastWrite, 0u);
  EXPECT_EQ(c.name, "TEST CONTROLLER 1");
  EXPECT_EQ(c.nameLength, 17);
  EXPECT_EQ(std::vector<int>(c.nameTextColor, c.nameTextColor + 3), (std::vector<int>{10, 20, 30}));
  EXPECT_EQ(std::vector<int>(c.nameBackColor, c.nameBackColor + 3), (std::vector<int>{40, 50, 60}));
  ASSERT_EQ(gReplaceTable.size(), 2u);
  EXPECT_EQ(gReplaceTable[0].from, "M98P");
  EXPECT_EQ(gReplaceTable[0].to, "M98 P");
  EXPECT_EQ(gReplaceTable[1].from, "G05.1");
  EXPECT_EQ(gReplaceTable[1].to, "");
  EXPECT_EQ(c.scaleUnit, 100000);
  EXPECT_EQ(c.angleUnit, 1000);
  // Units are stored as parts per 1, so 1/10000 becomes 10000. The tolerance here is half an input
  // unit: 0.5 / 10000 = 0.00005.
  EXPECT_EQ(c.inputUnit, 10000);
  EXPECT_DOUBLE_EQ(c.unitTolerance, 0.00005);
  EXPECT_EQ(c.decimalPoint, 1);
  EXPECT_EQ(c.dialect, DIALECT_STANDARD);
  EXPECT_EQ(c.productSiemens, 1);
  EXPECT_EQ(c.productOsp, 0);
  EXPECT_EQ(c.preRead, 5);
  EXPECT_EQ(c.onlyG40, 2);
  EXPECT_EQ(gNcModal.initialPlane, 18);
  EXPECT_EQ(gNcModal.plane, 18);
  // Plane 18 is the ZX plane: Z (2) comes first, X (0) second, and Y (1) is the normal.
  EXPECT_EQ(gPlaneAxes.first, 2);
  EXPECT_EQ(gPlaneAxes.second, 0);
  EXPECT_EQ(gPlaneAxes.normal, 1);
  EXPECT_EQ(c.returnLevel, 0);
  EXPECT_EQ(c.checkF0, 1);
  EXPECT_FLOAT_EQ(c.radiusTolerance, 0.02f);
  EXPECT_EQ(c.codeCheck, 1);
  EXPECT_EQ(c.allowedChars, "GXYZ0123456789.-");
  EXPECT_EQ(c.allowedCharCount, 16);
  EXPECT_EQ(c.radiusOffsetCheck, 1);
  EXPECT_EQ(c.radiusOffsetStop, 1);
  EXPECT_EQ(c.radiusOffsetLog, 2);
  EXPECT_EQ(c.radiusOffsetPenki, 0);
  EXPECT_EQ(c.checkReverseArc, 1);
  EXPECT_FLOAT_EQ(c.smoothAngle, 5.5f);
  EXPECT_EQ(c.feedrateMode, 1);
  EXPECT_EQ(c.offsetMemoryType, 2);
  EXPECT_EQ(c.g92Mode, 1);
  EXPECT_EQ(c.g49Mode, 1);
  EXPECT_EQ(c.g00Mode, 2);
  EXPECT_EQ(c.g00PathLine, 1);
  for (int i = 0; i < BLOCK_SKIP_SWITCH_COUNT; ++i) {
    EXPECT_EQ(c.blockSkipSwitches[i], (i == 1 || i == 3) ? 1 : 0) << i;
  }
  EXPECT_EQ(c.blockSkipEnabled, 1);
  EXPECT_EQ(gStopStrings, (std::vector<std::string>{"M06", "T01", "M30"}));
  EXPECT_EQ(c.concaveArcFeed, 0);
  EXPECT_EQ(gStopMode, STOP_MODE_DEFINED);
  ASSERT_EQ(gWaitMCodes.size(), 2u);
  EXPECT_EQ(gWaitMCodes[0].mCode, 100);
  EXPECT_EQ(gWaitMCodes[0].fileName, "waitfile");
  EXPECT_EQ(gWaitMCodes[1].mCode, 101);
  EXPECT_EQ(gWaitMCodes[1].fileName, "w1");
  EXPECT_FLOAT_EQ(c.g73Depth, 0.5f);
  EXPECT_FLOAT_EQ(c.g83Depth, 2.5f);
  for (int i = 0; i < CYCLE_CLEARANCE_COUNT; ++i) {
    EXPECT_DOUBLE_EQ(c.cycleClearance[i], i == 11 ? 1.25 : 0.0) << i;
  }
  EXPECT_EQ(c.cycleL0Ignore, 1);
  EXPECT_EQ(c.cycleK0Ignore, 1);
  EXPECT_EQ(std::vector<int>(c.scaleEffect, c.scaleEffect + 3), (std::vector<int>{1, 1, 0}));
  EXPECT_DOUBLE_EQ(gNcModal.axisScale[0], 1.0);
  EXPECT_DOUBLE_EQ(gNcModal.axisScale[1], 2.0);
  EXPECT_DOUBLE_EQ(gNcModal.axisScale[2], 1.0);
  EXPECT_DOUBLE_EQ(c.defaultRotationAngle, 30.0);
  EXPECT_EQ(gAxisMapping.axisLetters[0], 'U');
  EXPECT_EQ(gAxisMapping.charLetters[0], 'U');
  EXPECT_STREQ(c.axisHeaderTexts[0], "\tU");
  EXPECT_STREQ(c.axisHeaderTexts[1], "\tY");
  EXPECT_STREQ(c.axisHeaderTexts[2], "\tZ");
  EXPECT_EQ(c.eorChar, '%');
  EXPECT_EQ(c.dCodeAuto, 1);
  EXPECT_EQ(c.hCodeAuto, 1);
  EXPECT_EQ(c.runTypeMemory, 1);

  EXPECT_FLOAT_EQ(gToolOffsets.dRadius[1], 5.0f);
  EXPECT_FLOAT_EQ(gToolOffsets.dWear[1], 0.1f);
  EXPECT_FLOAT_EQ(gToolOffsets.hLength[2], 100.0f);
  EXPECT_FLOAT_EQ(gToolOffsets.hWear[2], 0.0f);
  EXPECT_FLOAT_EQ(gToolOffsets.fValue[150], 300.0f);
  EXPECT_FLOAT_EQ(gToolOffsets.dRadius[100], 6.0f);
  EXPECT_FLOAT_EQ(gToolOffsets.dWear[100], 0.2f);
  // Entry 0 holds EXOFS, entry 1 is G54, the same as WK1, and further on the index is the WK
  // number.
  const double* exofs = gWorkOffsets.entries[0];
  EXPECT_EQ(std::vector<double>(exofs, exofs + 3), (std::vector<double>{1, 2, 3}));
  const double* g54 = gWorkOffsets.entries[1];
  EXPECT_EQ(std::vector<double>(g54, g54 + 3), (std::vector<double>{10, 20, 30}));
  const double* wk150 = gWorkOffsets.entries[150];
  EXPECT_EQ(std::vector<double>(wk150, wk150 + 3), (std::vector<double>{1.5, 2.5, -3.5}));
  EXPECT_EQ(gWorkOffsets.refPointDefined[1], 1);
  EXPECT_EQ(gWorkOffsets.refPointDefined[0], 0);
  EXPECT_FLOAT_EQ(gWorkOffsets.refPoints[1][2], 300.0f);
  // Standard dialect: the origin is G54 plus EXOFS.
  EXPECT_DOUBLE_EQ(gWorkOrigin[0], 11.0);
  EXPECT_DOUBLE_EQ(gWorkOrigin[1], 22.0);
  EXPECT_DOUBLE_EQ(gWorkOrigin[2], 33.0);
}

// A second read starts from the reset values; only the start fields and the F
// memory keep what the first read gave.
TEST_F(ControllerTableTest, SecondReadResetsAllButStartFields) {
  ReadFixture();
  // Three non-zero values planted by hand, so that the zeros checked for them further down can
  // only come from the second read.
  gNcModal.localShift[3][1] = 7.0;
  gNcModal.scaleCentre[0] = 4.0;
  gController.radiusOffsetAlarmSeen = 1;
  Read("UNIT 1/1000\n");

  const ControllerSettings& c = gController;
  EXPECT_EQ(c.name, "TEST CONTROLLER 1");
  EXPECT_FLOAT_EQ(c.radiusTolerance, 0.02f);
  EXPECT_FLOAT_EQ(c.smoothAngle, 5.5f);
  EXPECT_FLOAT_EQ(c.g73Depth, 0.5f);
  EXPECT_FLOAT_EQ(c.g83Depth, 2.5f);
  EXPECT_FLOAT_EQ(gToolOffsets.fValue[150], 300.0f);

  EXPECT_EQ(c.nameTextColor[0], 255);
  EXPECT_EQ(c.scaleUnit, 1000);
  EXPECT_EQ(c.inputUnit, 1000);
  EXPECT_DOUBLE_EQ(c.unitTolerance, 0.0005);
  EXPECT_EQ(c.decimalPoint, 0);
  EXPECT_EQ(c.productSiemens, 0);
  EXPECT_EQ(c.preRead, 0);
  // Not every reset value is 0: onlyG40, returnLevel and concaveArcFeed go back to 1 and
  // offsetMemoryType to 3, so clearing the settings to zeros would break this.
  EXPECT_EQ(c.onlyG40, 1);
  EXPECT_EQ(c.returnLevel, 1);
  EXPECT_EQ(c.codeCheck, 0);
  EXPECT_EQ(c.allowedChars, "");
  EXPECT_EQ(c.allowedCharCount, 0);
  EXPECT_EQ(c.radiusOffsetCheck, 0);
  EXPECT_EQ(c.radiusOffsetAlarmSeen, 0);
  EXPECT_EQ(c.offsetMemoryType, 3);
  EXPECT_EQ(c.g00Mode, 0);
  EXPECT_EQ(c.blockSkipEnabled, 0);
  EXPECT_EQ(c.blockSkipSwitches[1], 0);
  EXPECT_EQ(c.concaveArcFeed, 1);
  EXPECT_DOUBLE_EQ(c.cycleClearance[11], 0.0);
  EXPECT_EQ(c.scaleEffect[2], 1);
  EXPECT_DOUBLE_EQ(c.defaultRotationAngle, 0.0);
  EXPECT_EQ(c.eorChar, ' ');
  EXPECT_EQ(c.runTypeMemory, 0);
  EXPECT_STREQ(c.axisHeaderTexts[0], "\tX");
  EXPECT_EQ(gStopMode, STOP_MODE_NONSTOP);
  EXPECT_TRUE(gReplaceTable.empty());
  EXPECT_TRUE(gStopStrings.empty());
  EXPECT_TRUE(gWaitMCodes.empty());

  EXPECT_EQ(gNcModal.initialPlane, 17);
  EXPECT_DOUBLE_EQ(gNcModal.axisScale[1], 1.0);
  EXPECT_DOUBLE_EQ(gNcModal.scaleCentre[0], 0.0);
  EXPECT_DOUBLE_EQ(gNcModal.localShift[3][1], 0.0);
  EXPECT_EQ(gNcModal.workOffsetIndex, 1);
  EXPECT_FLOAT_EQ(gToolOffsets.dRadius[1], 0.0f);
  EXPECT_FLOAT_EQ(gToolOffsets.dWear[100], 0.0f);
  EXPECT_FLOAT_EQ(gToolOffsets.hLength[2], 0.0f);
  EXPECT_DOUBLE_EQ(gWorkOffsets.entries[150][0], 0.0);
  EXPECT_EQ(gWorkOffsets.refPointDefined[1], 0);
  EXPECT_EQ(gAxisMapping.axisLetters[0], 'X');
  // The origin is worked out again from the cleared entries after a file has been read; with a
  // missing file it keeps its old value, as MissingFileLeavesMappingAndOriginAlone shows.
  EXPECT_DOUBLE_EQ(gWorkOrigin[0], 0.0);
}

// The pointer to member lets a single table check different settings, as long as the field is an
// int.
struct LineCase {
  const char* text;
  int ControllerSettings::*field;
  int expected;
};

// Word values and keyword order: a shorter keyword or word must never take the
// line of a longer one.
TEST_F(ControllerTableTest, KeywordAndWordOrder) {
  // Several rows are prefix traps: NO begins NORMAL and NONE, and ASYNC begins ASYNC2, so testing
  // the short word first would give 0 instead of 3 for NORMAL and 1 instead of 2 for ASYNC2. The
  // unit rows show both spellings, 1/10000 and .001, stored as 10000 and 1000. UNIT(ABC) is no
  // known keyword, so its 1/100 is not taken and the reset value 1000 stays.
  const LineCase cases[] = {
      {"DECIMAL POINT NO\n", &ControllerSettings::decimalPoint, 0},
      {"DECIMAL POINT = NORMAL\n", &ControllerSettings::decimalPoint, 3},
      {"DECIMAL POINT NONE\n", &ControllerSettings::decimalPoint, 0},
      {"DECIMAL POINT YES\n", &ControllerSettings::decimalPoint, 1},
      {"DECIMAL POINT CALC\n", &ControllerSettings::decimalPoint, 2},
      {"decimal point = normal\n", &ControllerSettings::decimalPoint, 3},
      {"G00MODE = ASYNC\n", &ControllerSettings::g00Mode, 1},
      {"G00MODE = ASYNC1\n", &ControllerSettings::g00Mode, 1},
      {"G00MODE = ASYNC2\n", &ControllerSettings::g00Mode, 2},
      {"G00MODE = UNKNOWN\n", &ControllerSettings::g00Mode, 9},
      {"G00MODE = FAST\n", &ControllerSettings::g00Mode, 0},
      {"UNIT 1/10000\n", &ControllerSettings::inputUnit, 10000},
      {"UNIT = .001\n", &ControllerSettings::inputUnit, 1000},
      {"UNIT 0.01\n", &ControllerSettings::inputUnit, 100},
      {"UNIT(SCALE) 0.00001\n", &ControllerSettings::scaleUnit, 100000},
      {"UNIT(ABC) 1/100\n", &ControllerSettings::inputUnit, 1000},
      {"PRE READ = NEW\n", &ControllerSettings::preRead, 10},
      {"PRE READ 15\n", &ControllerSettings::preRead, 15},
      {"FEEDRATE = AUTO2\n", &ControllerSettings::feedrateMode, 3},
      {"G10MODE = FANUC-A\n", &ControllerSettings::offsetMemoryType, 1},
      {"TOOL OFFSET MEMORY = a\n", &ControllerSettings::offsetMemoryType, 3},
      {"PRODUCT = HEIDENHAIN\n", &ControllerSettings::dialect, DIALECT_HEIDENHAIN},
      {"PRODUCT = OSP\n", &ControllerSettings::dialect, DIALECT_OSP},
      {"RETURN LEVEL = G98\n", &ControllerSettings::returnLevel, 1},
      {"CHECK RADIUS OFFSET LIST+PENKI\n", &ControllerSettings::radiusOffsetLog, 1},
      {"CHECK RADIUS OFFSET LIST+PENKI\n", &ControllerSettings::radiusOffsetPenki, 1},
      {"CHECK RADIUS OFFSET LIST+PENKI\n", &ControllerSettings::radiusOffsetCheck, 1},
      // A word not joined by "+" after the first one is not read.
      {"CHECK RADIUS OFFSET LIST STOP\n", &ControllerSettings::radiusOffsetStop, 0},
  };
  for (const LineCase& k : cases) {
    SCOPED_TRACE(k.text);
    Read(k.text);
    EXPECT_EQ(gController.*k.field, k.expected);
  }
  // "DECIMAL POINT NO" and "D-CODE VALUE" are their own keywords, never D lines.
  Read("DECIMAL POINT NO 5 0.5\nD-CODE VALUE 7 1\nFEEDRATE 2 3\nH-CODE VALUE 4 4\n");
  // The indexes are those a misreading would fill: FEEDRATE 2 3 taken as an F line would put 3
  // into F memory 2, and H-CODE VALUE 4 4 taken as an H line would put 4 into H memory 4.
  EXPECT_FLOAT_EQ(gToolOffsets.dRadius[0], 0.0f);
  EXPECT_FLOAT_EQ(gToolOffsets.fValue[2], 0.0f);
  EXPECT_FLOAT_EQ(gToolOffsets.hLength[4], 0.0f);
  Read("UNIT 1/10000\n");
  EXPECT_DOUBLE_EQ(gController.unitTolerance, 0.00005);
  Read("UNIT 1/100\n");
  // Half of 1/100 would be 0.005, but the tolerance stops at 0.0005, the value that belongs to a
  // unit of 1/1000.
  EXPECT_DOUBLE_EQ(gController.unitTolerance, 0.0005);
}

struct ToolOffsetCase {
  const char* text;
  char letter;
  int n;
  float value;
  float wear;
};

TEST_F(ControllerTableTest, ToolOffsetLineForms) {
  // Entry numbers are decimal whatever their leading zeros: D01 is 1 and D005 is 5. MEMORY may be
  // left out, and a blank or a tab separates the wear.
  const ToolOffsetCase cases[] = {
      {"MEMORY D01= 5.000000 0.100000\n", 'D', 1, 5.0f, 0.1f},
      {"MEMORY D01=5 0.1\n", 'D', 1, 5.0f, 0.1f},
      {"MEMORY D01= 5.000000,0.100000\n", 'D', 1, 5.0f, 0.0f},  // a comma is no wear separator
      {"MEMORY H02= 100.000000\n", 'H', 2, 100.0f, 0.0f},
      {"MEMORY H02= 100.000000\t0.5\n", 'H', 2, 100.0f, 0.5f},
      {"D1 5\n", 'D', 1, 5.0f, 0.0f},
      {"D100 5 0.1\n", 'D', 100, 5.0f, 0.1f},
      {"MEMORY D999= 7 1\n", 'D', 999, 7.0f, 1.0f},
      {"MEMORY D005= 3 0.5\n", 'D', 5, 3.0f, 0.5f},
      {"h12 -20.5 0.25", 'H', 12, -20.5f, 0.25f},  // last line without a line feed
      {"MEMORY F150= 300\n", 'F', 150, 300.0f, 0.0f},
      {"F7 250\n", 'F', 7, 250.0f, 0.0f},
      {"MEMORY F999=1200\n", 'F', 999, 1200.0f, 0.0f},
  };
  for (const ToolOffsetCase& k : cases) {
    SCOPED_TRACE(k.text);
    // A read does not clear the F memory, so the tables are emptied here to keep each row
    // independent of the ones before it.
    ResetOffsetMemoryGlobals();
    Read(k.text);
    const float* value = k.letter == 'D'   ? gToolOffsets.dRadius.data()
                         : k.letter == 'H' ? gToolOffsets.hLength.data()
                                           : gToolOffsets.fValue.data();
    EXPECT_FLOAT_EQ(value[k.n], k.value);
    if (k.letter != 'F') {
      const float* wear = k.letter == 'D' ? gToolOffsets.dWear.data() : gToolOffsets.hWear.data();
      EXPECT_FLOAT_EQ(wear[k.n], k.wear);
    }
  }
}

// Entry numbers outside the tables, and bare lines whose number does not follow
// the letter at once, change nothing.
TEST_F(ControllerTableTest, OffsetNumbersOutsideTablesSelectNothing) {
  // Some rows sit just outside the limits: 1000 where 999 is still read, WK201 where WK200 is, G53
  // below G54. H99999999999 does not fit a 32-bit int and must not wrap round to a valid entry.
  const char* lines[] = {
      "MEMORY D1000= 7 1\n", "MEMORY D-1= 7 1\n", "MEMORY H99999999999= 1\n",
      "MEMORY F1000= 5\n",   "D -3 4\n",          "DX 5 7\n", "H 2 9\n", "F=3 100\n",
      "MEMORY WK201= (1,2,3)\n", "MEMORY WK-1= (1,2,3)\n", "MEMORY G53= (1,2,3)\n",
      "MEMORY G510= (1,2,3)\n", "MEMORY XYZ= (1,2,3)\n", "D\n",
  };
  for (const char* text : lines) {
    SCOPED_TRACE(text);
    ResetOffsetMemoryGlobals();
    Read(text);
    const ToolOffsetMemory empty;
    EXPECT_EQ(gToolOffsets.dRadius, empty.dRadius);
    EXPECT_EQ(gToolOffsets.dWear, empty.dWear);
    EXPECT_EQ(gToolOffsets.hLength, empty.hLength);
    EXPECT_EQ(gToolOffsets.fValue, empty.fValue);
    for (const auto& entry : gWorkOffsets.entries) {
      EXPECT_EQ(entry[0], 0.0);
      EXPECT_EQ(entry[1], 0.0);
      EXPECT_EQ(entry[2], 0.0);
    }
  }
}

TEST_F(ControllerTableTest, WorkOffsetsAndOrigin) {
  // G54 and WK1 are the same entry; WK numbers of three digits read their own value.
  Read("MEMORY WK1= (10.0,20.0,-5.0)\nMEMORY G55= (1,2,3)\nMEMORY WK100= (4,5,6)\n"
       "MEMORY WK200=(7,8,9)\nMEMORY REF-PT= (1,2,3)\nMEMORY REF-PT4 (4,5,6)\n");
  EXPECT_DOUBLE_EQ(gWorkOffsets.entries[1][2], -5.0);
  EXPECT_DOUBLE_EQ(gWorkOffsets.entries[2][0], 1.0);
  EXPECT_DOUBLE_EQ(gWorkOffsets.entries[100][0], 4.0);
  EXPECT_DOUBLE_EQ(gWorkOffsets.entries[100][2], 6.0);
  EXPECT_DOUBLE_EQ(gWorkOffsets.entries[200][1], 8.0);
  // REF-PT without a number means the first point, index 0, and REF-PT4 is index 3. The line
  // without = is read as well.
  EXPECT_EQ(gWorkOffsets.refPointDefined[0], 1);
  EXPECT_EQ(gWorkOffsets.refPointDefined[3], 1);
  EXPECT_FLOAT_EQ(gWorkOffsets.refPoints[3][0], 4.0f);
  // This read clears entry 1 first, so the -5 can only come from the G54 line and not from the WK1
  // line above.
  Read("MEMORY G54= (10.0,20.0,-5.0)\n");
  EXPECT_DOUBLE_EQ(gWorkOffsets.entries[1][2], -5.0);

  struct OriginCase {
    const char* product;
    double x, y, z;
  };
  const OriginCase cases[] = {
      {"", 11, 22, 33},                       // standard: G54 + EXOFS
      {"PRODUCT = OSP\n", 1, 2, 3},           // OSP starts on entry 0 alone
      {"PRODUCT = HEIDENHAIN\n", 10, 20, 30}, // other dialects: the entry alone
  };
  for (const OriginCase& k : cases) {
    SCOPED_TRACE(k.product);
    // EXOFS and G54 are the same for the three dialects, so the origin shows which entries were
    // used: 1 + 10 = 11 for the sum, 1 for EXOFS alone, 10 for G54 alone.
    Read(std::string(k.product) + "MEMORY EXOFS (1,2,3)\nMEMORY G54= (10,20,30)\n");
    EXPECT_DOUBLE_EQ(gWorkOrigin[0], k.x);
    EXPECT_DOUBLE_EQ(gWorkOrigin[1], k.y);
    EXPECT_DOUBLE_EQ(gWorkOrigin[2], k.z);
  }
}

TEST_F(ControllerTableTest, AxisMappingTable) {
  struct MappingCase {
    const char* text;
    int codes[3];
    int grid[3];
  };
  // Turning X round reverses the planes that contain it, 17 and 18, and leaves 19; turning Z round
  // reverses 18 and 19. In the fourth row NC X drives machine Z, Y drives X and Z drives Y:
  // machine X and Y are then fed by the letters Y and Z, which is plane 19, the first code, and
  // the grid axes 2, 0, 1 are where X, Y and Z went. The plain swap of X and Y reverses all three
  // planes but keeps the grid at 0, 1, 2.
  const MappingCase cases[] = {
      {"", {17, 18, 19}, {0, 1, 2}},
      {"X-CODE -X\n", {-17, -18, 19}, {0, 1, 2}},
      {"X-CODE Y\nY-CODE X\n", {-17, -19, -18}, {0, 1, 2}},
      {"X-CODE Z\nY-CODE X\nZ-CODE Y\n", {19, 17, 18}, {2, 0, 1}},
      {"X-CODE Y\nY-CODE Z\nZ-CODE X\n", {18, 19, 17}, {1, 2, 0}},
      {"Z-CODE -Z\n", {17, -18, -19}, {0, 1, 2}},
      {"CHAR(Y) = V\n", {17, 18, 19}, {0, 1, 2}},
  };
  for (const MappingCase& k : cases) {
    SCOPED_TRACE(k.text);
    ResetAxisMappingGlobals();
    Read(k.text);
    EXPECT_EQ(std::vector<int>(gAxisMapping.planeCodes, gAxisMapping.planeCodes + 3),
              std::vector<int>(k.codes, k.codes + 3));
    EXPECT_EQ(gAxisMapping.gridColumnAxis, k.grid[0]);
    EXPECT_EQ(gAxisMapping.gridRowAxis, k.grid[1]);
    EXPECT_EQ(gAxisMapping.gridHeightAxis, k.grid[2]);
  }
  // Y-CODE -Z: NC letter Y (with J) drives machine Z negatively.
  Read("Y-CODE -Z\n");
  // axisLetters and arcLetters are indexed by the machine axis, here 2 for Z, while signFlags is
  // indexed by the NC letter, here 1 for Y.
  EXPECT_EQ(gAxisMapping.axisLetters[2], 'Y');
  EXPECT_EQ(gAxisMapping.arcLetters[2], 'J');
  EXPECT_EQ(gAxisMapping.signFlags[1], 1);
}

TEST_F(ControllerTableTest, MissingFileLeavesMappingAndOriginAlone) {
  Read("X-CODE Z\nY-CODE X\nZ-CODE Y\nMEMORY G54= (10,20,30)\nUNIT 1/10000\n");
  // Makes sure the first read really changed the mapping; otherwise finding it unchanged after the
  // missing file would prove nothing.
  ASSERT_EQ(gAxisMapping.gridColumnAxis, 2);
  gDefinitionFiles[DEF_FILE_CTL].path = folder.Path("missing.ctl");
  ReadControllerTable();
  EXPECT_EQ(gDefinitionFiles[DEF_FILE_CTL].status, -1);
  EXPECT_EQ(gDefinitionFiles[DEF_FILE_CTL].lastWrite, 0u);
  EXPECT_EQ(std::vector<int>(gAxisMapping.planeCodes, gAxisMapping.planeCodes + 3),
            (std::vector<int>{19, 17, 18}));
  EXPECT_EQ(gAxisMapping.gridColumnAxis, 2);
  EXPECT_EQ(gAxisMapping.gridRowAxis, 0);
  EXPECT_EQ(gAxisMapping.gridHeightAxis, 1);
  // The origin still holds the G54 values of the first read although the entry itself is cleared,
  // as checked below, so the two differ until a file is read again.
  EXPECT_DOUBLE_EQ(gWorkOrigin[0], 10.0);
  EXPECT_DOUBLE_EQ(gWorkOrigin[2], 30.0);
  // The settings themselves are back at their reset values.
  EXPECT_EQ(gController.inputUnit, 1000);
  EXPECT_DOUBLE_EQ(gWorkOffsets.entries[1][0], 0.0);
}

TEST_F(ControllerTableTest, WaitMarkerFilesDeletedAtReadInCurrentFolder) {
  // keep is not named in the file and must survive; sub/victim is named but lies in another
  // folder, and must survive as well.
  folder.Write("waitfile", "");
  folder.Write("w1", "");
  folder.Write("keep", "");
  std::filesystem::create_directory(folder.Path("sub"));
  folder.Write("sub/victim", "");
  // 100 has no name behind it and takes waitfile; 101 takes w1 without the trailing blanks; 103
  // gets its name cut to 14 characters. Both lines add to one list, giving four entries.
  Read("WAIT M-CODE = 100, 101, w1  \n"
       "WAIT M-CODE 102, sub/victim, 103, a_very_long_marker_name\n");
  ASSERT_EQ(gWaitMCodes.size(), 4u);
  EXPECT_EQ(gWaitMCodes[0].fileName, "waitfile");
  EXPECT_EQ(gWaitMCodes[1].fileName, "w1");
  EXPECT_EQ(gWaitMCodes[2].mCode, 102);
  EXPECT_EQ(gWaitMCodes[2].fileName, "waitfile");  // a name with a folder is refused
  EXPECT_EQ(gWaitMCodes[3].fileName, "a_very_long_ma");
  EXPECT_FALSE(folder.Exists("waitfile"));
  EXPECT_FALSE(folder.Exists("w1"));
  EXPECT_TRUE(folder.Exists("keep"));
  EXPECT_TRUE(folder.Exists("sub/victim"));

  std::string many = "WAIT M-CODE ";
  // Offers codes 200 to 219; the last one kept is 215, so the first 16 stay and the rest are
  // dropped.
  for (int i = 0; i < 20; ++i) many += std::to_string(200 + i) + ",";
  Read(many + "\n");
  EXPECT_EQ(gWaitMCodes.size(), static_cast<size_t>(WAIT_MCODE_MAX));
  EXPECT_EQ(gWaitMCodes.back().mCode, 215);
}

TEST_F(ControllerTableTest, TextTablesAndTheirLimits) {
  std::string text;
  // Offers pairs A0 to A31; A29 is the last one kept, so 30 fit and the later ones are dropped
  // without pushing out earlier ones.
  for (int i = 0; i < 32; ++i) text += "REPLACE \"A" + std::to_string(i) + "\" \"B\"\n";
  text += "STOP CHARACTER = ABCDEFGHIJKL,,M6\n";
  text += "STOP CHARACTER M7\n";  // no "=": ignored
  Read(text);
  EXPECT_EQ(gReplaceTable.size(), static_cast<size_t>(REPLACE_PAIR_MAX));
  EXPECT_EQ(gReplaceTable.back().from, "A29");
  // The long text is cut to nine characters, and the empty item between the two commas is left
  // out.
  EXPECT_EQ(gStopStrings, (std::vector<std::string>{"ABCDEFGHI", "M6"}));

  // The first pair has an empty search text and the second lacks its closing quote, so both are
  // dropped. The third shows that single quotes work too and may hold a double quote.
  Read("REPLACE \"\" \"X\"\nREPLACE \"one\" \"two\nREPLACE 'a\"b' 'c'\n");
  ASSERT_EQ(gReplaceTable.size(), 1u);
  EXPECT_EQ(gReplaceTable[0].from, "a\"b");
  EXPECT_EQ(gReplaceTable[0].to, "c");

  Read("STOP CHARACTER = M06, T01\n");
  EXPECT_EQ(gStopStrings, (std::vector<std::string>{"M06", "T01"}));
  Read("STOP CHARACTER = M6\n");
  EXPECT_EQ(gStopStrings, (std::vector<std::string>{"M6"}));
  Read("STOP CHARACTER = M06, T01");  // the file's last line keeps its last character
  EXPECT_EQ(gStopStrings, (std::vector<std::string>{"M06", "T01"}));
  std::string many = "STOP CHARACTER =";
  for (int i = 0; i < 30; ++i) many += " S" + std::to_string(i);
  Read(many + "\n");
  EXPECT_EQ(gStopStrings.size(), static_cast<size_t>(STOP_STRING_MAX));

  // Without a number the scan stops on the line feed and turns switch 0 on.
  Read("OPTIONAL BLOCK SKIP\n");
  EXPECT_EQ(gController.blockSkipSwitches[0], 1);
  EXPECT_EQ(gController.blockSkipEnabled, 1);
  Read("OPTIONAL BLOCK SKIP 12, -1, 9\n");
  // 12 and -1 are no switches and are passed over without ending the list, so 9 is still read.
  // Switch 0 is off again because the read put the switches back first.
  EXPECT_EQ(gController.blockSkipSwitches[9], 1);
  EXPECT_EQ(gController.blockSkipSwitches[0], 0);
  Read("OPTIONAL BLOCK SKIP 2,");  // a trailing comma on the file's last line
  EXPECT_EQ(gController.blockSkipSwitches[2], 1);

  // Only the G70 line has an effect: EOR and CHECK CHAR are written without =, G95 lies outside
  // the clearance table and W is no axis. The sum of 3 means that the three scale effects are
  // still at their reset value 1.
  Read("EOR %\nCHECK CHAR ABC\nG95 CLEARANCE 3\nG70 CLEARANCE 4\nSCALE EFFECT(W) OFF\n");
  EXPECT_EQ(gController.eorChar, ' ');
  EXPECT_EQ(gController.allowedChars, "");
  EXPECT_DOUBLE_EQ(gController.cycleClearance[0], 4.0);
  EXPECT_EQ(gController.scaleEffect[0] + gController.scaleEffect[1] + gController.scaleEffect[2], 3);
}

// Values are cut at their limits, and keywords at the very end of a file (no
// line feed after them) leave the scanners inside the text.
TEST_F(ControllerTableTest, LongValuesAreCutAndLineEndsAreSafe) {
  Read("NAME(MAX20)= " + std::string(900, 'N') + "\n");
  EXPECT_EQ(gController.name.size(), static_cast<size_t>(CONTROLLER_NAME_MAX));
  EXPECT_EQ(gController.nameLength, CONTROLLER_NAME_MAX);
  // Limits count characters, so a multi-byte character is never cut in two.
  std::string wide;
  // Builds 1800 bytes; the first 900 are 300 whole characters and lie within the name limit, so
  // they come back uncut. The stop string gets 36 bytes, 12 characters, and keeps nine of them: 27
  // bytes.
  for (int i = 0; i < 600; ++i) wide += "\xE5\x90\x8D";  // a three-byte character
  Read("NAME(MAX20)= " + wide.substr(0, 900) + "\nSTOP CHARACTER = " + wide.substr(0, 36) + "\n");
  EXPECT_EQ(gController.name, wide.substr(0, 900));
  ASSERT_EQ(gStopStrings.size(), 1u);
  EXPECT_EQ(gStopStrings[0], wide.substr(0, 27));
  // A line longer than the line buffer arrives in pieces; the tail is no keyword.
  Read("R-TOLERANCE 0.5" + std::string(1500, ' ') + "UNIT 1/10000\n");
  EXPECT_FLOAT_EQ(gController.radiusTolerance, 0.5f);
  EXPECT_EQ(gController.inputUnit, 1000);
  // The texts stop right after a keyword or partway through its value, with no line feed. The
  // check is that the reader gets through and reports status 1; the values it stores are not
  // compared in this loop.
  const char* endings[] = {"NAME(MAX20)", "REPLACE", "UNIT", "PRE READ", "EOR", "EOR =",
                           "MEMORY", "MEMORY WK", "MEMORY REF-PT", "SCALE EFFECT(",
                           "CHAR(X)", "X-CODE", "X-CODE -", "WAIT M-CODE", "STOP CHARACTER =",
                           "CHECK RADIUS OFFSET", "G81 CLEARANCE", "D1", "OPTIONAL BLOCK SKIP"};
  for (const char* text : endings) {
    SCOPED_TRACE(text);
    Read(text);
    EXPECT_EQ(gDefinitionFiles[DEF_FILE_CTL].status, 1);
  }
  Read("CHAR(X)");
  EXPECT_EQ(gAxisMapping.axisLetters[0], 'X');
}

}  // namespace

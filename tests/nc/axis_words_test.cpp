/*
 * Feeds NC lines to Interpret and compares what offset, coordinate, rotation, scaling and cycle
 * words leave in the global modal, block and offset records. State runs on from line to line
 * within a test, so many expected numbers build on the lines above them; tables of independent
 * cases put back what matters before each case. Where a test starts from a given work offset, the
 * table entry is written first and ResetInterpreterState then brings the origin into force. The
 * last test repeats the work offset checks under the OSP dialect, where the table is used
 * differently.
 */
#include <limits>
#include <string>
#include <vector>

#include "nc_test_support.h"

namespace {

class AxisWords : public NcTest {
 protected:
  // The base set-up comes first, as these settings have to outlast its resets. The decimal style
  // is set both in the controller record and in the reader's own field.
  void SetUp() override {
    NcTest::SetUp();
    gController.decimalPoint = DECIMAL_POINT_YES;
    gNcReader.decimalStyle = DECIMAL_POINT_YES;
  }
};

TEST_F(AxisWords, G10L2WritesTheEntryAndMovesOnlyTheOriginInForce) {
  gWorkOffsets.entries[0][0] = 1.0;  // EXOFS
  ResetInterpreterState();           // G54 in force: origin X 1
  Interpret("G10 L2 P1 X100.");
  EXPECT_DOUBLE_EQ(gWorkOffsets.entries[1][0], 100.0);
  EXPECT_DOUBLE_EQ(gWorkOrigin[0], 101.0);  // EXOFS + G54
  Interpret("G10 P1 L2 X50.");              // the L word overwrites the offset number
  EXPECT_DOUBLE_EQ(gWorkOffsets.entries[2][0], 50.0);
  EXPECT_DOUBLE_EQ(gWorkOffsets.entries[1][0], 100.0);
  EXPECT_DOUBLE_EQ(gWorkOrigin[0], 101.0);  // G55 is not in force
  // Under G91 the value is added to the entry, 100 + 5 = 105, and the origin follows as 1 + 105 =
  // 106. The G90 in a later line returns to plain overwriting.
  Interpret("G91 G10 L2 P1 X5.");
  EXPECT_DOUBLE_EQ(gWorkOffsets.entries[1][0], 105.0);
  EXPECT_DOUBLE_EQ(gWorkOrigin[0], 106.0);
  Interpret("G90 G10 L20 P3 Y7.");          // L20: the further work offsets from 7
  // Entries 1 to 6 belong to G54 to G59, so P3 of the further offsets lands in 6 + 3 = 9.
  EXPECT_DOUBLE_EQ(gWorkOffsets.entries[9][1], 7.0);
  Interpret("G10 L2 P0 X2.");               // EXOFS is part of every origin
  EXPECT_DOUBLE_EQ(gWorkOrigin[0], 107.0);
  Interpret("G10 L20 P500 X9.");            // beyond the table: nothing written
  EXPECT_DOUBLE_EQ(gWorkOrigin[0], 107.0);
}

TEST_F(AxisWords, G10ToolOffsetsByMemoryType) {
  struct Case {
    int type;  // FANUC-A 1, B 2, C 3
    const char* line;
    float dRadius, dWear, hLength, hWear;
  };
  // Type 1 keeps one value, which reaches both the D and the H memory. Type 2 splits radius or
  // length (L10) from wear (L11), still for D and H together. Type 3 has four separate values: L10
  // and L11 for H, L12 and L13 for D, with L1 acting as L11. P3000 lies outside the memory and
  // leaves entry 3 alone.
  const Case cases[] = {
      {1, "G10 P3 R1.5", 1.5f, 0, 1.5f, 0},      {2, "G10 L10 P3 R1.5", 1.5f, 0, 1.5f, 0},
      {2, "G10 L11 P3 R1.5", 0, 1.5f, 0, 1.5f},  {3, "G10 L10 P3 R1.5", 0, 0, 1.5f, 0},
      {3, "G10 L11 P3 R1.5", 0, 0, 0, 1.5f},     {3, "G10 L1 P3 R1.5", 0, 0, 0, 1.5f},
      {3, "G10 L12 P3 R1.5", 1.5f, 0, 0, 0},     {3, "G10 L13 P3 R1.5", 0, 1.5f, 0, 0},
      {3, "G10 L12 P3000 R1.5", 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // The cases share entry 3, so a value left by one would show up in the zeros expected by the
    // next.
    ResetOffsetMemoryGlobals();
    gController.offsetMemoryType = c.type;
    Interpret(c.line);
    EXPECT_FLOAT_EQ(gToolOffsets.dRadius[3], c.dRadius) << c.type << " " << c.line;
    EXPECT_FLOAT_EQ(gToolOffsets.dWear[3], c.dWear) << c.type << " " << c.line;
    EXPECT_FLOAT_EQ(gToolOffsets.hLength[3], c.hLength) << c.type << " " << c.line;
    EXPECT_FLOAT_EQ(gToolOffsets.hWear[3], c.hWear) << c.type << " " << c.line;
  }
  gController.offsetMemoryType = 3;
  gToolOffsets.dRadius[3] = 1.5f;
  // Incremental input adds to the stored radius: 1.5 + 0.25 = 1.75.
  Interpret("G91 G10 L12 P3 R.25");
  EXPECT_FLOAT_EQ(gToolOffsets.dRadius[3], 1.75f);
}

TEST_F(AxisWords, WorkOffsetSelection) {
  struct Case {
    const char* line;
    int index;
  };
  // P counts on from entry 6, so P194 reaches 200, the highest number accepted here, and P195
  // changes nothing. The space matters without a P word: "G54.1X0" selects the first further
  // offset, 7, while "G54.1 X0" selects G54.
  const Case cases[] = {
      {"G55", 2},       {"G59", 6},        {"G54 P3", 9},  {"G54.1P3", 9},
      {"G54.1X0", 7},   {"G54.1 X0", 1},   {"G54 P194", 200}, {"G54 P195", 3},
  };
  for (const Case& c : cases) {
    // No accepted case leads to 3, so finding it afterwards shows that the line left the selection
    // alone.
    gNcModal.workOffsetIndex = 3;
    Interpret(c.line);
    EXPECT_EQ(gNcModal.workOffsetIndex, c.index) << c.line;
  }
}

// The tool does not move on G55; its position is written anew against the new origin, 5 - 10 = -5.
// Without that, the incremental X1. would start from 5 and end at 6 instead of -4.
TEST_F(AxisWords, AChangeOfWorkOffsetReExpressesTheIncrementalBase) {
  gWorkOffsets.entries[2][0] = 10.0;
  Interpret("G01 X5. F100.");
  Interpret("G55");
  EXPECT_DOUBLE_EQ(gWorkOrigin[0], 10.0);
  EXPECT_DOUBLE_EQ(gNcBlock.words[0], -5.0);  // the same machine position
  EXPECT_DOUBLE_EQ(gControlPoint[0], -5.0);
  Interpret("G91 X1.");
  EXPECT_DOUBLE_EQ(gNcBlock.words[0], -4.0);  // 1 mm on from where the tool is
}

TEST_F(AxisWords, LocalAndMachineCoordinates) {
  gWorkOffsets.entries[1][0] = 100.0;
  ResetInterpreterState();
  Interpret("G52 X10.");
  EXPECT_DOUBLE_EQ(gNcModal.localShift[1][0], 10.0);
  EXPECT_DOUBLE_EQ(gWorkOrigin[0], 110.0);
  EXPECT_DOUBLE_EQ(gNcModal.g52OriginBefore[0], 100.0);
  // G53 gives a machine position, while the block holds work coordinates: 150 - 110 = 40, with the
  // G52 shift counted in the origin.
  Interpret("G53 X150.");
  EXPECT_DOUBLE_EQ(gNcBlock.words[0], 40.0);
  EXPECT_EQ(gNcModal.g53Block, 1);
}

// The offset is length plus wear, 20 + 0.5, and G44 turns its sign. The cancel state tells G49
// apart from other ways to end the compensation: it is 1 in the G49 block and 2 after the next
// axis move.
TEST_F(AxisWords, LengthOffsetsWithKeep) {
  gController.g49Mode = 1;
  gToolOffsets.hLength[5] = 20.0f;
  gToolOffsets.hWear[5] = 0.5f;
  Interpret("G43 H5");
  EXPECT_EQ(gNcModal.lengthComp, 1);
  EXPECT_DOUBLE_EQ(gNcModal.lengthOffset, 20.5);
  Interpret("G44 H5");
  EXPECT_DOUBLE_EQ(gNcModal.lengthOffset, -20.5);
  Interpret("G49 Z1.");
  EXPECT_EQ(gNcModal.lengthCancelState, 1);  // an axis word in the G49 block keeps it 1
  Interpret("Z2.");
  EXPECT_EQ(gNcModal.lengthCancelState, 2);
  // Cleared by hand, so that the 0 expected after H0 does not depend on the G49 above.
  gNcModal.lengthCancelState = 0;
  Interpret("G43 H5");
  Interpret("H0");
  EXPECT_EQ(gNcModal.lengthComp, 0);
  EXPECT_DOUBLE_EQ(gNcModal.lengthOffset, 0.0);
  EXPECT_EQ(gNcModal.lengthCancelState, 0);  // H0 is no G49
  Interpret("G43 H1005");  // beyond the memory: entry 0
  EXPECT_EQ(gNcModal.hNumber, 0);
  EXPECT_DOUBLE_EQ(gNcModal.lengthOffset, 0.0);
  Interpret("G49");
  EXPECT_EQ(gNcModal.lengthCancelState, 0);  // nothing was active
}

TEST_F(AxisWords, RadiusOffsetFromTheDInForce) {
  gToolOffsets.dRadius[7] = 4.0f;
  gToolOffsets.dWear[7] = -0.25f;
  Interpret("G41 D7");
  EXPECT_EQ(gNcModal.compSide, 1);
  EXPECT_DOUBLE_EQ(gNcModal.compRadius, 3.75);
  Interpret("G40");
  // D may stand before G42 in the line. The radius is signed by the side, so 4 - 0.25 becomes
  // -3.75.
  Interpret("D7 G42");
  EXPECT_DOUBLE_EQ(gNcModal.compRadius, -3.75);
  // A negative plane number is the same plane seen from the other side, so G41 now compensates on
  // the side -1.
  gNcModal.plane = -17;
  Interpret("G41");
  EXPECT_EQ(gNcModal.compSide, -1);
  gNcModal.plane = 17;
  Interpret("G41 D-3");
  EXPECT_EQ(gNcModal.dNumber, 0);
  // With the automatic D setting the radius comes from the current tool, 10 / 2 = 5, and is also
  // written into the D entry that the line names.
  gController.dCodeAuto = 1;
  gCurrentTool.tool.diameter = 10.0f;
  Interpret("G41 D8");
  EXPECT_DOUBLE_EQ(gNcModal.compRadius, 5.0);
  EXPECT_FLOAT_EQ(gToolOffsets.dRadius[8], 5.0f);
}

TEST_F(AxisWords, OffsetsBeyondTheMemoriesRangeAreRefused) {
  // The memories are floats: a value read beyond their range is infinite,
  // and a value and wear near the top of it sum to infinity.
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* name;
    float value, wear;
    const char* line;
  };
  // Each value goes into both the D and the H memory, and the line decides which is read. The line
  // break in some cases splits them into two blocks, so that the D or H word comes after the G
  // code. Two values of 3e38 are finite alone, but their sum of 6e38 exceeds the float range of
  // about 3.4e38.
  const Case cases[] = {
      {"infinite wear, G41", 4.0f, -inf, "G41 D3"},
      {"infinite radius, D after G41", inf, 0.0f, "G41\nD3"},
      {"radius and wear sum beyond the range", 3e38f, 3e38f, "G42 D3"},
      {"infinite length, G43", -inf, 0.0f, "G43 H3"},
      {"infinite length wear, H after G43", 0.0f, inf, "G43\nH3"},
      {"length and wear sum beyond the range, G44", -3e38f, -3e38f, "G44 H3"},
  };
  for (const Case& c : cases) {
    // A full set-up for each case, because the error code and the stored offsets would otherwise
    // run on into the next one.
    SetUp();
    gToolOffsets.dRadius[3] = gToolOffsets.hLength[3] = c.value;
    gToolOffsets.dWear[3] = gToolOffsets.hWear[3] = c.wear;
    std::string line = c.line;
    // Hands over one block per line break. For "G41\nD3" the first pass takes "G41" and moves on
    // to position 4, the second takes "D3" up to the end at 6, and position 7 ends the loop.
    for (std::size_t at = 0, next; at <= line.size(); at = next + 1) {
      next = line.find('\n', at);
      if (next == std::string::npos) next = line.size();
      Interpret(line.substr(at, next - at));
    }
    EXPECT_EQ(gNcReader.errorCode, NC_ERROR_OFFSET_RANGE) << c.name;
    EXPECT_EQ(gNcModal.compRadius, 0.0) << c.name;
    EXPECT_EQ(gNcModal.lengthOffset, 0.0) << c.name;
  }
  // A G10 write beyond the range is infinite in the memory, refused at its use.
  SetUp();
  // A 1 followed by 39 zeros is 1e39, too large for a float. The write itself raises no error; G41
  // does when it reads the entry.
  Interpret("G10 L12 P3 R1" + std::string(39, '0') + ".");
  EXPECT_EQ(gToolOffsets.dRadius[3], inf);
  EXPECT_EQ(gNcReader.errorCode, NC_ERROR_NONE);
  Interpret("G41 D3");
  EXPECT_EQ(gNcReader.errorCode, NC_ERROR_OFFSET_RANGE);
  // The largest finite values are kept.
  SetUp();
  gToolOffsets.dRadius[3] = 3e38f;
  Interpret("G41 D3");
  EXPECT_EQ(gNcReader.errorCode, NC_ERROR_NONE);
  EXPECT_DOUBLE_EQ(gNcModal.compRadius, static_cast<double>(3e38f));
}

TEST_F(AxisWords, RotationLevels) {
  // Angles without a decimal point are divided by this unit, so R30 further down means 0.03
  // degrees while R30. means 30.
  gController.angleUnit = 1000;
  Interpret("G68 X10. Y20. R30.");
  EXPECT_EQ(gNcModal.rotationLevels, 1);
  EXPECT_EQ(gNcModal.rotationMode, 2);
  EXPECT_DOUBLE_EQ(gNcModal.rotationCentre[0][0], 10.0);
  EXPECT_DOUBLE_EQ(gNcModal.rotationCentre[0][1], 20.0);
  EXPECT_DOUBLE_EQ(gNcModal.rotationAngle[0], 30.0);
  EXPECT_NEAR(gNcModal.rotationSin[0], 0.5, 1e-12);
  Interpret("G68 R45.");  // a plane rotation is replaced, not stacked
  EXPECT_EQ(gNcModal.rotationLevels, 1);
  EXPECT_DOUBLE_EQ(gNcModal.rotationAngle[0], 45.0);
  Interpret("G68 R30");   // no decimal point: UNIT(DEG)
  EXPECT_DOUBLE_EQ(gNcModal.rotationAngle[0], 0.03);

  ResetInterpreterState();
  // An R0 takes the default angle. If that is 0 as well, no rotation begins and both the mode and
  // the level count stay 0.
  gController.defaultRotationAngle = 15.0;
  Interpret("G68 R0");
  EXPECT_DOUBLE_EQ(gNcModal.rotationAngle[0], 15.0);
  EXPECT_EQ(gNcModal.rotationMode, 2);
  ResetInterpreterState();
  gController.defaultRotationAngle = 0.0;
  Interpret("G68 R0");
  EXPECT_EQ(gNcModal.rotationMode, 0);
  EXPECT_EQ(gNcModal.rotationLevels, 0);

  // Two rotations about axes stack; a plane rotation after one about an axis
  // takes over level 0.
  ResetInterpreterState();
  Interpret("G68 X0 Y0 Z0 I1. R30.");
  Interpret("G68 X0 Y0 Z0 J1. R20.");
  EXPECT_EQ(gNcModal.rotationLevels, 2);
  EXPECT_EQ(gNcModal.rotationAxisCode[0], 1);
  EXPECT_EQ(gNcModal.rotationAxisCode[1], 2);
  EXPECT_EQ(gNcModal.rotationAxes[1][0], 2);
  Interpret("G68 R10.");  // a third level: nothing beyond the two
  EXPECT_EQ(gNcModal.rotationLevels, 2);
  EXPECT_EQ(gNcModal.rotationMode, 2);
  Interpret("G01 X3. F100.");
  EXPECT_DOUBLE_EQ(gNcBlock.words[0], 3.0);
  ResetInterpreterState();
  Interpret("G68 X0 Y0 Z0 I1. R30.");
  Interpret("G68 R10.");
  EXPECT_EQ(gNcModal.rotationLevels, 1);
  EXPECT_EQ(gNcModal.rotationAxisCode[0], 0);
  EXPECT_DOUBLE_EQ(gNcModal.rotationAngle[0], 10.0);
  // G69 leaves mode 3, which differs from the 0 of a state where no rotation was begun.
  Interpret("G69");
  EXPECT_EQ(gNcModal.rotationMode, 3);
}

TEST_F(AxisWords, MirrorScaleAndCycleWords) {
  // Each axis keeps its own mirror flag. The combined flag stays set after X is cancelled and
  // drops when Y, the last one, goes too.
  Interpret("G51.1 X0 Y0");
  EXPECT_EQ(gNcModal.mirror[0] + gNcModal.mirror[1], 2);
  Interpret("G50.1 X0");
  EXPECT_EQ(gNcModal.mirror[1], 1);
  EXPECT_EQ(gNcModal.mirrorAny, 1);
  Interpret("G50.1 Y0");
  EXPECT_EQ(gNcModal.mirrorAny, 0);

  gController.scaleUnit = 1000;
  // P2000 over the unit of 1000 is a factor of 2. Position 20 lies 10 from the centre at 10, so it
  // is scaled to 10 + 2 * 10 = 30.
  Interpret("G51 X10. P2000");
  EXPECT_EQ(gNcModal.scaling, 1);
  EXPECT_EQ(gNcModal.scaleUniform, 1);
  EXPECT_DOUBLE_EQ(gNcModal.scaleFactor, 2.0);
  EXPECT_DOUBLE_EQ(gNcModal.scaleCentre[0], 10.0);
  Interpret("G01 X20. F100.");
  EXPECT_DOUBLE_EQ(gNcBlock.words[0], 30.0);
  Interpret("G50");
  EXPECT_EQ(gNcModal.scaling, 0);

  Interpret("G00 Z10.");
  // In a cycle the Z word is the bottom of the hole, not a new position, so the block's Z stays at
  // 10. That Z of 10 also becomes the initial level.
  Interpret("G81 Z-5. R2. K3");
  EXPECT_EQ(gNcModal.cycleCode, 81);
  EXPECT_DOUBLE_EQ(gNcModal.cycleBottom, -5.0);
  EXPECT_DOUBLE_EQ(gNcBlock.words[2], 10.0);
  EXPECT_DOUBLE_EQ(gNcModal.cycleR, 2.0);
  EXPECT_DOUBLE_EQ(gNcModal.cycleInitialLevel, 10.0);
  EXPECT_EQ(gNcModal.cycleRepeat, 3);
  Interpret("G80");
  Interpret("G02 X1. Y1. R5.");
  EXPECT_EQ(gNcModal.arcMode, 2);
}

TEST_F(AxisWords, ReferenceReturnWords) {
  Interpret("G00 X5. Y5.");
  // The intermediate point is incremental too, 5 + 1 = 6, and is stored apart from the position,
  // which stays at 5. Y was not named, so its flag is 0.
  Interpret("G91 G28 X1. Z0");
  EXPECT_DOUBLE_EQ(gNcModal.refIntermediate[0], 6.0);
  EXPECT_EQ(gNcModal.refIntermediateGiven[0], 1);
  EXPECT_EQ(gNcModal.refIntermediateGiven[1], 0);
  EXPECT_DOUBLE_EQ(gNcBlock.words[0], 5.0);
  Interpret("G90 G30 P3 X0");
  EXPECT_EQ(gNcModal.refPointIndex, 2);
}

}  // namespace

namespace {

TEST_F(AxisWords, OspWorkOffsetsByG15AndG16) {
  gController.dialect = DIALECT_OSP;
  // Offset 0 is in force after the reset, so X10. stands at 1010 in machine coordinates. Under H3
  // the origin is 30, not 1030, and the same place reads 1010 - 30 = 980.
  gWorkOffsets.entries[0][0] = 1000.0;  // EXOFS is not part of an OSP origin
  gWorkOffsets.entries[3][0] = 30.0;
  ResetInterpreterState();
  EXPECT_EQ(gNcModal.workOffsetIndex, 0);
  Interpret("G00 X10.");
  Interpret("G15 H3");
  EXPECT_EQ(gNcModal.workOffsetIndex, 3);
  EXPECT_DOUBLE_EQ(gWorkOrigin[0], 30.0);
  EXPECT_DOUBLE_EQ(gNcBlock.words[0], 980.0);  // the same machine position
  Interpret("G91 X1.");
  EXPECT_DOUBLE_EQ(gNcBlock.words[0], 981.0);
  Interpret("G90 G16 H3");  // the words move, the origin stays
  EXPECT_DOUBLE_EQ(gWorkOrigin[0], 30.0);
  EXPECT_DOUBLE_EQ(gNcBlock.words[0], 981.0);
  EXPECT_EQ(gNcModal.ospCoordMode, 0);
  Interpret("G52 X5.");  // no local coordinates here: a position
  EXPECT_DOUBLE_EQ(gNcBlock.words[0], 5.0);
  Interpret("G71 Z50.");
  EXPECT_DOUBLE_EQ(gNcModal.ospReturnLevel, 50.0);
  EXPECT_EQ(gNcModal.ospG71, 0);
}

}  // namespace

// Transforms of a block: rotation, mirror with its one-time arc reversal,
// scaling with scaled rotation centres, the length offset and G69.
#include <string>

#include "driver_test_support.h"

namespace {

class TransformTest : public DriverTest {};

TEST_F(TransformTest, RotationMirrorAndScalingMoves) {
  struct Case {
    const char* name;
    const char* program;
    const char* moves;
  };
  const Case cases[] = {
      {"G68 about (10, 20)", "G68 X10. Y20. R90.\nG01 X20. Y20. F100.\n", "G1 10.000 30.000 0.000|"},
      // G69 moves nowhere; the words become the rotated position reached.
      {"G69", "G68 X10. Y20. R90.\nG01 X20. Y20. F100.\nG69\nY0\n", "G1 10.000 30.000 0.000|G1 10.000 0.000 0.000|"},
      {"G51 P2", "G51 X0 Y0 P2.\nG01 X10. Y5. F100.\n", "G1 20.000 10.000 0.000|"},
      // The rotation centre is scaled like the point it turns.
      {"G51 then G68", "G51 X0 Y0 P2.\nG68 X10. Y0 R90.\nG01 X10. Y5. F100.\n", "G1 10.000 0.000 0.000|"},
      // One mirrored plane axis turns G02 into G03 once; the next modal arc stays G03.
      {"mirror X", "G51.1 X0\nG02 X-10. Y0 I-5. J0 F100.\nX-20. I-5.\n",
       "G3 10.000 0.000 0.000|G3 20.000 0.000 0.000|"},
      {"mirror X and Y", "G51.1 X0 Y0\nG02 X-10. Y0 I-5. J0 F100.\n", "G2 10.000 0.000 0.000|"},
      // The position in force is mirrored too: the first block moves to it.
      {"mirror Z only", "G51.1 Z1.\nG02 X-10. Y0 I-5. J0 Z-1. F100.\n", "G0 0.000 0.000 2.000|G2 -10.000 0.000 3.000|"},
  };
  for (const Case& c : cases) {
    SetUp();
    Run(c.program);
    EXPECT_EQ(Moves(), c.moves) << c.name;
  }
}

TEST_F(TransformTest, MirroredArcCentreAndDirection) {
  Run("G51.1 X0\nG02 X-10. Y0 I-5. J0 F100.\n");
  Moves();
  EXPECT_EQ(Format(gNcBlock.centre), "5.000 0.000 0.000");
  EXPECT_EQ(Format(gNcBlock.startDirection), "-1.000 0.000 0.000");  // centre to start, mirrored
  EXPECT_DOUBLE_EQ(gNcModal.ijkWords[0], 5.0);
}

TEST_F(TransformTest, TinyWordsLengthOffsetAndTheStartChain) {
  NcBlock& b = gNcBlock;
  for (int a = 0; a < 3; ++a) b.end[a] = 7.0;
  b.motion = MOTION_LINEAR;
  b.words[0] = 0.0000004;
  b.words[1] = -0.0000009;
  b.words[2] = 1.0;
  gNcModal.lengthComp = 1;
  gNcModal.lengthOffset = 5.0;
  TransformBlockPoints();
  EXPECT_EQ(Format(b.start), "7.000 7.000 7.000");
  EXPECT_EQ(b.end[0], 0.0);
  EXPECT_EQ(b.end[1], 0.0);
  EXPECT_DOUBLE_EQ(b.end[2], 6.0);
}

TEST_F(TransformTest, ArcReversalUnderTwoRotationLevelsTouchesNoAngle) {
  NcModalState& m = gNcModal;
  NcBlock& b = gNcBlock;
  m.mirror[0] = 1;
  m.mirrorAny = 1;
  m.rotationMode = 2;
  m.rotationAxisCode[0] = 1;  // about X, then in the plane
  m.rotationAxisCode[1] = 0;
  m.rotationAngle[0] = 30.0;
  m.rotationAngle[1] = 40.0;
  m.rotationSin[0] = 0.0;
  m.rotationCos[0] = 1.0;
  m.rotationSin[1] = 0.0;
  m.rotationCos[1] = 1.0;
  for (int level = 0; level < 2; ++level)
    for (int a = 0; a < 3; ++a) m.rotationAxes[level][a] = a;
  auto reverse = [&](int levels) {
    m.rotationLevels = levels;
    m.arcSeen = 1;
    b.motion = MOTION_CW_ARC;
    TransformBlockPoints();
    return b.motion;
  };
  EXPECT_EQ(reverse(2), MOTION_CCW_ARC);
  EXPECT_EQ(m.rotationAngle[0], 30.0);
  EXPECT_EQ(m.rotationAngle[1], 40.0);
  EXPECT_EQ(m.rotationSin[0], 0.0);  // nothing written past the angle table
  EXPECT_EQ(reverse(1), MOTION_CCW_ARC);
  EXPECT_EQ(m.rotationAngle[1], -40.0);  // the slot after the one level in force
}

}  // namespace

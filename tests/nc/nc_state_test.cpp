/*
 * Checks how the interpreter's modal state is worked out: plane axes from the axis mapping, work
 * origin from the offset table, and the values a program starts with. The tests write the global
 * records directly, call one function and read the globals back. They rely on the fixture's reset
 * before each test, but inside a test the globals carry over from one case to the next.
 */
#include <gtest/gtest.h>

#include <string>

#include "definitions/axis_mapping.h"
#include "definitions/controller_table.h"
#include "definitions/offset_memory.h"
#include "nc/nc_state.h"
#include "nc/nc_test_reset.h"

namespace {

class NcState : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetNcTestState();
  }
};

// The plane is the signed code left behind, the last three are axis indices. Codes -17, -18, 19
// with 18 commanded give -18 and axes 2, 0, 1.
struct PlaneCase {
  int codes[3];  // plane codes of the axis mapping for G17, G18, G19
  int commanded;
  int plane;
  int first, second, normal;
};

TEST_F(NcState, PlaneFromTheAxisMapping) {
  const PlaneCase cases[] = {
      {{17, 18, 19}, 17, 17, 0, 1, 2},    {{17, 18, 19}, 18, 18, 2, 0, 1},
      {{17, 18, 19}, 19, 19, 1, 2, 0},    {{-17, -18, 19}, 17, -17, 0, 1, 2},
      {{-17, -18, 19}, 18, -18, 2, 0, 1}, {{-17, -18, 19}, 19, 19, 1, 2, 0},
      {{17, 18, -19}, 19, -19, 1, 2, 0},  // no code matches: -19 on the YZ axes
      {{-17, 18, 19}, 0, 19, 1, 2, 0},    // anything but 17 or 18 counts as 19
      {{18, 17, 19}, 17, 18, 2, 0, 1},    // the G18 code matches first
      {{-17, -18, 19}, -17, -17, 0, 1, 2},  // a signed code from an earlier choice keeps its plane
  };
  for (const PlaneCase& c : cases) {
    SCOPED_TRACE("commanded " + std::to_string(c.commanded) + " codes " + std::to_string(c.codes[0]) + "," +
                 std::to_string(c.codes[1]) + "," + std::to_string(c.codes[2]));
    // Codes and plane are set anew for each case, because SetPlaneAxes writes its result back into
    // gNcModal.plane.
    for (int i = 0; i < 3; ++i) gAxisMapping.planeCodes[i] = c.codes[i];
    gNcModal.plane = c.commanded;
    SetPlaneAxes();
    EXPECT_EQ(gNcModal.plane, c.plane);
    EXPECT_EQ(gPlaneAxes.first, c.first);
    EXPECT_EQ(gPlaneAxes.second, c.second);
    EXPECT_EQ(gPlaneAxes.normal, c.normal);
  }
}

TEST_F(NcState, DefaultWorkOriginByDialect) {
  const double exofs[3] = {1, 2, 3}, g54[3] = {10, 20, 30};
  for (int a = 0; a < 3; ++a) {
    gWorkOffsets.entries[0][a] = exofs[a];
    gWorkOffsets.entries[1][a] = g54[a];
  }
  // Entries 0 and 1 add up here: 1 + 10 = 11 and 3 + 30 = 33. The two dialects below use entry 0
  // alone.
  SelectDefaultWorkOrigin();
  EXPECT_EQ(gNcModal.workOffsetIndex, 1);
  EXPECT_DOUBLE_EQ(gWorkOrigin[0], 11);
  EXPECT_DOUBLE_EQ(gWorkOrigin[2], 33);
  for (int dialect : {DIALECT_OSP, DIALECT_HEIDENHAIN}) {
    gController.dialect = dialect;
    SelectDefaultWorkOrigin();
    EXPECT_EQ(gNcModal.workOffsetIndex, 0);
    EXPECT_DOUBLE_EQ(gWorkOrigin[0], 1);
    EXPECT_DOUBLE_EQ(gWorkOrigin[1], 2);
  }
}

TEST_F(NcState, ProgramStartValues) {
  // Moved off their start values first, so the reset must really write them.
  gNcModal.arcMode = 2;
  gNcModal.axisScale[2] = 3;
  gPlaneAxes = {1, 2, 0};
  ResetNcStateGlobals();
  EXPECT_EQ(gNcBlock.mCode, -1);
  EXPECT_EQ(gNcModal.plane, 17);
  EXPECT_EQ(gNcModal.initialPlane, 17);
  EXPECT_EQ(gNcModal.cycleCode, 80);
  EXPECT_EQ(gNcModal.lastCycleCode, 80);
  EXPECT_EQ(gNcModal.cycleRepeat, 1);
  EXPECT_EQ(gNcModal.arcMode, 1);
  EXPECT_EQ(gNcModal.axisScale[2], 1.0);
  EXPECT_EQ(gNcModal.workOffsetIndex, 1);
  EXPECT_EQ(gNcModal.arcSeen, 0);
  EXPECT_EQ(gPlaneAxes.first, 0);
  EXPECT_EQ(gPlaneAxes.normal, 2);
}

}  // namespace

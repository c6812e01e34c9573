// The word readers and the reset as a controller file sets them up.
#include <gtest/gtest.h>

#include <string>

#include "definitions/axis_mapping.h"
#include "definitions/controller_table.h"
#include "definitions/definition_files.h"
#include "definitions/offset_memory.h"
#include "nc/nc_state.h"
#include "nc/nc_words.h"
#include "shell/neighbour_services.h"
#include "nc/nc_test_reset.h"

namespace {

// Loads controller files from the fixtures and checks the settings they leave for the interpreter.
// A fixture has to be read before the reset, because the reset takes the decimal style from the
// controller table, and only then do coordinate words scale as the file asks.
class ControllerWords : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetNcTestState();
  }
  static void ReadFixture(const char* name) {
    gDefinitionFiles[DEF_FILE_CTL].path = std::string(VESKAL_FIXTURES_DIR) + "/nc/" + name;
    ReadControllerTable();
    ASSERT_EQ(gDefinitionFiles[DEF_FILE_CTL].status, DEF_FILE_STATUS_LOADED);
  }
};

double ReadX(const char* line) {
  int32_t cursor = 1;
  double v = 0;
  ParseCoordinateWord(cursor, line, v);
  return v;
}

TEST_F(ControllerWords, Unit1000UnderEachDecimalPointSetting) {
  // Without a decimal point, X10 counts least increments in the first three styles, 10 / 1000 =
  // 0.01, and whole units in the last. A written point gives the same value under every setting.
  struct {
    const char* file;
    int style;  // decimal style after the reset
    double x10, x10point, xMinusPoint5;
  } cases[] = {
      {"unit1000_yes.CTL", 1, 0.01, 10.0, -0.5},
      {"unit1000_no.CTL", 0, 0.01, 10.0, -0.5},
      {"unit1000_calc.CTL", 2, 0.01, 10.0, -0.5},
      {"unit1000_normal.CTL", 3, 10.0, 10.0, -0.5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    ReadFixture(c.file);
    ResetInterpreterState();
    EXPECT_EQ(gNcReader.decimalStyle, c.style);
    EXPECT_DOUBLE_EQ(ReadX("X10\n"), c.x10);
    EXPECT_DOUBLE_EQ(ReadX("X10.\n"), c.x10point);
    EXPECT_DOUBLE_EQ(ReadX("X-.5\n"), c.xMinusPoint5);
    // 250 is 25 times 10, so the scale must hold for longer numbers too.
    EXPECT_DOUBLE_EQ(ReadX("X250\n"), c.x10 * 25);
  }
}

// The second read starts from the signed code the first one left in plane.
TEST_F(ControllerWords, MirroredMappingKeepsItsPlaneOverRepeatedReads) {
  for (int read = 0; read < 2; ++read) {
    SCOPED_TRACE(read);
    ReadFixture("mirrored_x.CTL");
    // The sign marks the mirrored mapping; the axes still resolve to 0, 1 and 2, and a repeated
    // read must not flip it.
    EXPECT_EQ(gNcModal.plane, -17);
    EXPECT_EQ(gPlaneAxes.first, 0);
    EXPECT_EQ(gPlaneAxes.second, 1);
    EXPECT_EQ(gPlaneAxes.normal, 2);
  }
  ResetInterpreterState();
  EXPECT_EQ(gNcModal.plane, -17);
  EXPECT_EQ(gNcReader.programStarted, 0);
}

}  // namespace

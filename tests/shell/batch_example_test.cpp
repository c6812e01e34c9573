// The bundled example job reads as the user would expect: the settings, four
// tools of the kinds its program calls, the controller and the machine.
#include <filesystem>

#include "definitions/controller_table.h"
#include "definitions/machine_table.h"
#include "definitions/offset_memory.h"
#include "definitions/settings.h"
#include "definitions/tool_table.h"
#include "shell_test_support.h"

// Copies the example job into the current folder, runs the four argument-less readers on it and
// compares the globals they fill with the values expected of the example. Those globals outlive a
// test, so the fixture clears the offset memory before the base class tears down.
class BatchExampleTest : public ShellTest {
 protected:
  void TearDown() override {
    ResetOffsetMemoryGlobals();
    ShellTest::TearDown();
  }
};

TEST_F(BatchExampleTest, ExampleDefinitionsReadAsWritten) {
  const std::filesystem::path examples = std::filesystem::path(VESKAL_FIXTURES_DIR) / ".." / ".." / "examples";
  // The bare target name puts each copy in the current folder; copy_file throws if a file of that
  // name is already there.
  for (const char* name : {"veskal.ini", "tools.ttl", "iso.ctl", "vmc.mtl", "pocket.nc"})
    std::filesystem::copy_file(examples / name, name);
  ReadSettings();
  ReadToolTable();
  ReadControllerTable();
  ReadMachineTable();

  const double* box = gDmfDataSettings.initialSize;
  EXPECT_EQ((std::vector<double>(box, box + 6)), (std::vector<double>{0, 0, -20, 80, 60, 0}));
  EXPECT_DOUBLE_EQ(gStockGrid.pitch, 0.25);
  struct Pot {
    int pot;
    int type;
    float diameter;
    float cornerRadius;
    float bottomAngle;
  } const pots[] = {{1, TOOL_FLAT, 10, 0, 0}, {2, TOOL_BALL, 6, 3, 0}, {3, TOOL_BULL, 8, 1, 0},
                    {4, TOOL_OTHER, 8, 0, 31}};
  for (const Pot& p : pots) {
    // The pot number is the index itself, so pot 1 is tools[1], not tools[0].
    const ToolRecord& t = gToolTable.tools[p.pot];
    EXPECT_EQ(t.defined, 1) << p.pot;
    EXPECT_EQ(t.type, p.type) << p.pot;
    EXPECT_FLOAT_EQ(t.diameter, p.diameter) << p.pot;
    EXPECT_FLOAT_EQ(t.cornerRadius, p.cornerRadius) << p.pot;
    EXPECT_FLOAT_EQ(t.bottomAngle, p.bottomAngle) << p.pot;
  }
  EXPECT_EQ(gController.name, "EXAMPLE ISO");
  EXPECT_EQ(gController.inputUnit, 1000);
  // A radius, not a diameter: 4 is half of the 8 expected for pot 3.
  EXPECT_FLOAT_EQ(gToolOffsets.dRadius[3], 4.0f);  // the contour's cutter compensation
  EXPECT_EQ(gMachine.name, "EXAMPLE VMC 3AX");
}

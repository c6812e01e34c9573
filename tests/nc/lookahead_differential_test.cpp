// With and without PRE READ the moves handed out under radius compensation
// are the same, in the same order, compared in NC units.
#include <string>

#include "definitions/controller_table.h"
#include "definitions/offset_memory.h"
#include "driver_test_support.h"
#include "nc/comp_geometry.h"
#include "nc/look_ahead_fetch.h"

namespace {

class LookAheadDifferential : public DriverTest {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    gToolOffsets.dRadius[1] = 2.0f;
  }

  // The moves as a run loop takes them: held blocks and moves without length
  // in NC units left out.
  static std::string LoopMoves(int limit = 400) {
    std::string out;
    for (int i = 0; i < limit && gNcReader.readState < NC_READ_END; ++i) {
      FetchNextNcBlock();
      NcBlock& b = gNcBlock;
      if (gNcReader.errorCode != 0) return out + "error " + std::to_string(gNcReader.errorCode);
      if (!gNcReader.programStarted || b.skip) continue;
      if (gController.preRead != 0 && IsBlockHeldByLookAhead()) continue;
      if (gNcReader.readState == NC_READ_END && !b.moveGiven) continue;
      TransformBlockPoints();
      for (int a = 0; a < 3; ++a) gControlPoint[a] = b.end[a];
      int32_t start[3], end[3];
      for (int a = 0; a < 3; ++a) start[a] = RoundToNcUnits(b.start[a]), end[a] = RoundToNcUnits(b.end[a]);
      if (start[0] == end[0] && start[1] == end[1] && start[2] == end[2]) continue;
      out += "G" + std::to_string(b.motion) + " " + std::to_string(end[0]) + " " + std::to_string(end[1]) +
             " " + std::to_string(end[2]) + " F" + std::to_string(RoundToNcUnits(b.feed));
      if (b.motion == MOTION_CW_ARC || b.motion == MOTION_CCW_ARC)
        out += " C" + std::to_string(RoundToNcUnits(b.centre[0])) + " " +
               std::to_string(RoundToNcUnits(b.centre[1])) + " A" + std::to_string(RoundToNcUnits(b.arcAngle));
      out += "|";
    }
    return out;
  }

  std::string MovesWith(int preRead, std::string program) {
    SetUp();
    gController.preRead = preRead;
    // A program that starts with "R:" runs under ONLY G40 RESET.
    if (program.rfind("R:", 0) == 0) {
      gController.onlyG40 = 2;
      program = program.substr(2);
    }
    if (program[0] == '%') {
      gController.eorChar = '%';
      ResetInterpreterState();
    }
    WriteFile("SUB", "G01 X20.\nY20.\nX0\nY0\nM99\n");
    WriteFile("SUBEND", "G01 X20.\nY20.\nX0\nG40\nM99\n");
    Run(program);
    return LoopMoves();
  }
};

TEST_F(LookAheadDifferential, SameMovesWithAndWithoutPreRead) {
  const char* const corpus[] = {
      // outside square
      "G00 X-10. Y-10.\nG01 G42 D1 X0 Y0 F100.\nX20.\nY20.\nX0\nY0\nG40 X-10. Y-10.\n",
      // inside square
      "G00 X-10. Y-10.\nG01 G41 D1 X0 Y0 F100.\nX20.\nY20.\nX0\nY0\nG40 X-10. Y-10.\n",
      // arcs, inside and outside
      "G00 X-10. Y-10.\nG01 G41 D1 X0 Y0 F100.\nX20.\nG03 X30. Y10. R10.\nG01 Y30.\nG02 X20. Y40. R10.\n"
      "G01 X0\nY0\nG40 X-10. Y-10.\n",
      "G00 X-10. Y-10.\nG01 G42 D1 X0 Y0 F100.\nX20.\nG03 X30. Y10. R10.\nG01 Y30.\nG02 X20. Y40. R10.\n"
      "G01 X0\nY0\nG40 X-10. Y-10.\n",
      // arcs meeting arcs, incremental words, rapids under compensation
      "G00 X-10. Y0\nG01 G41 D1 X0 Y0 F100.\nG02 X20. Y0 R10.\nG03 X40. Y0 R10.\nG02 X60. Y0 R10.\n"
      "G40 G01 X70. Y-10.\n",
      "G00 X-10. Y0\nG01 G42 D1 X0 Y0 F100.\nG03 X10. Y10. R10.\nG03 X0 Y20. R10.\nG01 X-10.\nG40 Y0\n",
      "G00 X-10. Y-10.\nG91 G01 G41 D1 X10. Y10. F100.\nX20.\nY20.\nX-20.\nG40 X-10. Y-30.\n",
      "G00 G42 D1 X0 Y0\nX20.\nG01 Y20. F100.\nG00 X0\nG40 X-10. Y-10.\n",
      // a concave arc at a scaled feed before an outside corner
      "G00 X-10. Y0\nG01 G41 D1 X0 Y0 F100.\nG03 X10. Y10. R10.\nG01 X20. Y0\nX30.\nG40 X40. Y-10.\n",
      // Z moves after G41, and between plane moves at both kinds of corner
      "G00 X-10. Y-10. Z5.\nG41 D1\nG01 Z-2. F100.\nX0 Y0\nX20.\nZ-3.\nY20.\nZ-4.\nZ-5.\nX0\nG40 X-10. Y-10.\n",
      "G00 X-10. Y-10. Z5.\nG42 D1\nG01 Z-2. F100.\nX0 Y0\nX20.\nZ-3.\nY20.\nX0\nG40 X-10. Y-10.\n",
      "G00 X-10. Y-10. Z5.\nG01 G42 D1 Z-2. F100.\nX0 Y0\nX20.\nY20.\nG40 X-10. Y-10.\n",
      "G00 X-10. Y0 Z5.\nG01 G41 D1 Z-1. F100.\nX10.\nG40 X20.\n",
      // collinear moves, and the XZ plane
      "G01 G41 D1 X10. F100.\nX20.\nX30.\nG40 X40.\n",
      "G18\nG00 X-10. Z-10.\nG01 G41 D1 X0 Z0 F100.\nX20.\nZ20.\nX0\nG40 X-10. Z-10.\n",
      // G39 corner arcs
      "G00 X-10. Y-10.\nG01 G42 D1 X0 Y0 F100.\nX20.\nG39 Y20.\nG39 X0\nG40 X-10. Y-10.\n",
      // the G40 forms
      "G00 X-10. Y-10.\nG01 G42 D1 X0 Y0 F100.\nX20.\nY20.\nG40\nX30. Y30.\n",
      "G00 X-10. Y-10.\nG01 G42 D1 X0 Y0 F100.\nX20.\nY20.\nG40 Z10.\nX30. Y30.\n",
      "G00 X-10. Y-10.\nG01 G42 D1 X0 Y0 F100.\nX20.\nY20.\nG40\nY30.\n",
      "R:G00 X-10. Y-10.\nG01 G42 D1 X0 Y0 F100.\nX20.\nY20.\nG40 Z10.\nZ20.\nX30. Y30.\n",
      "R:G00 X-10. Y-10.\nG01 G42 D1 X0 Y0 F100.\nX20.\nY20.\nG40 X30. Y30.\n",
      "G00 X-10. Y-10.\nG01 G42 D1 X0 Y0 F100.\nG91 X20.\nY20.\nG40\nX-5.\n",
      "%\nG00 X-10. Y-10.\nG01 G42 D1 X0 Y0 F100.\nX20.\nY20.\nG40\n%\n",
      "%\nG00 X-10. Y-10.\nG01 G42 D1 X0 Y0 F100.\nX20.\nY20.\nG40\nZ5.\n%\n",
      "%\nG00 X-10. Y-10.\nG01 G42 D1 X0 Y0 F100.\nX20.\nY20.\nZ5.\nG40 X30.\n%\n",
      "G00 X-10. Y-10.\nG01 G41 D1 X0 Y0 F100.\nG40 X20.\nY20.\n",
      "G00 X-10. Y-10.\nG01 G41 D1 X0 Y0 F100.\nG40\nX20.\nY20.\n",
      "G00 X-10. Y-10.\nG41 D1\nG40 G01 X0 Y0 F100.\nX20.\n",
      "%\nG00 X-10. Y-10.\nG01 G41 D1 X0 Y0 F100.\nX20.\nY20.\nG40 X30. Y30.\n%\nX99.\n",
      "%\nG00 X-10. Y-10.\nG01 G41 D1 X0 Y0 F100.\nX20.\nY20.\nG40\nX30. Y30.\n%\nX99.\n",
      // the program ends with the last cut held: G40 without motion and
      // tool-axis retracts, in either order, at the end of a sub-program too
      "G00 X0 Y0 Z-1.\nG01 G41 D1 X10. F100.\nY10.\nX-10.\nG40\nG00 Z10.\nM30\n",
      "G00 X0 Y0 Z-1.\nG01 G42 D1 X10. F100.\nY10.\nX-10.\nG00 Z10.\nG40\nZ50.\n",
      "G00 X0 Y0 Z-1.\nG01 G42 D1 X10. F100.\nG03 X20. Y10. R10.\nZ10.\n",
      "%\nG00 X0 Y0 Z-1.\nG01 G41 D1 X10. F100.\nY10.\nG40\nG00 Z10.\n%\nX99.\n",
      "G00 X-10. Y-10.\nG01 G41 D1 X0 Y0 F100.\nM98 <SUBEND>\nG00 Z10.\n",
      "G00 X0 Y0 Z-1.\nG01 G41 D1 X10. F100.\nG40\nG00 Z10.\nM30\n",
      "G00 X0 Y0 Z-1.\nG41 D1\nG01 Z-2. F100.\nG00 Z10.\n",
      "R:G00 X0 Y0 Z-1.\nG01 G41 D1 X10. F100.\nY10.\nG40\nG00 Z10.\n",
      // a full circle starts compensation
      "G00 X-10. Y0\nG01 G41 D1 X0 Y0 F100.\nG02 I10.\nG01 X0 Y-10.\nG40 X-10. Y-10.\n",
      "G00 X0 Y0\nG41 D1\nG02 I10. F100.\nG01 Y-10.\nG40 X-10. Y-10.\n",
      // a zero radius leaves the path as programmed
      "G00 X-10. Y-10.\nG01 G41 D2 X0 Y0 F100.\nX20.\nG03 X30. Y10. R10.\nY20.\nG40 X-10. Y-10.\n",
      // compensation in a sub-program
      "G00 X-10. Y-10.\nG01 G42 D1 X0 Y0 F100.\nM98 <SUB>\nG40 X-10. Y-10.\n",
      "G00 X-10. Y-10.\nG01 G41 D1 X0 Y0 F100.\nM98 <SUB>\nG40 X-10. Y-10.\n",
  };
  for (const char* program : corpus) {
    const std::string plain = MovesWith(0, program);
    const std::string preRead = MovesWith(10, program);
    EXPECT_EQ(preRead, plain) << program;
    EXPECT_FALSE(plain.empty()) << program;
  }
}

TEST_F(LookAheadDifferential, SameMovesOverGeneratedPaths) {
  // Paths of lines, arcs, tool-axis moves and G39 corners from a fixed seed:
  // any turn, short and long elements, both sides.
  unsigned seed = 12345;
  auto next = [&seed](int n) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 16) % static_cast<unsigned>(n));
  };
  for (int program = 0; program < 60; ++program) {
    std::string text = "G00 X-10. Y-10. Z0\nG01 " + std::string(next(2) ? "G41" : "G42") + " D1 X0 Y0 F100.\n";
    int x = 0, y = 0;
    const int steps = 2 + next(7);
    for (int k = 0; k < steps; ++k) {
      const int kind = next(10);
      if (kind == 0) {
        text += "Z-" + std::to_string(1 + next(5)) + ".\n";
        continue;
      }
      int nx = x, ny = y;
      while (nx == x && ny == y) {
        nx = x + (next(9) - 4) * 5;
        ny = y + (next(9) - 4) * 5;
      }
      if (kind == 1) text += "G39 ";
      if (kind >= 8) {
        // An arc whose radius is well over half the chord.
        const double chord = std::hypot(nx - x, ny - y);
        const int r = static_cast<int>(chord) + 5;
        text += std::string(kind == 8 ? "G02" : "G03") + " X" + std::to_string(nx) + ". Y" +
                std::to_string(ny) + ". R" + std::to_string(r) + ".\nG01\n";
      } else {
        text += "X" + std::to_string(nx) + ". Y" + std::to_string(ny) + ".\n";
      }
      x = nx, y = ny;
    }
    text += "G40 X" + std::to_string(x - 10) + ". Y" + std::to_string(y - 10) + ".\n";
    const std::string plain = MovesWith(0, text);
    EXPECT_EQ(MovesWith(10, text), plain) << text;
    EXPECT_EQ(plain.find("error"), std::string::npos) << text;
  }
}

}  // namespace

// Runs a program through the block driver and the transforms as the run loops
// do, and writes each move handed out as "G<motion> x y z" (end after the
// transforms, three decimals).
#pragma once
#include <cmath>
#include <cstdio>
#include <string>

#include "nc/block_driver.h"
#include "nc/block_transforms.h"
#include "nc/check_pass.h"
#include "nc/nurbs.h"
#include "nc/rapid_split.h"
#include "nc_test_support.h"
#include "run/program_modes.h"

class DriverTest : public NcTest {
 protected:
  void SetUp() override {
    NcTest::SetUp();
    ResetNurbsGlobals();
    ResetRapidSplitGlobals();
    ResetProgramModes();
    gCheckPassActive = 0;
  }
  void TearDown() override {
    ResetNurbsGlobals();
    NcTest::TearDown();
  }

  static std::string Format(const double p[3]) {
    char text[96];
    double v[3];
    for (int a = 0; a < 3; ++a) v[a] = std::fabs(p[a]) < 0.0005 ? 0.0 : p[a];  // no "-0.000"
    std::snprintf(text, sizeof text, "%.3f %.3f %.3f", v[0], v[1], v[2]);
    return text;
  }

  // One fetch; the move as the run loop would take it, "" when the call gave
  // none (skipped, no line, an error).
  static std::string FetchMove() {
    FetchNextNcBlock();
    return FetchMoveAsTaken();
  }

  // The move the fetch just made, as the run loop would take it.
  static std::string FetchMoveAsTaken() {
    NcBlock& b = gNcBlock;
    if (gNcReader.errorCode != 0 || !gNcReader.programStarted || b.skip) return "";
    // The fetch that finds the input ended hands out nothing.
    if (gNcReader.readState == NC_READ_END && !b.moveGiven) return "";
    TransformBlockPoints();
    for (int a = 0; a < 3; ++a) gControlPoint[a] = b.end[a];
    if (b.start[0] == b.end[0] && b.start[1] == b.end[1] && b.start[2] == b.end[2]) return "";
    return "G" + std::to_string(b.motion) + " " + Format(b.end);
  }

  // Every move of the program opened as the main file, joined with "|".
  static std::string Moves(int limit = 200) {
    std::string out;
    for (int i = 0; i < limit && gNcReader.readState < NC_READ_END; ++i) {
      const std::string move = FetchMove();
      if (gNcReader.errorCode != 0) return out + "error " + std::to_string(gNcReader.errorCode);
      if (!move.empty()) out += move + "|";
    }
    return out;
  }

  // The program as the main file, from the reset on.
  void Run(const std::string& program) {
    OpenMain(WriteFile("main.nc", program));
  }
};

// The trace tool's driver mode prints the moves as the run loops take them:
// the record start and end, a split rapid, a drilling cycle, a rotation and a
// reference return in two legs.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// The test runs the built nctrace binary on the fixture files through the shell and compares its
// whole output as one string. Standard error is merged in by 2>&1, so a stray message or a change
// in the print format fails it as well as a wrong move.
TEST(DriverTrace, MovesAfterTheTransforms) {
  const std::string fixtures = std::string(VESKAL_FIXTURES_DIR) + "/nc/";
  const std::string trace = fixtures + "trace/";
  const std::string command = std::string(VESKAL_BINARY_DIR) + "/tests/nctrace " + trace + "veskal.ini " + trace +
                              "trace.ttl " + fixtures + "driver/driver.ctl " + trace + "trace.mtl " + fixtures +
                              "driver/driver.nc moves 2>&1";
  std::string out;
  if (std::FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
    // pclose waits for the tool and returns its exit status. On failure the collected output,
    // error text included, is printed with it.
    EXPECT_EQ(pclose(pipe), 0) << out;
  }
  // The first three lines are one rapid to (10, 4, 50). All axes run together until Y arrives at
  // 4, X and Z go on until X arrives at 10, then Z finishes alone.
  EXPECT_EQ(out,
            "move G0 start (0.000, 0.000, 0.000) end (4.000, 4.000, 4.000) feed 0.000 block 5\n"
            "move G0 start (4.000, 4.000, 4.000) end (10.000, 4.000, 10.000) feed 0.000 block 5\n"
            "move G0 start (10.000, 4.000, 10.000) end (10.000, 4.000, 50.000) feed 0.000 block 5\n"
            "move G0 start (10.000, 4.000, 50.000) end (20.000, 4.000, 50.000) feed 100.000 block 6\n"
            "move G0 start (20.000, 4.000, 50.000) end (20.000, 4.000, 2.000) feed 100.000 block 6\n"
            "move G1 start (20.000, 4.000, 2.000) end (20.000, 4.000, -5.000) feed 100.000 block 6\n"
            "move G0 start (20.000, 4.000, -5.000) end (20.000, 4.000, 2.000) feed 100.000 block 6\n"
            "move G1 start (20.000, 4.000, 2.000) end (0.000, 10.000, 2.000) feed 200.000 block 9\n"
            "move G0 start (0.000, 10.000, 2.000) end (0.000, 10.000, 60.000) feed 200.000 block 11\n"
            "move G0 start (0.000, 10.000, 60.000) end (0.000, 10.000, 100.000) feed 200.000 block 11\n"
            "end: 12 lines, 12 blocks\n");
}

}  // namespace

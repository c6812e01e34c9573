// The trace tool runs on the fixtures and shows the moves of a program with a
// file sub-program and of one with sub-programs in memory.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Runs the trace tool through the shell and returns what it prints, error output included, so that
// a failed check can show it. If the pipe cannot be opened the result is empty and the searches in
// the tests fail.
std::string Trace(const char* controller, const char* program) {
  const std::string dir = std::string(VESKAL_FIXTURES_DIR) + "/nc/trace/";
  const std::string command = std::string(VESKAL_BINARY_DIR) + "/tests/nctrace " + dir + "veskal.ini " +
                              dir + "trace.ttl " + dir + controller + " " + dir + "trace.mtl " + dir +
                              program + " 2>&1";
  std::string out;
  if (std::FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
    // Waits for the tool to end; anything but 0 means it failed, even if the expected text was
    // printed.
    EXPECT_EQ(pclose(pipe), 0) << out;
  }
  return out;
}

TEST(NcTrace, FileSubprogramAndWorkOffsets) {
  const std::string out = Trace("trace.ctl", "trace.nc");
  // The text spans two lines of output, so the move must follow directly on the line that caused
  // it.
  EXPECT_NE(out.find("line 1 level 1: G01 X40. Y0 F300.\n"
                     "  move G1 start (35.000, 20.000, -1.000) end (40.000, 0.000, -1.000) feed 300.000\n"),
            std::string::npos)
      << out;
  // The angle is a quarter turn in radians, pi / 2.
  EXPECT_NE(out.find("centre (30.000, 10.000, -1.000) angle 1.570796"), std::string::npos) << out;
  EXPECT_NE(out.find("changed offset 1->2 originX 100.000->200.000"), std::string::npos) << out;
  EXPECT_NE(out.find("end: 17 lines"), std::string::npos) << out;
}

TEST(NcTrace, MemorySubprograms) {
  const std::string out = Trace("memory.ctl", "memory.nc");
  EXPECT_NE(out.find("store 1 sub-programs, main program 43 bytes"), std::string::npos) << out;
  // The start at X10 and the end at X20 show that the programmed X10. is not the traced end
  // position.
  EXPECT_NE(out.find("line 7 level 1: G01 X10. F100.\n"
                     "  move G1 start (10.000, 5.000, 0.000) end (20.000, 5.000, 0.000)"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("end: 5 lines, 13 blocks"), std::string::npos) << out;
}

}  // namespace

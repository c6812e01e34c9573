/*
 * Runs the nccheck executable as a child process and checks its exit status, its printed output
 * and the verify.txt left in the test's folder. Run builds the command line, returns the output
 * and leaves the status in a field of the fixture, so a test reads that field only after Run.
 */
#include <cstdio>

#include "alarm_test_support.h"

namespace {

class NcCheckTool : public NcOutputTest {
 protected:
  // Runs nccheck in the test's folder on the check-pass fixtures.
  std::string Run(const std::string& program) {
    const std::string dir = std::string(VESKAL_FIXTURES_DIR) + "/nc/report/";
    // 2>&1 folds stderr into the pipe, so the searches see a message whichever stream carries it.
    const std::string command = std::string(VESKAL_BINARY_DIR) + "/tests/nccheck " + dir + "veskal.ini " + dir +
                                "check.ttl " + dir + "check.ctl " + dir + "check.mtl " + program + " 2>&1";
    std::string out;
    if (std::FILE* pipe = popen(command.c_str(), "r")) {
      char buffer[512];
      while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
      // pclose gives a wait status, not the bare exit code, so tests compare it with zero only.
      status = pclose(pipe);
    }
    return out;
  }
  // Stays -1 if popen fails.
  int status = -1;
};

TEST_F(NcCheckTool, ChecksTheFixtureProgramAndWritesItsReport) {
  const std::string dir = std::string(VESKAL_FIXTURES_DIR) + "/nc/report/";
  // The form must be in place before the run; the start-code test copies none and expects the
  // fixed report.
  WriteWholeFile(File("verify_form.def"), ReadWholeFile(dir + "verify_form.def"));
  const std::string out = Run(dir + "check.nc");
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("lines 21 uses 2\n"), std::string::npos) << out;
  EXPECT_NE(out.find("cut (100.000, 50.000, 59.000) .. (150.000, 80.000, 59.000)\n"), std::string::npos) << out;
  // The second length column adds up to the totals: 158 + 92 = 146 + 104 = 250 mm.
  EXPECT_EQ(ReadWholeFile(File("verify.txt")),
            "Report of " + dir + "check.nc\n"
            "Tools 01,07, G codes 00,01,02,04,17,43,54,90, M codes 03,06,30, H 01\n"
            "工具別 / per tool:\n"
            "  1 | T01  |       82 |      158 | 00:00:21\n"
            "  2 | T07  |        0 |       92 | 00:00:01\n"
            "\n"
            "Rapid     146 mm, feed     104 mm, total 00:00:31\n"
            "Cutting X   100.000 ..   150.000, Z    59.000 ..    59.000\n"
            "Feeds     200 ..     400 (rapid at    5000)\n"
            "      21 lines,       201 bytes\n");
}

TEST_F(NcCheckTool, AProgramWithoutItsStartCodeEndsWithItsAlarmAndTheFixedReport) {
  WriteWholeFile(File("nostart.nc"), "G00 X10.\nM30\n");
  const std::string out = Run(File("nostart.nc"));
  EXPECT_NE(status, 0);
  EXPECT_NE(out.find("alarm 103: Start Code(%) is Not Found !"), std::string::npos) << out;
  EXPECT_EQ(ReadWholeFile(File("verify.txt")).substr(0, 4), "<<< ");
}

}  // namespace

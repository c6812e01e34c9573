
/*
 * Checks how a run's statistics become the verify report, from a single template line up to the
 * finished file. The fixture loads the global statistics, offsets and settings with known figures,
 * and the tests change a few of them before calling the writer. Single lines are expanded into a
 * memory stream and compared as text, while whole reports are written to the test folder and read
 * back. Because all input travels through globals, values set earlier in a test stay in force for
 * its later checks. Failures are observed through the recorded message boxes, the batch log and
 * the list of files asked to be opened.
 */
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <filesystem>
#include <limits>
#include <vector>

#include "../platform/file_size_limit.h"
#include "alarm_test_support.h"
#include "nc/verify_report.h"

namespace {

// Expands one template line into memory through the same FILE interface the report uses. The
// stream allocates the buffer with malloc, so it is copied into the string and then freed here.
std::string Render(const char* line) {
  char* buffer = nullptr;
  std::size_t size = 0;
  std::FILE* out = open_memstream(&buffer, &size);
  WriteVerifyTemplateLine(out, line);
  // open_memstream settles buffer and size only on a flush or close, so the stream must be closed
  // before the string is built.
  std::fclose(out);
  std::string text(buffer, size);
  std::free(buffer);
  return text;
}

// The figures are picked so that rounding, truncation and a wrong index show in the output.
// Changing one changes the expected texts of several tests.
class VerifyReport : public NcOutputTest {
 protected:
  void SetUp() override {
    NcOutputTest::SetUp();
    gLanguageEnglish = 1;
    NcRunStatistics& s = gNcStats;
    // The total time is the sum of both parts: 125.2 + 3600.2 = 3725.4, shown as 3725 seconds or
    // 01:02:05.
    s.g00Time = 125.2;
    s.moveTime = 3600.2;
    // Lengths are rounded, halves upwards: 10.5 appears as 11, 20.4 as 20, and their sum 30.9 as
    // 31.
    s.g00Length = 10.5;
    s.moveLength = 20.4;
    s.rapidLength = 12.0;
    s.feedLength = 18.9;
    s.rapidTime = 7.0;
    // One hundred hours plus 61 seconds, so the hours need three digits: 100:01:01.
    s.feedTime = 360061.0;
    s.useCount = 2;
    s.useTool[0] = 7;
    s.useTool[1] = 120;
    // Tool times are rounded to whole seconds before they are split: 600.4 gives 00:10:00 and
    // 3599.5 gives 01:00:00.
    s.useTime[0] = 600.4;
    s.useTime[1] = 3599.5;
    s.useFeedLength[0] = 12.5;
    s.useLength[0] = 30.0;
    // An E at the end of an extent variable takes off the EXOFS value, and a 2 selects the cutting
    // extents. With EXOFS X at 10, $MAXXE is 50 - 10 = 40 and $MAXX2E is 40 - 10 = 30.
    s.maxAll[0] = 50.0;
    s.maxCut[0] = 40.0;
    s.minAll[2] = -5.25;
    s.dUsed[1] = s.dUsed[12] = 1;
    s.gUsed[0] = s.gUsed[54] = s.gUsed[56] = 1;
    // Entry 0 is EXOFS and entry n is WKn, so G54 to G59 style names start at entry 1.
    gWorkOffsets.entries[0][0] = 10.0;
    gWorkOffsets.entries[1][0] = 1.5;   // G54 = WK1
    gWorkOffsets.entries[12][1] = 2.0;
    gWorkOffsets.entries[200][2] = 3.0;
    // Feed rates are cut, not rounded, unlike the lengths: 8000.7 is shown as 8000, and the
    // 12000.9 below as 12000.
    gDefineSettings.rapidFeedrate = 8000.7;
    gMachine.rapid[1] = 12000.9f;
    gNcReader.totalLines = 321;
  }
};

struct TemplateCase {
  const char* line;
  const char* expected;
};

TEST_F(VerifyReport, VariablesAreMatchedInTableOrderOverTheirOwnLength) {
  // The cases fix how much text a variable uses up. $LENGTH is $LEN followed by GTH, and an
  // unknown $Q vanishes with its letter. $G54 and $WK1 also swallow the character after them, such
  // as a closing bracket. $WK200 shows entry 200 but uses up just two digits, leaving a 0 behind;
  // 201 has no entry, so just its 1 remains. Extents never set show their start values of plus or
  // minus 9999999. A line without a line feed still ends in one.
  const std::vector<TemplateCase> cases = {
      {"Total $TIM ($TIME s)\n", "Total  01:02:05 (   3725 s)\n"},
      {"$lenr|$LENF|$LEN1|$LEN2|$LEN\n", "     12|     19|     11|     20|     31\n"},
      {"$LENGTH $LENX\n", "     31GTH      31X\n"},
      {"a$Qb\n", "ab\n"},
      {"[$Q]\n", "[]\n"},
      {"end$\n", "end\n"},
      {"$TIM", " 01:02:05\n"},
      {"$TIMF|$TIMR\n", " 100:01:01| 00:00:07\n"},
      {"$G54)\n", "(    1.500,    0.000,    0.000)\n"},
      {"$G54\n", "(    1.500,    0.000,    0.000)\n"},
      {"[$G53]\n", "[\n"},
      {"$WK12x $WK1)\n", "(    0.000,    2.000,    0.000)x (    1.500,    0.000,    0.000)\n"},
      {"$WK123|\n", "(    0.000,    0.000,    0.000)3|\n"},
      {"$WK200|$WK201|\n", "(    0.000,    0.000,    3.000)0|1|\n"},
      {"$EXOFS\n", "(   10.000,    0.000,    0.000)\n"},
      {"$MAXX2E $MAXX2 $MAXXE $MAXX $MINZ\n", "   30.000    40.000    40.000    50.000    -5.250\n"},
      {"$MAXS|$MAXF|$MAXF2|$MINF\n", "-9999999|-9999999|-9999999|9999999\n"},
      {"$DCODE|$HCODE\n", "01,12|None\n"},
      {"$GCODEW $GCODEW $GCODE\n", "54,56 None 00\n"},
      {"$RAPIDFEEDRATE|$RAPIDFY\n", "   8000|  12000\n"},
      {"$LINES\n", "     321\n"},
      {"$EP_INFO", "  1 | T07  | 00:10:00\n  2 | T120 | 01:00:00\n\n"},
      {"$EP_SUMMERY\n", "  1 | T07  |       13 |       30 | 00:10:00\n  2 | T120 |        0 |        0 | 01:00:00\n\n"},
  };
  for (const TemplateCase& c : cases) {
    SCOPED_TRACE(c.line);
    // $GCODEW clears the work offset flags it has listed, which is why its second use in one line
    // gives None. They are set again here so that no case depends on the one before.
    gNcStats.gUsed[54] = gNcStats.gUsed[56] = 1;
    EXPECT_EQ(Render(c.line), c.expected);
  }
  gDefineSettings.rapidFeedrate = kNoRapidFeedrate;
  EXPECT_EQ(Render("$RAPIDFEEDRATE\n"), "NO\n");
  // Outside the standard dialect $GCODEW is $GCODE followed by a W.
  gController.dialect = DIALECT_OSP;
  // 54 and 56 are still listed because the loop's last pass set their flags and its line did not
  // use $GCODEW.
  EXPECT_EQ(Render("$GCODEW\n"), "00,54,56W\n");
}

TEST_F(VerifyReport, NoFigureIsEverNotANumberOrInfiniteAndEachIsWrittenWhole) {
  // A work offset read from a number of 400 digits is infinite, an extent
  // less EXOFS can overflow, and one made of infinities is no number: figures
  // beyond the range of doubles are held at its ends and one that is no
  // number is 0, as the whole figures are held at int's. A figure of 1e300 is
  // written with all its digits, not cut to a smaller number.
  const double inf = std::numeric_limits<double>::infinity();
  // The largest double needs 309 digits, a point, three decimals and the closing zero, 314 bytes
  // in all, so 400 hold it.
  char held[400];
  std::snprintf(held, sizeof held, "%.3f", std::numeric_limits<double>::max());
  const std::string largest = held;  // 309 digits
  gWorkOffsets.entries[0][1] = -inf;                            // EXOFS Y
  gWorkOffsets.entries[2][2] = std::nan("");                    // G55 Z
  gWorkOffsets.entries[7][0] = inf;                             // WK7 X
  gNcStats.maxAll[1] = 1e308;
  gNcStats.minAll[0] = inf;
  gNcStats.maxCut[2] = -inf;
  gNcStats.minCut[1] = 1e300;
  gNcStats.g00Length = inf;
  gNcStats.moveTime = std::nan("");
  const std::string text = Render("$EXOFS $G55 $WK7 $MAXYE $MINX $MAXZ2 $MINY2 $LEN $TIME2 $TIM $EP_SUMMERY\n");
  // The line holds no literal text but spaces, so a "nan" or "inf" found here can only come from a
  // figure.
  EXPECT_EQ(text.find("nan"), std::string::npos) << text;
  EXPECT_EQ(text.find("inf"), std::string::npos) << text;
  EXPECT_EQ(Render("$EXOFS\n"), "(   10.000,-" + largest + ",    0.000)\n");
  EXPECT_EQ(Render("$G55\n"), "(    0.000,    0.000,    0.000)\n");
  EXPECT_EQ(Render("$WK7\n"), "(" + largest + ",    0.000,    0.000)\n");
  EXPECT_EQ(Render("$MAXYE\n"), largest + "\n");  // 1e308 less an infinite EXOFS Y
  EXPECT_EQ(Render("$MINX|$MAXZ2\n"), largest + "|-" + largest + "\n");
  char whole[400];
  // The width of 9 is a minimum: 1e300 has 301 digits before the point and is printed in full.
  std::snprintf(whole, sizeof whole, "%9.3f\n", 1e300);
  EXPECT_EQ(Render("$MINY2\n"), whole);
  // Without a template the extents are the same figures.
  gNcFilePath = "/nc/part.nc";
  gProgramDirectory = File("program/");
  WriteVerifyReport(nullptr, 1);
  const std::string fixed = ReadWholeFile(File("verify.txt"));
  // Including the text after the number proves that the figure was not cut short.
  EXPECT_NE(fixed.find("Minimum X:" + largest + " ,Y:"), std::string::npos) << fixed;
  EXPECT_EQ(fixed.find("inf"), std::string::npos) << fixed;
}

// Hours have at least two digits after a leading space and grow as needed: 359999 is 99:59:59, and
// one second more gives 100:00:00 instead of wrapping.
TEST_F(VerifyReport, HoursMinutesSecondsKeepGoingPastOneHundredHours) {
  const std::vector<std::pair<int32_t, std::string>> cases = {
      {0, " 00:00:00"}, {3725, " 01:02:05"}, {359999, " 99:59:59"}, {360000, " 100:00:00"}, {3600000, " 1000:00:00"}};
  for (const auto& [seconds, text] : cases) {
    char* buffer = nullptr;
    std::size_t size = 0;
    std::FILE* out = open_memstream(&buffer, &size);
    WriteHoursMinutesSeconds(out, seconds);
    std::fclose(out);
    EXPECT_EQ(std::string(buffer, size), text);
    std::free(buffer);
  }
}

// Mode 1 uses the fixed name verify.txt in the given folder, or no folder if that is empty. Mode 2
// puts the report beside the NC program under its name, ignoring the folder.
struct NameCase {
  int mode;
  const char* folder;
  const char* ncPath;
  const char* expected;
};

// The extension is looked for in the file name alone: the dot in /nc.d/PART1 belongs to the folder
// and must not shorten the path.
TEST_F(VerifyReport, FixedAndAutoNames) {
  const std::vector<NameCase> cases = {
      {1, "", "/nc/PART1.NC", "verify.txt"},
      {1, "/out", "/nc/PART1.NC", "/out/verify.txt"},
      {2, "/out", "/nc/PART1.NC", "/nc/PART1_verify.txt"},
      {2, "", "/nc/PART1", "/nc/PART1_verify.txt"},
      {2, "", "/nc.d/PART1", "/nc.d/PART1_verify.txt"},
      {2, "", "C:\\NC\\PART1", "C:\\NC\\PART1_verify.txt"},
      {2, "", "C:\\NC\\PART1.NC", "C:\\NC\\PART1_verify.txt"},
      {2, "", "PART1", "PART1_verify.txt"},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.ncPath);
    gOutputDataSettings.namingModeVerify = c.mode;
    gOutputDataSettings.verifyDir = c.folder;
    gNcFilePath = c.ncPath;
    std::string path;
    EXPECT_EQ(BuildVerifyReportPath(path), 1);
    EXPECT_EQ(path, c.expected);
  }
  // Mode 2 is still set from the last case. The program path itself has MAX_PATH_LENGTH - 1
  // characters, but exchanging .nc for _verify.txt adds eight, which is too long.
  gNcFilePath = "/" + std::string(MAX_PATH_LENGTH - 5, 'n') + ".nc";
  // Starts with text in it to show that a failed build empties the path rather than leaving the
  // old one.
  std::string path = "old";
  EXPECT_EQ(BuildVerifyReportPath(path), 0);
  EXPECT_EQ(path, "");
}

TEST_F(VerifyReport, WithoutATemplateTheFixedReportIsWritten) {
  gNcFilePath = "/nc/part.nc";
  gProgramDirectory = File("program/");
  gNcStats.minAll[0] = -1.0;
  gNcStats.minAll[1] = -2.0;
  gNcStats.maxAll[1] = 60.0;
  gNcStats.maxAll[2] = 5.0;
  // The second argument of 1 keeps the finished report from being opened; the call with 0 further
  // down asks for it. The maximum X stays 50.000, so EXOFS is not taken off in the fixed report.
  WriteVerifyReport(nullptr, 1);
  EXPECT_EQ(ReadWholeFile(File("verify.txt")),
            "<<< \"/nc/part.nc\" Cutting Information >>>\n"
            "※:\"verify_form.def\" is not found.\n"
            "Length of Rapid Path:     11\n"
            "Length of Feed Path:     20\n"
            "Time:   3725\n"
            "Maximum X:   50.000 ,Y:   60.000 ,Z:    5.000\n"
            "Minimum X:   -1.000 ,Y:   -2.000 ,Z:   -5.250\n");
  EXPECT_TRUE(gShellOpenRequests.empty());

  gLanguageEnglish = 0;
  gOutputDataSettings.verifySuffix = "jp";
  WriteVerifyReport(nullptr, 0);
  const std::string japanese = ReadWholeFile(File("verify.jp"));
  // Takes the first two lines: the inner find gives the first line feed, the outer one the second,
  // and the last + 1 keeps it.
  EXPECT_EQ(japanese.substr(0, japanese.find('\n', japanese.find('\n') + 1) + 1),
            "<<< \"/nc/part.nc\" の加工情報出力 >>>\n"
            "※:\"verify_form.def\"が見つかりません。一部適当に出力しておきます。\n");
  EXPECT_NE(japanese.find("全加工時間:   3725\n最大 X:   50.000 ,Y:"), std::string::npos);
  EXPECT_EQ(gShellOpenRequests, std::vector<std::string>{"verify.jp"});
}

TEST_F(VerifyReport, TheTemplateIsCopiedWithItsVariablesAndAppendedWhenAsked) {
  WriteWholeFile(File("verify_form.def"), "Program $NC $SIZE\r\nTime $TIME\r\nlast line $LEN");
  // Seven bytes, the figure $SIZE must show.
  WriteWholeFile(File("part.nc"), "%\nG0X1\n");
  gNcFilePath = File("part.nc");
  gOutputDataSettings.createModeVerify = 1;  // APPEND
  WriteWholeFile(File("verify.txt"), "earlier\n");
  WriteVerifyReport(nullptr, 0);
  EXPECT_EQ(ReadWholeFile(File("verify.txt")), "earlier\nProgram " + File("part.nc") + "         7\nTime    3725\nlast line      31\n");
  EXPECT_EQ(gShellOpenRequests, std::vector<std::string>{"verify.txt"});
}

TEST_F(VerifyReport, AReportThatCannotBeWrittenSaysSoInABoxOrInTheBatchLog) {
  // A regular file standing where a parent folder is needed makes the path impossible even for
  // root, whom permissions would not stop.
  WriteWholeFile(File("blocker"), "a file where the folder should be");
  gOutputDataSettings.verifyDir = File("blocker/reports");
  WriteVerifyReport(nullptr, 0);
  ASSERT_EQ(RecordedMessageBoxes().size(), 1u);
  EXPECT_EQ(RecordedMessageBoxes()[0].text, "Write protect (folder does not exist)");
  EXPECT_EQ(RecordedMessageBoxes()[0].caption, File("blocker/reports/verify.txt"));
  EXPECT_TRUE(gShellOpenRequests.empty());

  gBatchMode = 1;
  WriteVerifyReport(nullptr, 0);
  // The count is still the one box of the first call, so in batch mode the failure went to the log
  // alone, as caption in brackets and then text.
  EXPECT_EQ(RecordedMessageBoxes().size(), 1u);
  EXPECT_NE(ReadWholeFile(File("veskal.log"))
                .find("[" + File("blocker/reports/verify.txt") + "] Write protect (folder does not exist)\n"),
            std::string::npos);
}

// A report the disk does not take whole leaves the file as it was, replaced or
// appended to, and the failure is told; it is not opened.
TEST_F(VerifyReport, AReportOntoAFullDiskLeavesTheOldFileAndSaysSo) {
  WriteWholeFile(File("part.nc"), "%\nG0X1\n");
  gNcFilePath = File("part.nc");
  for (const int append : {0, 1}) {
    SCOPED_TRACE(append);
    // Boxes pile up across passes, and the check below expects exactly one.
    ResetMessageBoxes();
    gOutputDataSettings.createModeVerify = append;
    WriteWholeFile(File("verify.txt"), "earlier\n");
    {
      const FileSizeLimit disk(12);  // room for four more bytes
      WriteVerifyReport(nullptr, 0);
    }
    EXPECT_EQ(ReadWholeFile(File("verify.txt")), "earlier\n");
    ASSERT_EQ(RecordedMessageBoxes().size(), 1u);
    EXPECT_EQ(RecordedMessageBoxes()[0].text, "Write Error: verify.txt (file too large)");
    EXPECT_EQ(RecordedMessageBoxes()[0].caption, "Disk Over?");
    EXPECT_TRUE(gShellOpenRequests.empty());
    // The two entries are part.nc and verify.txt; a third would be a leftover of the failed write.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 2) << "a temporary file stayed";
  }

  // A device is written in place; unattended, its failure is a line of the log.
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  gBatchMode = 1;
  // A link cannot be created over an existing name, so the file of the loop above has to go first.
  std::filesystem::remove(File("verify.txt"));
  std::filesystem::create_symlink("/dev/full", File("verify.txt"));
  WriteVerifyReport(nullptr, 0);
  // Replacing the file by renaming a finished copy would have turned the link into a regular file.
  EXPECT_TRUE(std::filesystem::is_symlink(File("verify.txt")));
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
  // The device says what a full disk says, and so does the message.
  EXPECT_NE(ReadWholeFile(File("veskal.log")).find("[Disk Over?] Write Error: verify.txt (disk full)\n"),
            std::string::npos)
      << ReadWholeFile(File("veskal.log"));
  EXPECT_TRUE(gShellOpenRequests.empty());
}

TEST_F(VerifyReport, AWindowsTemplateWithJapaneseTextKeepsItsBytesAndEndsInLF) {
  const std::string fixtures = std::string(VESKAL_FIXTURES_DIR) + "/nc/report/";
  WriteWholeFile(File("verify_form.def"), ReadWholeFile(fixtures + "verify_form.def"));
  gNcFilePath = fixtures + "check.nc";
  // The magazine size is set before the arrays are allocated, and the ASSERT ends the test if that
  // fails, since the flags are indexed right after.
  gToolTable.maxMagazine = 20;
  ASSERT_EQ(AllocToolArrays(), 1);
  gToolTable.usedFlags[1] = gToolTable.usedFlags[7] = 1;
  gNcStats.mUsed[3] = gNcStats.mUsed[30] = 1;
  gNcStats.hUsed[1] = 1;
  gNcStats.maxCut[2] = -1.0;
  gNcStats.minCut[2] = -2.0;
  gNcStats.minFeed = 200.0;
  gNcStats.maxCutFeed = 400.0;
  gDefineSettings.rapidFeedrate = 5000.0;
  WriteVerifyReport(nullptr, 1);
  // The tool list comes from usedFlags (1 and 7), the per-tool table from useTool (7 and 120). The
  // minimum cutting X was never set and shows its start value. The 321 lines come from the
  // fixture's counter, but the 201 bytes are the size of check.nc, so editing that file changes
  // this text.
  EXPECT_EQ(ReadWholeFile(File("verify.txt")),
            "Report of " + gNcFilePath + "\n"
            "Tools 01,07, G codes 00,54,56, M codes 03,30, H 01\n"
            "工具別 / per tool:\n"
            "  1 | T07  |       13 |       30 | 00:10:00\n"
            "  2 | T120 |        0 |        0 | 01:00:00\n"
            "\n"
            "Rapid      11 mm, feed      20 mm, total 01:02:05\n"
            "Cutting X 9999999.000 ..    40.000, Z    -2.000 ..    -1.000\n"
            "Feeds     200 ..     400 (rapid at    5000)\n"
            "     321 lines,       201 bytes\n");
}

}  // namespace

#include <fcntl.h>
#include <sys/stat.h>
#include <utime.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "nc_test_support.h"
#include "run/program_modes.h"

namespace {

class ProgramStore : public NcTest {
 protected:
  void Load(const std::string& bytes, const char* name = "MAIN.NC") {
    gController.runTypeMemory = 1;
    gNcFilePath = WriteFile(name, bytes);
    gNcSubprograms.fileTime = 0;
    LoadNcFileIndex();
  }
};

TEST_F(ProgramStore, IndexesSubprogramsAfterTheMainProgram) {
  const std::string main = "O0001 (main: not indexed)\nG00 X0\r\nM30\n";
  Load(main +
       "O1234\nG01 X1\nN10 M99\n"           // ends on its first word after N
       "O2000\nG00 M99\nM99\n"              // G00 M99 is an ordinary line
       "O3000\nM300\n"                      // M300 counts as M30: entry dropped
       "O4000\n(text) X1\nM99\n"
       "O5000\nRTS\n");                     // RTS is an ordinary line without OSP
  EXPECT_EQ(gNcSubprograms.count, 3);
  EXPECT_EQ(FindSubprogramIndex(1234), 0);
  EXPECT_EQ(FindSubprogramIndex(2000), 1);
  EXPECT_EQ(FindSubprogramIndex(3000), -1);
  EXPECT_EQ(FindSubprogramIndex(4000), 2);
  EXPECT_EQ(FindSubprogramIndex(1), -1);
  EXPECT_EQ(FindSubprogramIndex(5000), -1);
  EXPECT_EQ(gNcSubprograms.firstLines[0], 3);   // the O line is line 4
  EXPECT_EQ(gNcSubprograms.firstLines[2], 11);
  EXPECT_EQ(gNcSubprograms.mainProgramSize, static_cast<int>(main.size()));
  EXPECT_EQ(std::string(gNcSubprograms.text.data() + gNcSubprograms.startOffsets[0]), "O1234");
  EXPECT_EQ(std::string(gNcReader.ncFolder), Folder());
}

TEST_F(ProgramStore, OspEndsSubprogramsByRts) {
  gController.productOsp = 1;
  Load("M02\nO5\nX1\nRTS\n");
  EXPECT_EQ(FindSubprogramIndex(5), 0);
}

TEST_F(ProgramStore, ReloadsOnlyWhenTheFileTimeChanges) {
  Load("M30\nO7\nM99\n");
  ASSERT_EQ(gNcSubprograms.count, 1);
  // Rewritten with the same time: a run start keeps the index.
  struct stat st;
  ASSERT_EQ(stat(gNcFilePath.c_str(), &st), 0);
  WriteFile("MAIN.NC", "M30\nO7\nM99\nO8\nM99\n");
  struct timespec times[2] = {st.st_atim, st.st_mtim};
  ASSERT_EQ(utimensat(AT_FDCWD, gNcFilePath.c_str(), times, 0), 0);
  LoadNcFileIndex();
  EXPECT_EQ(gNcSubprograms.count, 1);
  // Selecting the file again zeroes the time: reloaded.
  gNcSubprograms.fileTime = 0;
  LoadNcFileIndex();
  EXPECT_EQ(gNcSubprograms.count, 2);
  // A file that cannot be opened leaves the index alone.
  gNcFilePath = Folder() + "missing.nc";
  LoadNcFileIndex();
  EXPECT_EQ(gNcSubprograms.count, 2);
}

TEST_F(ProgramStore, TheFirstThousandSubprogramsAreIndexedAndTheRestSaidOnce) {
  std::string text = "M30\n";
  for (int o = 1; o <= 1005; ++o) text += "O" + std::to_string(o) + "\nM99\n";
  Load(text);
  EXPECT_EQ(gNcSubprograms.count, 1000);
  EXPECT_EQ(FindSubprogramIndex(1000), 999);
  EXPECT_EQ(FindSubprogramIndex(1001), -1);
  EXPECT_EQ(RecordedMessageBoxes().size(), 1u);
}

// Unattended, the limit is a line of veskal.log instead of a box nobody sees.
TEST_F(ProgramStore, TheThousandLimitReachesTheBoxOrTheBatchLog) {
  struct Case {
    int batch, runLog;
  };
  const std::string said = "More than 1000 sub-programs: only the first 1000 are indexed.";
  std::string text = "M30\n";
  for (int o = 1; o <= 1001; ++o) text += "O" + std::to_string(o) + "\nM99\n";
  for (const Case c : {Case{0, 0}, Case{1, 0}, Case{0, 1}}) {
    SCOPED_TRACE(c.batch * 10 + c.runLog);
    ResetMessageBoxes();
    gLanguageEnglish = 1;
    gBatchMode = c.batch;
    gRunLogMode = c.runLog;
    gOutputDataSettings.logDir = Folder() + "logs";
    const std::string log = gOutputDataSettings.logDir + "/veskal.log";
    std::remove(log.c_str());
    Load(text);
    std::ifstream in(log, std::ios::binary);
    const std::string logged((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (c.batch || c.runLog) {
      EXPECT_TRUE(RecordedMessageBoxes().empty());
      EXPECT_NE(logged.find("：[NC program] " + said + "\n"), std::string::npos) << logged;
    } else {
      ASSERT_EQ(RecordedMessageBoxes().size(), 1u);
      EXPECT_EQ(RecordedMessageBoxes()[0].text, said);
      EXPECT_EQ(RecordedMessageBoxes()[0].caption, "NC program");
      EXPECT_EQ(RecordedMessageBoxes()[0].type, MB_OK | MB_ICONWARNING);
      EXPECT_EQ(logged, "");
    }
  }
}

TEST_F(ProgramStore, StoredLinesComeBackAsPiecesAfterOneReplacement) {
  const std::string longLine(300, 'B');
  // The replacement more than doubles the file; the last line has no LF.
  gReplaceTable = {{"#", "X1.Y2.Z3.(grown)"}};
  Load("M98 P12\nM30\nO12\n" + longLine + "\n#\r\n#\nM99");
  const std::string grown = "X1.Y2.Z3.(grown)";
  gNcReader.mainFile.reset(std::fopen(gNcFilePath.c_str(), "rb"));
  const std::string expected = "M98 P12|O12|" + longLine.substr(0, 255) + "|" + longLine.substr(255) +
                               "|" + grown + "|" + grown + "|M99|M30|";
  EXPECT_EQ(ReadAll(), expected);
}

TEST_F(ProgramStore, SubprogramLineNumbersFollowTheFile) {
  Load("M98 P12\nM30\n\nO12\nX1\nM99\n");
  gNcReader.mainFile.reset(std::fopen(gNcFilePath.c_str(), "rb"));
  ASSERT_EQ(ReadNextNcLine(), 1);
  InterpretForCalls();
  ASSERT_EQ(gNcReader.level, 1);
  EXPECT_STREQ(gNcReader.levelName[0], "O0012");
  ASSERT_EQ(ReadNextNcLine(), 1);
  EXPECT_EQ(gNcReader.shownLineNo, 4);  // O12 is line 4 of the file
  ASSERT_EQ(ReadNextNcLine(), 1);
  EXPECT_EQ(gNcReader.shownLineNo, 5);
  EXPECT_EQ(gNcReader.lineNo, 1);       // the main file's counter stays
}

TEST_F(ProgramStore, TheEndOfTheStoreEndsAMemoryLevel) {
  // The last sub-program's M99 is an optional block that is skipped: the
  // level must end at the end of the store instead of reading beyond it.
  gController.blockSkipEnabled = 1;
  gController.blockSkipSwitches[1] = 1;
  Load("M98 P9\nX5\nM30\nO9\nY1\n/1 M99\n");
  gNcReader.mainFile.reset(std::fopen(gNcFilePath.c_str(), "rb"));
  EXPECT_EQ(ReadAll(), "M98 P9|O9|Y1|#X5|M30|");
  EXPECT_EQ(gNcReader.level, 0);
}

TEST_F(ProgramStore, FreeingClearsTheStoreAndTheLevels) {
  Load("M30\nO7\nM99\n");
  gNcReader.level = 2;
  gNcReader.levelInMemory[1] = 1;
  FreeNcFileIndex();
  EXPECT_EQ(gNcSubprograms.count, 0);
  EXPECT_EQ(gNcSubprograms.fileTime, 0);
  EXPECT_TRUE(gNcSubprograms.text.empty());
  EXPECT_EQ(gNcReader.level, 0);
  EXPECT_EQ(gNcReader.levelInMemory[1], 0);
  EXPECT_EQ(FindSubprogramIndex(7), -1);
}

}  // namespace

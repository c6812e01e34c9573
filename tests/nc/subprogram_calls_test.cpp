#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "nc_test_support.h"
#include "run/program_modes.h"
#include "shell/outside/editor_bridge.h"

namespace {

class SubprogramCalls : public NcTest {};

TEST_F(SubprogramCalls, NamedFileCallsLookUpTheNameIgnoringCase) {
  WriteFile("sub1", "X1\n");  // stored in lower case
  OpenMain(WriteFile("main.nc", "M98 <SUB1>\nX2\nM98 < SUB1>\nX3\nM98<SUB1>Y7\nX4\n"));
  EXPECT_EQ(ReadAll(), "M98 <SUB1>|X1|#X2|M98 < SUB1>|X3|M98<SUB1>Y7|X1|#X4|");
  EXPECT_EQ(std::string(gNcReader.subprogramPath), Folder() + "SUB1");
  EXPECT_DOUBLE_EQ(gNcBlock.words[1], 0.0);  // the line ends at the call
}

TEST_F(SubprogramCalls, NumberedFileCallsTryTheFourDigitName) {
  WriteFile("O0012", "X12\nM99\nX13\n");
  WriteFile("O7", "X7\n");
  OpenMain(WriteFile("main.nc", "M198 P12\nM198 P7\nM198 P8\nX0\n"));
  EXPECT_EQ(ReadAll(), "M198 P12|X12|M99|M198 P7|X7|#M198 P8|X0|");
}

TEST_F(SubprogramCalls, M98TakesTheStoreWithRunTypeMemoryElseTheFile) {
  gController.runTypeMemory = 1;
  gNcFilePath = WriteFile("main.nc", "M98 P1234\nM30\nO1234\nX1\nM99\n");
  LoadNcFileIndex();
  gNcReader.mainFile.reset(std::fopen(gNcFilePath.c_str(), "rb"));
  ASSERT_EQ(ReadNextNcLine(), 1);
  InterpretForCalls();
  EXPECT_EQ(gNcReader.level, 1);
  EXPECT_STREQ(gNcReader.levelName[0], "O1234");
  EXPECT_EQ(gNcReader.levelLine[1], 2);

  // Without the store M98 P takes the sub-program's file, as M198 does:
  // a call that runs nothing would leave the program silently wrong.
  gNcReader.level = 0;
  gController.runTypeMemory = 0;
  WriteFile("O1234", "X9\n");
  Interpret("M98 P1234");
  EXPECT_EQ(gNcReader.level, 1);
  EXPECT_EQ(gNcReader.errorCode, NC_ERROR_NONE);
}

TEST_F(SubprogramCalls, AFifthNestedCallIsPassedOver) {
  WriteFile("REC", "X1\nM98 <REC>\nY1\n");
  OpenMain(WriteFile("main.nc", "M98 <REC>\nZ1\n"));
  std::vector<int> levels;
  while (gNcReader.readState == NC_READ_ACTIVE) {
    if (!ReadNextNcLine()) continue;
    InterpretForCalls();
    levels.push_back(gNcReader.level);
  }
  // Four levels deep; the call at level 4 goes on with the next line.
  EXPECT_EQ(levels, (std::vector<int>{1, 1, 2, 2, 3, 3, 4, 4, 4, 4, 3, 2, 1, 0}));
}

TEST_F(SubprogramCalls, ReturnsJumpTheLinkedEditorBack) {
  WriteFile("S", "X1\nM99\nX2\n");
  OpenMain(WriteFile("main.nc", "M99\nG00\nM98 <S>\nY1\n"));
  gRunMode = RUN_MODE_REAL_CUT;
  gEditorLinked = 1;
  gEditorJumpSupported = 1;
  gEditorKind = 2;
  EXPECT_EQ(ReadAll(), "M99|G00|M98 <S>|X1|M99|Y1|");  // M99 at level 0 does nothing
  ASSERT_FALSE(gEditorRequests.empty());
  int jumps = 0;
  for (const EditorRequest& r : gEditorRequests) {
    if (r.request != EditorRequest::JUMP) continue;
    ++jumps;
    EXPECT_EQ(r.line, 3);
  }
  EXPECT_EQ(jumps, 1);
  EXPECT_EQ(gNcReader.shownLineNo, 3);
  EXPECT_FALSE(gNcReader.levelFile[1]);
}

TEST_F(SubprogramCalls, OspCallAndReturn) {
  gController.dialect = DIALECT_OSP;
  gController.productOsp = 1;
  WriteFile("OSUB1.SSB", "X1\nRTS\nX2\n");
  OpenMain(WriteFile("main.nc", "CALL OSUB1.SSB\nCALL X5\nRTS\n"));
  EXPECT_EQ(ReadAll(), "CALL OSUB1.SSB|X1|RTS|CALL X5|RTS|");
  EXPECT_STREQ(gNcReader.levelName[0], "OSUB1.SSB");

  // With RUN TYPE MEMORY the O number calls the stored sub-program.
  ResetInterpreterState();
  gController.runTypeMemory = 1;
  gNcFilePath = WriteFile("mem.nc", "CALL O22\nM02\nO22\nY2\nRTS\n");
  LoadNcFileIndex();
  gNcReader.mainFile.reset(std::fopen(gNcFilePath.c_str(), "rb"));
  EXPECT_EQ(ReadAll(), "CALL O22|O22|Y2|RTS|M02|");
}

TEST_F(SubprogramCalls, DialectToolWords) {
  gController.dialect = DIALECT_HEIDENHAIN;
  Interpret("TOOL CALL 5 Z S3000");
  EXPECT_EQ(gNcBlock.toolChange, 5);
  EXPECT_EQ(gNcBlock.sWord, 0);

  gController.dialect = DIALECT_STANDARD;
  gController.productSiemens = 1;
  gToolTable.maxMagazine = 20;
  AllocToolArrays();
  for (int p : {4, 9}) {
    gToolTable.tools[p].defined = 1;
    gToolTable.tools[p].name = "drill10";
  }
  gToolTable.tools[2].defined = 1;
  gToolTable.tools[2].name = "DRILL100";
  struct Case {
    const char* line;
    int tool;
  };
  const Case cases[] = {
      {"T=\"DRILL10\"", 4}, {"T = \"NONE\"", 0}, {"T=12", 12}, {"T12", 12}, {"T=\"5", 0}, {"T=\"x5", 5},
  };
  for (const Case& c : cases) {
    gNcBlock.toolChange = -1;
    Interpret(c.line);
    EXPECT_EQ(gNcBlock.toolChange, c.tool) << c.line;
  }
}

TEST_F(SubprogramCalls, HeidenhainCycleCallByM99) {
  gController.dialect = DIALECT_HEIDENHAIN;
  ResetInterpreterState();
  Interpret("G00 Z10.");
  Interpret("G83 P01 2. P05 150.");
  EXPECT_EQ(gNcModal.lastCycleCode, 83);
  EXPECT_EQ(gNcModal.cycleCode, 80);  // defined, not yet called
  Interpret("X5. M99");
  EXPECT_EQ(gNcModal.cycleCode, 83);
  EXPECT_EQ(gNcBlock.mCode, 0);
  EXPECT_DOUBLE_EQ(gNcBlock.feed, 150.0);
  EXPECT_DOUBLE_EQ(gNcModal.cycleInitialLevel, 10.0);
}

}  // namespace

namespace {

TEST_F(SubprogramCalls, StoredSubprogramsMoveTheLinkedEditorToTheirLines) {
  gController.runTypeMemory = 1;
  gNcFilePath = WriteFile("main.nc", "M98 P5\nM30\nO5\nX1\nM99\n");
  LoadNcFileIndex();
  gNcReader.mainFile.reset(std::fopen(gNcFilePath.c_str(), "rb"));
  gRunMode = RUN_MODE_SKIP_CUT;
  gEditorLinked = 1;
  gEditorJumpSupported = 1;
  gEditorKind = 1;
  gExecEditorSettings.execMacroName = Folder() + "jump.mac";  // the jumps' macro in the test's folder
  EXPECT_EQ(ReadAll(), "M98 P5|O5|X1|M99|M30|");
  std::string seen;
  for (const EditorRequest& r : gEditorRequests)
    seen += (r.request == EditorRequest::JUMP ? "J" : "F") + std::to_string(r.line) + " ";
  // The main lines are followed; the stored lines jump to the sub-program's
  // first line, then follow; the return jumps back to the caller's line.
  EXPECT_EQ(seen, "F1 J3 F4 F5 J1 F2 ");
}

}  // namespace

namespace {

TEST_F(SubprogramCalls, NamesLongerThanTheNameTableCallNothing) {
  const std::string name31(31, 'A'), name40(40, 'B');
  WriteFile(name31, "X31\n");
  WriteFile(name40, "X40\n");
  OpenMain(WriteFile("main.nc", "M98 <" + name31 + ">\nM98 <" + name40 + ">\nY1\n"));
  EXPECT_EQ(ReadAll(), "M98 <" + name31 + ">|X31|#M98 <" + name40 + ">|Y1|");

  gController.dialect = DIALECT_OSP;
  ResetInterpreterState();
  WriteFile("O" + name40, "X41\n");
  OpenMain(WriteFile("osp.nc", "CALL O" + name40 + "\nY2\n"));
  EXPECT_EQ(ReadAll(), "CALL O" + name40 + "|Y2|");
}

}  // namespace

namespace {

// A call runs its sub-program as often as its L word asks, from a file or
// from the program store, ended by M99 or by the end of its file.
TEST_F(SubprogramCalls, RepeatCountsRunTheSubprogramThatOften) {
  WriteFile("O1000", "X1\nM99\n");
  WriteFile("SUBZ", "Z1\n");
  struct Case {
    int memory;
    const char* program;
    const char* lines;
  } cases[] = {
      {0, "M98 P1000 L3\nX0\n", "M98 P1000 L3|X1|M99|X1|M99|X1|M99|X0|"},
      {0, "M198 P1000 L2 (twice)\nX0\n", "M198 P1000 L2 (twice)|X1|M99|X1|M99|X0|"},
      {0, "M98 L2 P1000\nX0\n", "M98 L2 P1000|X1|M99|X1|M99|X0|"},
      {0, "M98 <SUBZ> L2\nX0\n", "M98 <SUBZ> L2|Z1|Z1|#X0|"},
      {0, "M98 P1000\nX0\n", "M98 P1000|X1|M99|X0|"},
      {0, "M98 P1000 L0\nX0\n", "M98 P1000 L0|X1|M99|X0|"},
      {1, "M98 P2000 L2\nX0\nM30\nO2000\nY5\nM99\n", "M98 P2000 L2|O2000|Y5|M99|O2000|Y5|M99|X0|M30|"},
  };
  for (const Case& c : cases) {
    SetUp();
    gController.runTypeMemory = c.memory;
    gNcFilePath = WriteFile("main.nc", c.program);
    if (c.memory) LoadNcFileIndex();
    OpenMain(gNcFilePath);
    EXPECT_EQ(ReadAll(), c.lines) << c.program;
    EXPECT_EQ(gNcReader.errorCode, NC_ERROR_NONE) << c.program;
  }
}

// A call whose sub-program is neither stored nor a file is the NC error that
// names it, not a call of nothing.
TEST_F(SubprogramCalls, ACallOfAMissingSubprogramIsAnNcErrorNamingIt) {
  struct Case {
    int memory;
    const char* line;
    const char* name;
  } cases[] = {
      {0, "M98 P1000", "O1000"},
      {1, "M98 P1000", "O1000"},
      {0, "M198 P12345", "O12345"},
      {0, "M98 <NOSUCH>", "NOSUCH"},
  };
  for (const Case& c : cases) {
    SetUp();
    gController.runTypeMemory = c.memory;
    Interpret(c.line);
    EXPECT_EQ(gNcReader.errorCode, NC_ERROR_SUBPROGRAM_NOT_FOUND) << c.line;
    EXPECT_STREQ(gNcReader.errorName, c.name) << c.line;
    EXPECT_EQ(gNcReader.level, 0) << c.line;
  }
}

// A program reads only the regular files of its own folder and the folders
// below it: a name that climbs out (whether or not such a file exists), a link
// that leads out, a FIFO, a device or a folder is the NC error that names the
// call, never a wait or a read of the machine's other files.
TEST_F(SubprogramCalls, OnlyRegularFilesOfTheProgramsFolderAreCalled) {
  const std::string outside = Folder().substr(0, Folder().size() - 1) + "_outside";
  ASSERT_EQ(mkdir(outside.c_str(), 0700), 0);
  ASSERT_EQ(mkdir((outside + "/deep").c_str(), 0700), 0);
  std::ofstream(outside + "/deep/S3") << "X3\n";
  std::ofstream(outside + "/S4") << "X4\n";
  ASSERT_EQ(mkdir((Folder() + "in").c_str(), 0700), 0);
  WriteFile("in/S2", "X2\n");
  WriteFile("S1", "X1\n");
  ASSERT_EQ(mkfifo((Folder() + "SUBF").c_str(), 0600), 0);
  ASSERT_EQ(mkdir((Folder() + "DIR").c_str(), 0700), 0);
  ASSERT_EQ(symlink("/dev/null", (Folder() + "NULLDEV").c_str()), 0);
  ASSERT_EQ(symlink((outside + "/deep").c_str(), (Folder() + "out").c_str()), 0);
  ASSERT_EQ(symlink((outside + "/deep/S3").c_str(), (Folder() + "S3").c_str()), 0);
  struct Case {
    const char* line;
    int32_t error;
    int level;  // after the call
  } cases[] = {
      {"M98 <S1>", NC_ERROR_NONE, 1},
      {"M98 <in/S2>", NC_ERROR_NONE, 1},
      {"M98 <in/../S1>", NC_ERROR_NONE, 1},
      {"M98 <SUBF>", NC_ERROR_SUBPROGRAM_REFUSED, 0},
      {"M98 <DIR>", NC_ERROR_SUBPROGRAM_REFUSED, 0},
      {"M98 <NULLDEV>", NC_ERROR_SUBPROGRAM_REFUSED, 0},
      {"M98 <a/../../../../../../etc/passwd>", NC_ERROR_SUBPROGRAM_REFUSED, 0},
      {"M98 <a/../../../../../../no/such>", NC_ERROR_SUBPROGRAM_REFUSED, 0},
      {"M98 <in/../../S1>", NC_ERROR_SUBPROGRAM_REFUSED, 0},
      {"M98 <out/S3>", NC_ERROR_SUBPROGRAM_REFUSED, 0},
      {"M98 <S3>", NC_ERROR_SUBPROGRAM_REFUSED, 0},
      {"M98 <out/../S4>", NC_ERROR_SUBPROGRAM_REFUSED, 0},
  };
  for (const Case& c : cases) {
    SetUp();
    OpenMain(WriteFile("main.nc", "M30\n"));
    Interpret(c.line);
    EXPECT_EQ(gNcReader.errorCode, c.error) << c.line;
    EXPECT_EQ(gNcReader.level, c.level) << c.line;
    if (c.error != NC_ERROR_NONE) {
      const std::string line = c.line;
      EXPECT_EQ(gNcReader.errorName, line.substr(5, line.size() - 6)) << c.line;
    }
  }
  std::filesystem::remove_all(outside);
}

// M198 P of a FIFO stops at the refusal: the four-digit name is not tried.
TEST_F(SubprogramCalls, ARefusedNumberedFileIsNotTriedAgain) {
  ASSERT_EQ(mkfifo((Folder() + "O12").c_str(), 0600), 0);
  WriteFile("O0012", "X12\n");
  OpenMain(WriteFile("main.nc", "M30\n"));
  Interpret("M198 P12");
  EXPECT_EQ(gNcReader.errorCode, NC_ERROR_SUBPROGRAM_REFUSED);
  EXPECT_STREQ(gNcReader.errorName, "O12");
  EXPECT_EQ(gNcReader.level, 0);
}

// A byte-order mark in front of the first line of the main program or of a
// sub-program file is no part of the line.
TEST_F(SubprogramCalls, AByteOrderMarkStartsNoLine) {
  WriteFile("SUBB", "\xEF\xBB\xBFX1\nX2\n");
  OpenMain(WriteFile("main.nc", "\xEF\xBB\xBFM98 <SUBB> L2\nX0\n"));
  EXPECT_EQ(ReadAll(), "M98 <SUBB> L2|X1|X2|X1|X2|#X0|");
  EXPECT_EQ(gNcReader.errorCode, NC_ERROR_NONE);
}

}  // namespace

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

TEST_F(SubprogramCalls, MemoryCallsOnlyWithRunTypeMemory) {
  gController.runTypeMemory = 1;
  gNcFilePath = WriteFile("main.nc", "M98 P1234\nM30\nO1234\nX1\nM99\n");
  LoadNcFileIndex();
  gNcReader.mainFile.reset(std::fopen(gNcFilePath.c_str(), "rb"));
  ASSERT_EQ(ReadNextNcLine(), 1);
  InterpretForCalls();
  EXPECT_EQ(gNcReader.level, 1);
  EXPECT_STREQ(gNcReader.levelName[0], "O1234");
  EXPECT_EQ(gNcReader.levelLine[1], 2);

  gNcReader.level = 0;
  gController.runTypeMemory = 0;  // M98 P calls nothing from files
  WriteFile("O1234", "X9\n");
  Interpret("M98 P1234");
  EXPECT_EQ(gNcReader.level, 0);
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

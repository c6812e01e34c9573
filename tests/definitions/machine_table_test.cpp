// Machine definition reader: fields, start against reset values over reads in
// a row, attachments and their limits, and the machine-name hand-over.
#include <gtest/gtest.h>

#include <string>

#include "definition_test_folder.h"
#include "definitions/definition_files.h"
#include "definitions/machine_table.h"
#include "definitions/plugin_tables.h"
#include "kernel/current_tool.h"
#include "platform/os/file_system.h"

namespace {

// Clears the machine, definition-file and plug-in globals before a test, since the reader keeps
// its results there. Nothing is reset between two Read calls of one test, which is what the tests
// of reads in a row depend on.
class MachineTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetMachineGlobals();
    ResetDefinitionFileGlobals();
    ResetPluginTables();
  }
  void TearDown() override { ResetPluginTables(); }
  // Overwrites the same test.mtl on each call and points the MTL entry at it, so a second call
  // acts like reading an edited machine file. Returns the reader's own result, 1 for a file that
  // was read and 0 for one that was not.
  int Read(const std::string& text) {
    gDefinitionFiles[DEF_FILE_MTL].path = folder.Write("test.mtl", text);
    return ReadMachineTable();
  }
  // As a member it exists before SetUp and outlives TearDown, so the current folder stays valid
  // for the whole test.
  DefinitionTestFolder folder;
};

// Compares X, Y and Z in that order; v must point to at least three floats.
void ExpectAxes(const float* v, float x, float y, float z) {
  EXPECT_FLOAT_EQ(v[0], x);
  EXPECT_FLOAT_EQ(v[1], y);
  EXPECT_FLOAT_EQ(v[2], z);
}

TEST_F(MachineTableTest, FixtureFileFieldByField) {
  const std::string path = VESKAL_FIXTURES_DIR "/definitions/full.mtl";
  gDefinitionFiles[DEF_FILE_MTL].path = path;
  // Set to SQUARE first so that the NONE expected below can only come from the read, which clears
  // the current tool's attachment.
  gCurrentTool.attachment.kind = ATTACHMENT_KIND_SQUARE;
  ASSERT_EQ(ReadMachineTable(), 1);
  const MachineSettings& m = gMachine;
  FileTime time = 0;
  ASSERT_EQ(GetLastWriteTime(path, time), 1);
  EXPECT_EQ(gDefinitionFiles[DEF_FILE_MTL].lastWrite, static_cast<uint64_t>(time));
  EXPECT_EQ(gDefinitionFiles[DEF_FILE_MTL].status, 1);
  EXPECT_EQ(gCurrentTool.attachment.kind, ATTACHMENT_KIND_NONE);
  EXPECT_EQ(m.name, "TEST MILL 5AX");
  EXPECT_EQ(m.atcType, ATC_TYPE_DIRECT);
  EXPECT_EQ(m.directTWord, DIRECT_T_WORD);
  EXPECT_EQ(m.hDigits, 3);
  EXPECT_FLOAT_EQ(m.toolChangeTime, 4.5f);
  ExpectAxes(m.rapid, 12000, 15000, 8000);
  ExpectAxes(m.rapidAcceleration, 0.2f, 0.25f, 0.15f);
  ExpectAxes(m.maxFeedrate, 8000, 8000, 3000);
  ExpectAxes(m.acceleration, 0.4f, 0.5f, 0.6f);
  EXPECT_EQ(m.initialAttachment, 1);
  EXPECT_EQ(m.attachmentCount, 3);

  const AttachmentRecord& a1 = gAttachments[1];
  EXPECT_EQ(a1.kind, ATTACHMENT_KIND_SQUARE);
  ASSERT_EQ(a1.stepCount, 2);
  EXPECT_FLOAT_EQ(a1.widths[0], 60);
  EXPECT_FLOAT_EQ(a1.heights[0], 40);
  EXPECT_FLOAT_EQ(a1.widths[1], 80);
  EXPECT_FLOAT_EQ(a1.heights[1], 20);
  const AttachmentRecord& a2 = gAttachments[2];
  ASSERT_EQ(a2.stepCount, ATTACHMENT_STEP_MAX);  // the sixth step is ignored
  EXPECT_FLOAT_EQ(a2.widths[4], 50);
  EXPECT_FLOAT_EQ(a2.heights[4], 5);
  EXPECT_EQ(gAttachments[3].kind, ATTACHMENT_KIND_NONE);  // counted, but not SQUARE
}

TEST_F(MachineTableTest, SecondReadKeepsStartFieldsAndAttachments) {
  // The later of the two ATC TYPE lines wins, and the 2 after the comma in "T 1,2" becomes
  // hDigits.
  Read("NAME = FIRST\nATC TYPE WAIT2\nATC TYPE DIRECT T 1,2\nRAPID(X) 5000\n"
       "TOOL CHANGE TIME 3\nINI ATTACHMENT 2\nATTACHMENT 2 SQUARE 30, 10\n");
  ASSERT_EQ(gMachine.atcType, ATC_TYPE_DIRECT);
  Read("ATC TYPE = WAIT\n");
  EXPECT_EQ(gMachine.name, "FIRST");
  EXPECT_FLOAT_EQ(gMachine.rapid[0], 5000);
  EXPECT_FLOAT_EQ(gMachine.toolChangeTime, 3);
  EXPECT_EQ(gMachine.hDigits, 2);
  EXPECT_EQ(gAttachments[2].stepCount, 1);
  EXPECT_EQ(gMachine.atcType, ATC_TYPE_WAIT);
  // The selected attachment, the line count and the T word go back to 0 on each read even when the
  // file says nothing of them. The name, rates, hDigits and attachment records above keep their
  // earlier values.
  EXPECT_EQ(gMachine.directTWord, 0);
  EXPECT_EQ(gMachine.initialAttachment, 0);
  EXPECT_EQ(gMachine.attachmentCount, 0);
}

TEST_F(MachineTableTest, LineForms) {
  struct Case {
    const char* text;
    int atcType, directTWord, hDigits, initialAttachment;
    float maxFeedZ;
  };
  // An unknown word such as TURRET leaves the type at 1, and 10000 is the feedrate when no line
  // sets it. MAXIMUM FEEDRATE without an axis sets Z too, so order decides: 8000 then (Z) 3000
  // gives 3000, the other way round gives 8000.
  const Case cases[] = {
      {"ATC TYPE DIRECT T 2,3\n", 1, 4, 3, 0, 10000},
      {"ATC TYPE = WAIT2\n", 3, 0, 0, 0, 10000},
      {"ATC TYPE = TURRET\n", 1, 0, 0, 0, 10000},
      {"ATC TYPE DIRECT T 25\n", 1, 4, 0, 0, 10000},  // no comma: hDigits unchanged
      {"INI ATTACHMENT 1\n", 1, 0, 0, 1, 10000},
      {"INI ATTACHMENT 10\n", 1, 0, 0, 10, 10000},
      {"INI ATTACHMENT 11\n", 1, 0, 0, 0, 10000},  // outside the table: nothing selected
      {"INI ATTACHMENT -1\n", 1, 0, 0, 0, 10000},
      {"INI ATTACHMENT 99999999999999\n", 1, 0, 0, 0, 10000},
      {"INI", 1, 0, 0, 0, 10000},
      {"MAXIMUM FEEDRATE 8000\nMAXIMUM FEEDRATE(Z) 3000\n", 1, 0, 0, 0, 3000},
      {"MAXIMUM FEEDRATE(Z) 3000\nMAXIMUM FEEDRATE 8000\n", 1, 0, 0, 0, 8000},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.text);
    // Needed for each row because hDigits and the feedrates survive a read and would carry over
    // from the row before.
    ResetMachineGlobals();
    Read(k.text);
    EXPECT_EQ(gMachine.atcType, k.atcType);
    EXPECT_EQ(gMachine.directTWord, k.directTWord);
    EXPECT_EQ(gMachine.hDigits, k.hDigits);
    EXPECT_EQ(gMachine.initialAttachment, k.initialAttachment);
    EXPECT_FLOAT_EQ(gMachine.maxFeedrate[2], k.maxFeedZ);
  }
}

TEST_F(MachineTableTest, AttachmentLimits) {
  // These three lines carry no usable record number and do not count towards the limit; otherwise
  // record 9 below would not be reached.
  std::string text = "ATTACHMENT 11 SQUARE 5, 5\nATTACHMENT -1 SQUARE 5, 5\nATTACHMENT X\n";
  for (int n = 0; n < 10; ++n) text += "ATTACHMENT " + std::to_string(n) + " SQUARE 10, 1\n";
  text += "ATTACHMENT 10 SQUARE 10, 1\nRAPID(X) 1\n";  // the eleventh line ends the file
  Read(text);
  EXPECT_EQ(gMachine.attachmentCount, ATTACHMENT_LINES_MAX);
  EXPECT_EQ(gAttachments[9].kind, ATTACHMENT_KIND_SQUARE);
  EXPECT_EQ(gAttachments[10].kind, ATTACHMENT_KIND_NONE);
  // Still the start value: RAPID(X) 1 stands after the line that ended the reading.
  EXPECT_FLOAT_EQ(gMachine.rapid[0], 10000);

  // A record keeps its values until its number is read again; then the new
  // line's list of steps replaces the old one.
  Read("ATTACHMENT 4 SQUARE 10, 1, 20, 2, 30, 3\n");
  ASSERT_EQ(gAttachments[4].stepCount, 3);
  Read("ATTACHMENT 4 SQUARE 0\n");
  EXPECT_EQ(gAttachments[4].stepCount, 0);
  EXPECT_EQ(gAttachments[9].kind, ATTACHMENT_KIND_SQUARE);
}

TEST_F(MachineTableTest, NameIsCutAndHandedToTheOffsetExchangeModule) {
  // Static storage lets the lambda below write to it without a capture; it is cleared because it
  // keeps its text if the test runs again in the same process.
  static std::string seen;
  seen.clear();
  int module = 0;
  gSyncPlugin.module = &module;
  gSyncPlugin.getName = [](const char* name, int* enabled) {
    seen = name;
    *enabled = 0;
  };
  // Starts at 1 so that the 0 checked below shows that the callback's answer was taken over.
  gSyncCellsEnabled = 1;
  Read("NAME = " + std::string(400, 'M') + "\r\n");
  EXPECT_EQ(gMachine.name, std::string(MACHINE_NAME_MAX, 'M'));
  EXPECT_EQ(seen, gMachine.name);
  EXPECT_EQ(gSyncCellsEnabled, 0);
}

TEST_F(MachineTableTest, MissingFileKeepsValues) {
  Read("RAPID(Y) 777\nINI ATTACHMENT 3\n");
  gDefinitionFiles[DEF_FILE_MTL].path = folder.Path("missing.mtl");
  // A failed open changes the file entry but not the machine: even initialAttachment, which a
  // successful read would set back to 0, stays at 3.
  EXPECT_EQ(ReadMachineTable(), 0);
  EXPECT_EQ(gDefinitionFiles[DEF_FILE_MTL].status, -1);
  EXPECT_EQ(gDefinitionFiles[DEF_FILE_MTL].lastWrite, 0u);
  EXPECT_FLOAT_EQ(gMachine.rapid[1], 777);
  EXPECT_EQ(gMachine.initialAttachment, 3);
}

}  // namespace

/*
 * Checks the text that WriteToolRequirementLine adds to the requirement file for the current tool.
 * Its input is mostly global state: the tool, the gathered maxima, the check settings, the run
 * mode, the language and a used flag. A test therefore fills these first, calls the writer, then
 * compares the whole file. One test runs a table of cases in both languages; the other makes
 * several calls in a row to see what a call clears and when it writes nothing.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <string>

#include "run/tool_requirement_output.h"
#include "../kernel/tool_world.h"

using namespace toolworld;

namespace {

class RequirementLineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Reset();
        // mkdtemp replaces the X's in place, so the name must be a writable array.
        char name[] = "/tmp/veskal_requirement_XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        folder_ = name;
        ASSERT_TRUE(gRequirementFile.Open(File()));
        // A path-only mode would suppress the line, so the tests start in a cutting mode.
        gRunMode = RUN_MODE_REAL_CUT;
    }
    void TearDown() override {
        Reset();
        gRequirementFile.Discard();
        std::filesystem::remove_all(folder_);
    }
    static std::string File() { return folder_ + "/length.txt"; }

    // What the file holds so far; the run goes on writing after it.
    static std::string FileText() {
        // Commit has to precede the read, and the file is opened again afterwards so that later
        // calls can still add lines. Reading in binary compares the Japanese text byte for byte.
        EXPECT_TRUE(gRequirementFile.Commit());
        std::ifstream in(File(), std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_TRUE(gRequirementFile.Open(File(), 1));
        return text;
    }
    static std::string folder_;
};
std::string RequirementLineTest::folder_;

// Pot 3 with a named flat end mill, or the given record.
void UseTool(ToolRecord tool = PlainTool(TOOL_FLAT, 10, 20)) {
    // Only a null name gets the default; a record that brings its own keeps it.
    if (!tool.name) tool.name = "EM10";
    gToolTable.tools[3] = tool;
    gCurrentToolNo = 3;
    gCurrentTool.tool = tool;
}

// The taper length is fixed at 5, which the expected lengths rely on. A negative lt prints as NG,
// while 0 is a real value and prints as 1.000.
void UseLength2(double lu, double lt) {
    gCurrentTool.length.kind = LENGTH_KIND_LENGTH2;
    gCurrentTool.length.taperLength = 5;
    gToolRequirement.lu = lu;
    gToolRequirement.lt = lt;
}

struct LineCase {
    const char* what;
    std::function<void()> setUp;
    // The operator flag outranks the end code: 7 reads as Operation with it and as Over Load
    // without. Codes 0 and -1 add no warning.
    int stoppedByOperator, endCode;
    const char* english;
    const char* japanese;
};

}  // namespace

TEST_F(RequirementLineTest, LinesInBothLanguages) {
    const LineCase cases[] = {
        {"no arbor",
         [] { gDefineSettings.arborLevel = ARBOR_CHECK_OUTPUT; },
         0, 0, "T03:EM10:ARBOR not defined \n", "T03:EM10:ARBOR未定義（算出不能） \n"},
        {"length completed by the shank under TYPE1, projection never reached",
         [] {
             // 36 is lu 30 + taper 5 + 1, not the gathered 10 + 1.
             gDefineSettings.arborLevel = ARBOR_CHECK_OUTPUT;
             gCurrentTool.arbor.defined = 1;
             UseLength2(30, 2);
             gToolRequirement.requiredLength = 10;
         },
         0, 0, "T03:EM10:Length=  36.000:Lu= 31.000 or Lt=  3.000\n",
         "T03:EM10:突出=  36.000以上:首下= 31.000 or Lt=  3.000以上\n"},
        {"TYPE2 keeps the gathered length; no taper possible",
         [] {
             // The gathered 10 + 1 gives 11, although lu is longer.
             gDefineSettings.arborLevel = ARBOR_CHECK_OUTPUT;
             gDefineSettings.lengthType = 2;
             gCurrentTool.arbor.defined = 1;
             UseLength2(30, -1);
             gToolRequirement.requiredLength = 10;
         },
         0, 0, "T03:EM10:Length=  11.000:Lu= 31.000 or Lt= NG\n", "T03:EM10:突出=  11.000以上:首下= 31.000 or Lt= NG\n"},
        {"TYPE4 raises the length to lu; an attachment counts as a holder",
         [] {
             // Nothing was gathered, so lu 30 + 1 gives 31; the taper's 5 is not added.
             gDefineSettings.arborLevel = ARBOR_CHECK_OUTPUT;
             gDefineSettings.lengthType = 4;
             gCurrentTool.attachment.kind = 1;
             UseLength2(30, 0);
         },
         0, 0, "T03:EM10:Length=  31.000:Lu= 31.000 or Lt=  1.000\n",
         "T03:EM10:突出=  31.000以上:首下= 31.000 or Lt=  1.000以上\n"},
        {"flute length, operator stop",
         [] {
             gDefineSettings.heightCheck = TOOL_CHECK_OUTPUT;
             gToolRequirement.requiredHeight = 4.5;
         },
         1, 7, "T03:EM10:Height=   5.500 *Warning*STOP(Operation)\n", "T03:EM10:刃長=   5.500以上 *警告*中断(操作)\n"},
        {"tip width as gathered, overload",
         [] {
             // Tip width and centre height print without the extra 1 that length and flute height
             // get.
             gDefineSettings.chipWidthCheck = TOOL_CHECK_OUTPUT;
             UseTool(PlainTool(TOOL_VERTICAL, 10, 20));
             gToolRequirement.requiredTipWidth = 1.25;
         },
         0, 7, "T03:EM10:TipW=   1.250 *Warning*STOP(Over Load)\n", "T03:EM10:チップ幅=   1.250以上 *警告*中断(過負荷)\n"},
        {"centre height of a radius mill, NC error",
         [] {
             gDefineSettings.chipWidthCheck = TOOL_CHECK_OUTPUT;
             UseTool(RadiusMill(20, 4, 2));
             gToolRequirement.requiredCentreHeight = 3;
         },
         0, 101, "T03:EM10:CenterH=   3.000 *Warning*STOP(NC Error)\n",
         "T03:EM10:中心高さ=   3.000以上 *警告*中断(NCエラー)\n"},
        {"no chip figure for other tools, interference stop",
         [] { gDefineSettings.chipWidthCheck = TOOL_CHECK_OUTPUT; },
         0, 3, "T03:EM10:NOT VERTICAL  *Warning*STOP(Interference etc)\n",
         "T03:EM10:NOT VERTICAL（算出不能） *警告*中断(干渉など)\n"},
        {"temporary tool without a name",
         [] {
             // No height was gathered, so the line shows 0 + 1. TMP stands where the pot number
             // would.
             gDefineSettings.heightCheck = TOOL_CHECK_OUTPUT;
             ToolRecord t = PlainTool(TOOL_BALL, 6, 12, 3);
             t.name = "";
             UseTool(t);
             gCurrentTool.temporary = 1;
         },
         0, -1, "TMP:Ball End mill:Height=   1.000\n", "TMP:ボールエンドミル:刃長=   1.000以上\n"},
    };
    for (const LineCase& c : cases) {
        for (int english : {1, 0}) {
            TearDown();  // each case in a fresh folder, the last one's removed
            SetUp();
            // The default tool comes first so that a case can replace it or change its fields.
            UseTool();
            c.setUp();
            gLanguageEnglish = english;
            gToolUsedSinceLine = 1;
            WriteToolRequirementLine(c.stoppedByOperator, c.endCode);
            EXPECT_EQ(FileText(), english ? c.english : c.japanese) << c.what;
        }
    }
}

TEST_F(RequirementLineTest, MaximaStartAgainAfterEachLineAndUnusedToolsWriteNothing) {
    UseTool();
    gDefineSettings.arborLevel = ARBOR_CHECK_OUTPUT;
    gDefineSettings.heightCheck = TOOL_CHECK_OUTPUT;
    gCurrentTool.arbor.defined = 1;
    gLanguageEnglish = 1;
    UseLength2(30, -1);
    // All seven values are nonzero, so a maximum left uncleared fails the zero checks below.
    gToolRequirement = {12, 4, 1, 2, 30, -1, 0.5};
    gToolUsedSinceLine = 1;
    WriteToolRequirementLine(0, 0);
    const ToolRequirement& q = gToolRequirement;
    for (double v : {q.requiredLength, q.requiredHeight, q.requiredTipWidth, q.requiredCentreHeight, q.lu, q.lt,
                     q.requiredTaperSlope})
        EXPECT_EQ(v, 0.0);
    EXPECT_EQ(gToolUsedSinceLine, 0);

    WriteToolRequirementLine(0, 0);  // not used since: nothing
    // Set once for two calls: the second line appears only if the path-only call leaves the flag
    // alone.
    gToolUsedSinceLine = 1;
    gRunMode = RUN_MODE_TOOL_TIP_PATH;  // path-only run: nothing
    WriteToolRequirementLine(0, 0);
    gRunMode = RUN_MODE_REAL_CUT;
    WriteToolRequirementLine(0, 0);  // the next tool: lt -1 did not carry over
    // The second length is 0 + 5 + 1, because the taper belongs to the current tool and is not
    // cleared with the maxima.
    EXPECT_EQ(FileText(),
              "T03:EM10:Length=  36.000:Lu= 31.000 or Lt= NG:Height=   5.000\n"
              "T03:EM10:Length=   6.000:Lu=  1.000 or Lt=  1.000:Height=   1.000\n");

    gDefineSettings.arborLevel = ARBOR_CHECK_YES;  // no check in OUTPUT mode: nothing at all
    gDefineSettings.heightCheck = TOOL_CHECK_YES;
    gToolUsedSinceLine = 1;
    gToolRequirement.requiredHeight = 3;
    WriteToolRequirementLine(0, 0);
    // A call with no check to output keeps the flag and the maxima, whereas a written line clears
    // both.
    EXPECT_EQ(gToolUsedSinceLine, 1);
    EXPECT_EQ(gToolRequirement.requiredHeight, 3.0);
}

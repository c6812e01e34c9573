/*
 * Checks the text that ShowAlarm makes from an alarm code and where it goes. The second argument
 * picks the form: 0 shows a box with the message as caption and the path as text, 1 appends
 * "(line) - message" to the log that is already open. Language, line number, error column,
 * character and name come from globals, so each test sets these before the call. In batch mode the
 * box form becomes a stamped line of the batch log instead.
 */
#include <cstdio>
#include <vector>

#include "alarm_test_support.h"

namespace {

class AlarmMessages : public NcOutputTest {};

// One row holds the globals that choose a wording and the two texts expected from it. Fields that
// a code does not use stay 0.
struct AlarmCase {
  int code;
  int english;
  // With 9, code 1 speaks only of a possible interference, unless pureZ is set; then the wording
  // is the same as with 0.
  int g00Mode;
  int pureZ;
  int cutDirection;
  // Kept apart from the log text because some codes differ: for code 106 the box adds "(12Line)",
  // while the log already has the line in its "(12) - " prefix.
  const char* box;  // the caption of the box
  const char* log;  // the log form after "(line) - "
};

TEST_F(AlarmMessages, EveryCodeShowsItsTextInBoxAndLogForm) {
  const std::vector<AlarmCase> cases = {
      {1, 1, 0, 0, 0, "The tool was dameged. (G00 interference)", "The tool was dameged. (G00 interference)"},
      {1, 1, 9, 0, 0, "G00 interference or it's possible", "G00 interference or it's possible"},
      {1, 1, 9, 1, 0, "The tool was dameged. (G00 interference)", "The tool was dameged. (G00 interference)"},
      {1, 0, 9, 0, 0, "G00干渉、もしくはその可能性があります", "G00干渉、もしくはその可能性があります"},
      {5, 1, 0, 0, 0, "Tool side (*tapa*) interfered.", "Tool side (*tapa*) interfered."},
      {7, 1, 0, 0, CUT_DIR_VERTICAL, "Too heavy Cutting. Tool was dameged.(Vertical-Cut)",
       "Too heavy Cutting. Tool was dameged.(Vertical-Cut)"},
      {7, 1, 0, 0, CUT_DIR_UP, "Too heavy Cutting. Tool was dameged.(Up-Cut)",
       "Too heavy Cutting. Tool was dameged.(Up-Cut)"},
      {7, 0, 0, 0, CUT_DIR_DOWN, "工具が過負荷で破損しました(ダウンカット部)", "工具が過負荷で破損しました(ダウンカット部)"},
      {7, 1, 0, 0, 0, "Too heavy Cutting. Tool was dameged.(General-Cut)",
       "Too heavy Cutting. Tool was dameged.(General-Cut)"},
      {9, 0, 0, 0, 0, "主軸回転停止中に干渉しました", "主軸回転停止中に干渉しました"},
      {102, 1, 0, 0, 0, "Zero Feedrate!", "Zero Feedrate!"},
      {103, 1, 0, 0, 0, "Start Code(%) is not Fonud !", "Start Code(%) is Not Found !"},
      {103, 0, 0, 0, 0, "開始コード(%)が見つかりません!", "開始コード(%)が見つかりません!"},
      {104, 1, 0, 0, 0, "7\"$\" - Invalid Character!", "7\"$\" - Invalid Character!"},
      {105, 0, 0, 0, 0, "7文字目 - 小数点重複!", "7文字目 - 小数点重複!"},
      {106, 1, 0, 0, 0, "Over Offset - Reverse Arc!(12Line)", "Over Offset - Reverse Arc!"},
      {106, 0, 0, 0, 0, "過剰オフセット - 円弧が反転!(12行目)", "過剰オフセット - 円弧が反転!"},
      {109, 1, 0, 0, 0, "7\"$\" - Invalid Word!", "7\"$\" - Invalid Word!"},
      {109, 0, 0, 0, 0, "7文字目\"$\" - 不正ワード検出!", "7文字目\"$\" - 不正ワード検出!"},
      {110, 1, 0, 0, 0, "Sub Program(O1000) is Not Found !", "Sub Program(O1000) is Not Found !"},
      {110, 0, 0, 0, 0, "サブプログラム(O1000)が見つかりません!", "サブプログラム(O1000)が見つかりません!"},
      {111, 1, 0, 0, 0, "G20 - Inch programs are not supported!", "G20 - Inch programs are not supported!"},
      {111, 0, 0, 0, 0, "G20 - インチ指令のプログラムには対応していません!",
       "G20 - インチ指令のプログラムには対応していません!"},
      {115, 1, 0, 0, 0, "G95 - Feed per revolution is not supported!", "G95 - Feed per revolution is not supported!"},
      {115, 0, 0, 0, 0, "G95 - 回転当たり送りには対応していません!", "G95 - 回転当たり送りには対応していません!"},
      {116, 1, 0, 0, 0, "7\",R\" - Corner rounding (,R) is not supported!",
       "7\",R\" - Corner rounding (,R) is not supported!"},
      {117, 1, 0, 0, 0, "Sub Program(O1000) is Refused - only a file in the NC program's folder is read !",
       "Sub Program(O1000) is Refused - only a file in the NC program's folder is read !"},
      {117, 0, 0, 0, 0, "サブプログラム(O1000)は読めません - NCプログラムのフォルダ内のファイルのみ読みます!",
       "サブプログラム(O1000)は読めません - NCプログラムのフォルダ内のファイルのみ読みます!"},
  };
  for (const AlarmCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "code " << c.code << " english " << c.english);
    // Empties the record of boxes, so that the count of one below belongs to this case alone.
    ResetMessageBoxes();
    gLanguageEnglish = c.english;
    gController.g00Mode = c.g00Mode;
    // The character that code 103 names in its text.
    gController.eorChar = '%';
    gPureZMove = c.pureZ;
    gContact.overloadCutDirection = c.cutDirection;
    gNcReader.lineNo = 12;
    // Column and character appear together in code 104 as 7"$", while the Japanese text of code
    // 105 uses the column alone.
    gNcReader.errorColumn = 7;
    gNcReader.errorChar = '$';
    std::snprintf(gNcReader.errorName, sizeof gNcReader.errorName, "O1000");

    ShowAlarm(nullptr, 0, "/nc/part.nc", c.code);
    ASSERT_EQ(RecordedMessageBoxes().size(), 1u);
    EXPECT_EQ(RecordedMessageBoxes()[0].caption, c.box);
    EXPECT_EQ(RecordedMessageBoxes()[0].text, "/nc/part.nc");
    EXPECT_TRUE(RecordedMessageBoxes()[0].type & MB_TOPMOST);

    // Mode "w" drops the previous case's record, so the whole file can be compared with one line.
    gLogFile = OpenFileStream(File("veskal.log"), "w");
    EXPECT_GT(ShowAlarm(nullptr, 1, "/nc/part.nc", c.code), 0);
    CloseLogFile();
    // The alarm goes on the open record, which the log's closing ends.
    EXPECT_EQ(ReadWholeFile(File("veskal.log")), std::string("(12) - ") + c.log + "\n");
    // Still one: the log form must not open a box of its own.
    EXPECT_EQ(RecordedMessageBoxes().size(), 1u);
  }
}

// A code without a text is handed back as the result, here 0, 50 and 150. The log stays empty even
// after closing, so no line feed is added when nothing was written.
TEST_F(AlarmMessages, ACodeWithoutMessageShowsAndWritesNothing) {
  gLogFile = OpenFileStream(File("veskal.log"), "w");
  EXPECT_EQ(ShowAlarm(nullptr, 0, "/nc/part.nc", 0), 0);
  EXPECT_EQ(ShowAlarm(nullptr, 1, "/nc/part.nc", 50), 50);
  EXPECT_EQ(ShowAlarm(nullptr, 0, "/nc/part.nc", 150), 150);
  CloseLogFile();
  EXPECT_TRUE(RecordedMessageBoxes().empty());
  EXPECT_EQ(ReadWholeFile(File("veskal.log")), "");
}

// Used as a format, "%s%n%d" would read arguments that were not passed, and %n would write through
// one of them. The two alarms stand on one line because an alarm adds no line feed; only closing
// the log does.
TEST_F(AlarmMessages, TheMessageIsWrittenAsTextNeverAsAFormat) {
  gLanguageEnglish = 1;
  gNcReader.lineNo = 3;
  gNcReader.errorColumn = 2;
  gNcReader.errorChar = '%';
  gLogFile = OpenFileStream(File("veskal.log"), "w");
  ShowAlarm(nullptr, 1, "", ALARM_INVALID_CHARACTER);
  OutputAlarmText(nullptr, 1, "", "%s%n%d", "%s%n%d");
  CloseLogFile();
  EXPECT_EQ(ReadWholeFile(File("veskal.log")), "(3) - 2\"%\" - Invalid Character!(3) - %s%n%d\n");
}

// Unlike the batch form of a box, the log form does not open a log for itself; it returns 0 and
// creates no file.
TEST_F(AlarmMessages, WithoutAnOpenLogTheLogFormWritesNothing) {
  gLanguageEnglish = 1;
  EXPECT_EQ(ShowAlarm(nullptr, 1, "/nc/part.nc", ALARM_ZERO_FEED), 0);
  EXPECT_FALSE(std::filesystem::exists(File("veskal.log")));
}

TEST_F(AlarmMessages, InBatchModeABoxBecomesALineOfTheBatchLog) {
  gLanguageEnglish = 1;
  gBatchMode = 1;
  gOutputDataSettings.logDir = File("logs");  // missing: it is created
  ShowAlarm(nullptr, 0, "/nc/part.nc", ALARM_ZERO_FEED);
  EXPECT_TRUE(RecordedMessageBoxes().empty());
  const std::string log = ReadWholeFile(File("logs/veskal.log"));
  // The stamp, such as "2024/03/05 07:08:09", takes 19 bytes and the full-width colon 3 in UTF-8,
  // so the message starts at byte 22. The size is asserted first because substr throws when it
  // starts beyond the end.
  ASSERT_GT(log.size(), 22u);
  EXPECT_EQ(log.substr(19, 3), "：");
  EXPECT_EQ(log.substr(22), "[Zero Feedrate!] /nc/part.nc\n");
}

// The setting asks for the log to be shown in both passes, so batch mode alone makes the
// difference between one request and none. The log is closed and the alarm mark cleared either
// way.
TEST_F(AlarmMessages, TheAlarmLogClosesAndIsShownOnlyWhenAskedOutsideBatchMode) {
  for (int batch = 0; batch < 2; ++batch) {
    ResetShellOpenRequests();
    gBatchMode = batch;
    gController.radiusOffsetLog = 2;  // OPEN
    gController.radiusOffsetAlarmSeen = 1;
    gAlarmLogFile = OpenFileStream(File("alarm.txt"), "w");
    CloseAlarmLog();
    EXPECT_FALSE(gAlarmLogFile);
    EXPECT_EQ(gController.radiusOffsetAlarmSeen, 0);
    EXPECT_EQ(gShellOpenRequests.size(), batch ? 0u : 1u);
  }
  ResetShellOpenRequests();
  gBatchMode = 0;
  // The setting still asks for showing, so it is the lack of an open log that prevents the
  // request.
  CloseAlarmLog();  // nothing open: nothing to show
  EXPECT_TRUE(gShellOpenRequests.empty());
}

}  // namespace

/*
 * Turns alarm codes into English or Japanese messages and sends them to the log or to a message
 * box. ShowAlarm gets its text from FormatAlarmMessage, which adds details from the reader's state
 * where a code has them and falls back on PlainAlarmText for fixed wording; OutputAlarmText then
 * delivers it. The wording depends on global state at the moment of the call, so an alarm has to
 * be shown before the reader or the contact data moves on. The remaining functions end or reset
 * the alarm log.
 */
#include "nc/alarms.h"

#include <cstdarg>
#include <cstdio>

#include "definitions/controller_table.h"
#include "kernel/cut_results.h"
#include "kernel/program_flags.h"
#include "nc/dialect_g_codes.h"
#include "nc/interference_checks.h"
#include "nc/nc_state.h"
#include "nc/notify_services.h"
#include "nc/run_logs.h"

FileStream gAlarmLogFile;
// Nonzero lets a G00 interference be reported as certain even when the controller's rapid mode is
// unknown.
int gPureZMove = 0;

namespace {

constexpr int RADIUS_OFFSET_LOG_OPEN = 2;
constexpr int G00_MODE_UNKNOWN = 9;

struct AlarmText {
  const char* english;
  const char* japanese;
};

// Gives the wording that needs no reader details; a code without an entry here yields two null
// pointers, which FormatAlarmMessage turns into an empty string.
AlarmText PlainAlarmText(int code) {
  switch (code) {
    case ALARM_G00_INTERFERENCE:
      // Without a known rapid path only a Z-only move is certain to have hit.
      if (gController.g00Mode != G00_MODE_UNKNOWN || gPureZMove)
        return {"The tool was dameged. (G00 interference)", "工具が破損しました(G00干渉)"};
      return {"G00 interference or it's possible", "G00干渉、もしくはその可能性があります"};
    case ALARM_ARBOR: return {"Arbor interfered.", "工具保持具が干渉しました"};
    case ALARM_TOOL_LENGTH: return {"Cut in an invalid part of tool length.", "有効刃長を越えて切削しました"};
    case ALARM_TOOL_BOTTOM: return {"Cut in an invalid part of bottom.", "内径の無効部分で切削しました"};
    case ALARM_TOOL_SIDE: return {"Tool side (*tapa*) interfered.", "工具側テーパ部が干渉しました"};
    case ALARM_RAPID_FEED: return {"RAPID Interference(Too fast Feedrate).", "早送り干渉(送り速度が速すぎます)"};
    case ALARM_HEAVY_CUT:
      // The direction is read from the shared contact record, so it must still be that of the
      // overloaded cut; a value other than the three named gives the general wording.
      switch (gContact.overloadCutDirection) {
        case CUT_DIR_VERTICAL:
          return {"Too heavy Cutting. Tool was dameged.(Vertical-Cut)", "工具が過負荷で破損しました(垂直加工部)"};
        case CUT_DIR_UP:
          return {"Too heavy Cutting. Tool was dameged.(Up-Cut)", "工具が過負荷で破損しました(アップカット部)"};
        case CUT_DIR_DOWN:
          return {"Too heavy Cutting. Tool was dameged.(Down-Cut)", "工具が過負荷で破損しました(ダウンカット部)"};
        default:
          return {"Too heavy Cutting. Tool was dameged.(General-Cut)", "工具が過負荷で破損しました(全面加工部)"};
      }
    case ALARM_ATTACHMENT: return {"Attachment interfered", "アタッチメントが干渉しました"};
    case ALARM_SPINDLE_STOP: return {"Spindle Stop", "主軸回転停止中に干渉しました"};
    case ALARM_IJK_ERROR:
      return {"G02/G03 IJK Error - Invalid IJK Value.", "G02/G03 IJK Error - 始点の半径と終点の半径が大きく異なる"};
    case ALARM_ZERO_FEED: return {"Zero Feedrate!", "送り速度が0です!"};
    case ALARM_TABLE_LIMIT:
      return {"Too many moves, points or knots in one block!", "1ブロックの移動・点・ノットが多すぎます!"};
    case ALARM_NURBS_DEFINITION:
      return {"NURBS Error - fewer control points than the order!", "NURBSエラー - 制御点が階数より少ない!"};
    case ALARM_NURBS_KNOTS:
      return {"NURBS Error - a knot is less than the one before!", "NURBSエラー - ノットが前の値より小さい!"};
    case ALARM_OFFSET_RANGE:
      return {"Offset Error - a tool offset is beyond the range of the memory!",
              "オフセットエラー - 工具補正値がメモリの範囲を超えています!"};
    case ALARM_POSITION_RANGE:
      return {"Position Error - the tool is beyond the range of the stock heights!",
              "位置エラー - 工具がストックの高さの範囲を超えています!"};
    case ALARM_INCH_UNITS:
      return {"G20 - Inch programs are not supported!", "G20 - インチ指令のプログラムには対応していません!"};
    case ALARM_FEED_PER_REVOLUTION:
      return {"G95 - Feed per revolution is not supported!", "G95 - 回転当たり送りには対応していません!"};
    default: return {nullptr, nullptr};
  }
}

std::string Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Printf(const char* format, ...) {
  char buffer[512];
  va_list args;
  va_start(args, format);
  // Text beyond 511 bytes is cut off, and the buffer still ends in a null; Japanese characters
  // take several bytes each, so they reach that limit sooner.
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return buffer;
}

// The column and character of the line's error before the text.
std::string AtColumn(const NcReaderState& r, const char* text) {
  return Printf("%d\"%c\" - %s", r.errorColumn, r.errorChar, text);
}

std::string AtColumnJapanese(const NcReaderState& r, const char* text) {
  return Printf("%d文字目\"%c\" - %s", r.errorColumn, r.errorChar, text);
}

}  // namespace

// Builds the message in the language set at the time of the call. logForm matters only for a
// missing start code and a reversed arc; an empty result means that the code has no text.
std::string FormatAlarmMessage(int code, int logForm) {
  const bool english = gLanguageEnglish != 0;
  const NcReaderState& r = gNcReader;
  switch (code) {
    case ALARM_NO_START_CODE: {
      const std::string eor(1, gController.eorChar);
      if (logForm) return english ? "Start Code(" + eor + ") is Not Found !" : "開始コード(" + eor + ")が見つかりません!";
      return english ? "Start Code(" + eor + ") is not Fonud !" : "開始コード(" + eor + ")が見つかりません!";
    }
    case ALARM_INVALID_CHARACTER:
      return english ? AtColumn(r, "Invalid Character!") : AtColumnJapanese(r, "不正文字検出!");
    case ALARM_DOUBLE_DECIMAL_POINT:
      return english ? Printf("%dth - Double decimal points!", r.errorColumn)
                     : Printf("%d文字目 - 小数点重複!", r.errorColumn);
    case ALARM_INVALID_WORD:
      return english ? AtColumn(r, "Invalid Word!") : AtColumnJapanese(r, "不正ワード検出!");
    case ALARM_CORNER_WORD:
      // C is reported as chamfering, and any other character as corner rounding.
      if (r.errorChar == 'C')
        return english ? Printf("%d\",C\" - Chamfering (,C) is not supported!", r.errorColumn)
                       : Printf("%d文字目\",C\" - 面取り(,C)には対応していません!", r.errorColumn);
      return english ? Printf("%d\",R\" - Corner rounding (,R) is not supported!", r.errorColumn)
                     : Printf("%d文字目\",R\" - コーナR(,R)には対応していません!", r.errorColumn);
    case ALARM_UNSUPPORTED_G_CODE: return RefusedGCodeMessage(r.errorName);
    case ALARM_SUBPROGRAM_NOT_FOUND:
      return english ? Printf("Sub Program(%s) is Not Found !", r.errorName)
                     : Printf("サブプログラム(%s)が見つかりません!", r.errorName);
    case ALARM_SUBPROGRAM_REFUSED:
      return english ? Printf("Sub Program(%s) is Refused - only a file in the NC program's folder is read !",
                              r.errorName)
                     : Printf("サブプログラム(%s)は読めません - NCプログラムのフォルダ内のファイルのみ読みます!", r.errorName);
    case ALARM_REVERSE_ARC:
      // The log line already starts with the line number.
      if (logForm) return english ? "Over Offset - Reverse Arc!" : "過剰オフセット - 円弧が反転!";
      return english ? Printf("Over Offset - Reverse Arc!(%dLine)", r.lineNo)
                     : Printf("過剰オフセット - 円弧が反転!(%d行目)", r.lineNo);
    default: {
      const AlarmText text = PlainAlarmText(code);
      if (text.english == nullptr) return std::string();
      return english ? text.english : text.japanese;
    }
  }
}

int OutputAlarmText(HWND window, int logMode, const std::string& boxText, const std::string& englishText,
                    const std::string& japaneseText) {
  const std::string& message = gLanguageEnglish ? englishText : japaneseText;
  if (logMode) {
    return WriteLogText(Printf("(%d) - ", gNcReader.lineNo) + message);
  }
  return NotifyUser(window, boxText, message, MB_OK | MB_TOPMOST);
}

// A code without text is handed back and nothing is shown. The message is already in the chosen
// language, so the same string is passed for both.
int ShowAlarm(HWND window, int logMode, const std::string& boxText, int code) {
  const std::string message = FormatAlarmMessage(code, logMode);
  if (message.empty()) return code;
  return OutputAlarmText(window, logMode, boxText, message, message);
}

// Clears the seen flag even when no log is open. The stream is released before the file is opened
// for the user, and a batch run skips that opening because nobody may be there to read it.
void CloseAlarmLog() {
  gController.radiusOffsetAlarmSeen = 0;
  if (!gAlarmLogFile) return;
  gAlarmLogFile.reset();
  if (!gBatchMode && gController.radiusOffsetLog == RADIUS_OFFSET_LOG_OPEN) OpenFileForUser(nullptr, "alarm.txt");
}

// Drops the log as CloseAlarmLog does but without opening it for the user, and resets the
// interference state as well.
void ClearRunAlarmState() {
  gAlarmLogFile.reset();
  gController.radiusOffsetAlarmSeen = 0;
  ResetInterferenceForRun();
}

// Lets go of the stream alone; the seen flag and the interference state stay as they are.
void ResetAlarmGlobals() { gAlarmLogFile.reset(); }

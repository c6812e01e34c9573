// Alarm codes and their messages in both languages: the end code of a run
// (gRunEndCode) is one of them or 0. A message is shown in a top-most box
// whose caption is the message and whose text is the NC file's path, or, in log
// mode, written to the batch log after the line number.
#pragma once
#include <string>

#include "definitions/file_helpers.h"
#include "platform/window/window_types.h"

// The last move ran along Z alone (the run sets it): a G00 interference then
// certainly hit.
extern int gPureZMove;

enum AlarmCode : int {
  ALARM_NONE = 0,
  ALARM_G00_INTERFERENCE = 1,
  ALARM_ARBOR = 2,
  ALARM_TOOL_LENGTH = 3,
  ALARM_TOOL_BOTTOM = 4,
  ALARM_TOOL_SIDE = 5,
  ALARM_RAPID_FEED = 6,
  ALARM_HEAVY_CUT = 7,
  ALARM_ATTACHMENT = 8,
  ALARM_SPINDLE_STOP = 9,
  ALARM_NC_ERROR_BASE = 100,  // an NC error n is alarm 100 + n
  ALARM_IJK_ERROR = 101,
  ALARM_ZERO_FEED = 102,
  ALARM_NO_START_CODE = 103,
  ALARM_INVALID_CHARACTER = 104,
  ALARM_DOUBLE_DECIMAL_POINT = 105,
  ALARM_REVERSE_ARC = 106,
  ALARM_TABLE_LIMIT = 107,
  ALARM_NURBS_DEFINITION = 108,
  ALARM_INVALID_WORD = 109,
  ALARM_SUBPROGRAM_NOT_FOUND = 110,
  ALARM_INCH_UNITS = 111,
  ALARM_NURBS_KNOTS = 112,
  ALARM_OFFSET_RANGE = 113,
  ALARM_POSITION_RANGE = 114,
  ALARM_FEED_PER_REVOLUTION = 115,
  ALARM_CORNER_WORD = 116,
  ALARM_SUBPROGRAM_REFUSED = 117,
  ALARM_UNSUPPORTED_G_CODE = 118,
};

// Shows (logMode 0) or logs (logMode 1) the message of code; boxText is the NC
// file's path. Returns the box's answer or the write's result; a code without
// a message shows nothing and is returned as it is. In batch mode a box is
// never shown: the message goes to the batch log as a line of its own.
int ShowAlarm(HWND window, int logMode, const std::string& boxText, int code);

// logMode 0: a top-most box with boxText as text and the message of the
// current language as caption. logMode 1: "(line) - " and the message, taken
// as text (never as a format), into gLogFile when it is open.
int OutputAlarmText(HWND window, int logMode, const std::string& boxText, const std::string& englishText,
                    const std::string& japaneseText);

// The message of code in the current language with its numbers filled in, in
// the box form (logForm 0) or the log form (1); empty for a code without one.
std::string FormatAlarmMessage(int code, int logForm);

// The alarm log "alarm.txt" the radius compensation writes.
extern FileStream gAlarmLogFile;

// Ends the run's alarm log: the radius-offset alarm flag goes back to 0, the
// log is closed and, outside batch mode with CHECK RADIUS OFFSET OPEN, shown.
void CloseAlarmLog();

// What every run and check pass starts with: no alarm or interference log
// (a log left open is closed), no stop pending, the radius-offset alarm flag 0.
void ClearRunAlarmState();

void ResetAlarmGlobals();

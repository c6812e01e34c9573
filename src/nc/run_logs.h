// The logs of a run besides the interference logs: the limit log of a tool
// with LIMIT P or LIMITS P, and the batch log "veskal.log" of unattended runs,
// where every message that would otherwise be a box goes as well.
#pragma once
#include <cstdint>
#include <ctime>
#include <string>

#include "definitions/file_helpers.h"
#include "platform/window/window_types.h"

constexpr int LIMIT_LOG_NONE = 0;
constexpr int LIMIT_LOG_P = 1;   // "limitp.txt"
constexpr int LIMIT_LOG_SP = 2;  // "limitsp.txt"

struct LimitLog {
  FileStream file;
  int32_t count = 0;  // lines written
  int32_t kind = LIMIT_LOG_NONE;
};

// The run writes its messages to the batch log (a run started with its logs
// asked for); the run's logs are not opened with the shell (command line).
extern int gRunLogMode;
extern int gSuppressLogOpen;

extern LimitLog gLimitLogFile;
// The batch log, open from OpenLogFile to CloseLogFile.
extern FileStream gLogFile;

// Opens the limit log that the pot's limit kind asks for. A log already open
// stays open with what it holds: the run start and every tool change call
// this, and reopening would lose the earlier lines.
void OpenLimitLog(int pot);
// Closes the limit log; returns the name of the file it was ("" when none was
// open), for the run end to show.
std::string CloseLimitLog();

// Opens (appending) Target_LOGdir/veskal.log. A log already open stays as it
// is; one that cannot be opened is said on standard error, and the work is
// marked as failed (its records are lost).
void OpenLogFile();
// "yyyy/mm/dd hh:mm:ss：text" at the local time, without a line feed: a
// record that later text (an alarm) may go on. Every stamp, and every message
// of WriteLogMessage, starts on a line of its own: a record left open gets its
// line feed first.
void WriteLogStamp(const std::string& text);
// Text that goes on the open record (an alarm after the NC file's path); 1
// when the open log took it, 0 when none is open or it failed.
int WriteLogText(const std::string& text);
// Closes the log, a record left open ended with its line feed.
void CloseLogFile();
// A stamped line "stamp：text" (text with its own line feed) that says the work
// could not be done (a file it needs does not exist): into the open log, or
// appended to veskal.log, or to standard error when no log can be written;
// the work is marked as failed.
void LogStampedFailure(const std::string& text);

// Unattended work that could not do what it was asked: an NC program, stock or
// definition file that is missing or refused, a result, report or log line
// that could not be written. Every message that says so passes through here:
// WriteLogMessage marks the failure messages of the readers and writers
// (IsFailureMessage), the rest call NoteUnattendedFailure. Batch mode then
// ends with EXIT_CODE_FAILED (run/program_modes.h).
void NoteUnattendedFailure();
int UnattendedWorkFailed();
// "Write Error", "Write protect", "Data Destroyed!", "Memory over!...", and
// "Please close some applications and try again!": the texts with which a file
// that could not be written or read, or memory that ran out, is reported.
bool IsFailureMessage(const std::string& text);

// The stamp form of WriteLogStamp for a given local time.
std::string FormatLogStamp(const std::tm& local, const std::string& text);

// A message of unattended work as one stamped line "stamp：[caption] text":
// into the open batch log, or appended to veskal.log when none is open; a
// failure message (IsFailureMessage) marks the work as failed.
void WriteLogMessage(const std::string& caption, const std::string& text);

// A box outside unattended work; in batch mode (gBatchMode or gRunLogMode)
// the message goes to the batch log instead and the answer is the one that
// changes nothing: IDNO for a yes/no question, IDCANCEL for OK/Cancel, else IDOK.
int ShowBoxOrLog(HWND owner, const std::string& text, const std::string& caption, UINT type);

// The unattended half of ShowBoxOrLog, for callers with a wider idea of
// unattended work: the line in the batch log and the answer that changes nothing.
int LogMessageInsteadOfBox(const std::string& text, const std::string& caption, UINT type);

void ResetRunLogGlobals();

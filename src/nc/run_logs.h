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

// What unattended work came to, marked where it happens: by the code that
// finds it, never read back from the texts of its messages. Two verdicts:
// - a failure: the work could not do what it was asked (an NC program, stock
//   or definition file missing or refused, a result, report or log line not
//   written, memory that ran out). Batch mode then ends with EXIT_CODE_FAILED
//   (run/program_modes.h);
// - a fault: the verification ran and found the program faulty (an alarm, an
//   NC error, a tool the table lacks, an interference it logged). Batch mode
//   then ends with EXIT_CODE_FAULTY, unless a failure outranks it.
// The process keeps every mark for its exit code; each piece of work (a stock
// edit, a report, a run) also has its own, cleared as it starts, by which the
// replay judges that piece alone.
void NoteUnattendedFailure();
void NoteProgramFault();
// A piece of work starts: its own marks are cleared (the process's stay).
void StartUnattendedWork();
// Marks of the process.
int UnattendedWorkFailed();
int ProgramFaultFound();
// Marks of the piece of work since StartUnattendedWork.
int CurrentWorkFailed();
int CurrentWorkFaulty();

// The stamp form of WriteLogStamp for a given local time.
std::string FormatLogStamp(const std::tm& local, const std::string& text);

// A message of unattended work as one stamped line "stamp：[caption] text":
// into the open batch log, or appended to veskal.log when none is open. What
// the message says marks nothing (its caller marks a failure it tells); a
// line the log cannot take marks the work as failed.
void WriteLogMessage(const std::string& caption, const std::string& text);

// A box outside unattended work; in batch mode (gBatchMode or gRunLogMode)
// the message goes to the batch log instead and the answer is the one that
// changes nothing: IDNO for a yes/no question, IDCANCEL for OK/Cancel, else IDOK.
int ShowBoxOrLog(HWND owner, const std::string& text, const std::string& caption, UINT type);

// The unattended half of ShowBoxOrLog, for callers with a wider idea of
// unattended work: the line in the batch log and the answer that changes nothing.
int LogMessageInsteadOfBox(const std::string& text, const std::string& caption, UINT type);

void ResetRunLogGlobals();

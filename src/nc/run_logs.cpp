#include "nc/run_logs.h"

#include <cerrno>
#include <cstdio>

#include "definitions/settings.h"
#include "definitions/tool_table.h"
#include "kernel/program_flags.h"
#include "platform/window/message_box.h"

int gRunLogMode = 0;
int gSuppressLogOpen = 0;
LimitLog gLimitLogFile;
FileStream gLogFile;

namespace {

constexpr const char* kBatchLogName = "veskal.log";

const char* LimitLogName(int kind) {
  return kind == LIMIT_LOG_P ? "limitp.txt" : kind == LIMIT_LOG_SP ? "limitsp.txt" : "";
}

FileStream OpenBatchLog() {
  std::string path;
  if (!JoinPath(gOutputDataSettings.logDir, kBatchLogName, path)) return FileStream();
  return OpenFileForWrite(1, path, gOutputDataSettings.logDir, 0, nullptr, gLanguageEnglish);
}

}  // namespace

void OpenLimitLog(int pot) {
  if (!IsToolPot(pot) || pot >= static_cast<int>(gToolTable.limits.size())) return;
  const int limitKind = gToolTable.limits[pot].kind;
  int kind = LIMIT_LOG_NONE;
  if (limitKind == LIMIT_KIND_LIMIT_P) kind = LIMIT_LOG_P;
  else if (limitKind == LIMIT_KIND_LIMITS_P) kind = LIMIT_LOG_SP;
  if (kind == LIMIT_LOG_NONE || gLimitLogFile.file) return;
  gLimitLogFile.file = OpenFileStream(LimitLogName(kind), "w");
  gLimitLogFile.kind = kind;
  gLimitLogFile.count = 0;
}

std::string CloseLimitLog() {
  if (!gLimitLogFile.file) return std::string();
  gLimitLogFile.file.reset();
  return LimitLogName(gLimitLogFile.kind);
}

void OpenLogFile() {
  if (gLogFile) return;
  gLogFile = OpenBatchLog();
  if (gLogFile) return;
  const int error = errno;
  // The records of the work are lost: a report not written.
  NoteUnattendedFailure();
  std::fprintf(stderr, "veskal: %s cannot be opened in the folder \"%s\" (%s).\n", kBatchLogName,
               gOutputDataSettings.logDir.c_str(), WriteFailureCause(kBatchLogName, error, 1).c_str());
}

std::string FormatLogStamp(const std::tm& t, const std::string& text) {
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "%04d/%02d/%02d %02d:%02d:%02d：", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                t.tm_hour, t.tm_min, t.tm_sec);
  return stamp + text;
}

namespace {
std::string StampNow(const std::string& text) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return FormatLogStamp(local, text);
}

// A record of the open log that has no line feed yet (the NC file's path,
// which the run's alarm may still follow).
bool gLogRecordOpen = false;
// Once standard error has said the log is not written, it need not say so again.
bool gLogFailureTold = false;

// The verdicts marked: of the whole process, and of the piece of work under way.
struct WorkMarks {
  bool failed = false;
  bool faulty = false;
};
WorkMarks gProcessMarks;
WorkMarks gCurrentWorkMarks;

// Text onto the open log; false when the log did not take it.
bool PutLogText(const std::string& text) {
  if (!gLogFile || text.empty()) return static_cast<bool>(gLogFile);
  const bool written = std::fputs(text.c_str(), gLogFile.get()) >= 0;
  gLogRecordOpen = text.back() != '\n';
  return written;
}

void EndOpenRecord() {
  if (gLogRecordOpen) PutLogText("\n");
}
}  // namespace

void WriteLogStamp(const std::string& text) {
  EndOpenRecord();
  PutLogText(StampNow(text));
}

int WriteLogText(const std::string& text) { return PutLogText(text) ? 1 : 0; }

void CloseLogFile() {
  if (!gLogFile) return;
  EndOpenRecord();
  errno = 0;
  const bool lost = std::fflush(gLogFile.get()) != 0 || std::ferror(gLogFile.get());
  const int error = errno;
  gLogFile.reset();
  gLogRecordOpen = false;
  if (lost) NoteUnattendedFailure();
  if (lost && !gLogFailureTold)
    std::fprintf(stderr, "veskal: %s cannot be written in full (%s).\n", kBatchLogName,
                 WriteFailureCause(kBatchLogName, error, 1).c_str());
  gLogFailureTold = false;
}

void LogStampedFailure(const std::string& text) {
  NoteUnattendedFailure();
  const bool opened = !gLogFile;
  OpenLogFile();
  if (!gLogFile) {
    std::fprintf(stderr, "veskal: %s: %s", kBatchLogName, StampNow(text).c_str());
    return;
  }
  WriteLogStamp(text);
  if (opened) CloseLogFile();
}

void NoteUnattendedFailure() { gProcessMarks.failed = gCurrentWorkMarks.failed = true; }

void NoteProgramFault() { gProcessMarks.faulty = gCurrentWorkMarks.faulty = true; }

void StartUnattendedWork() { gCurrentWorkMarks = WorkMarks(); }

int UnattendedWorkFailed() { return gProcessMarks.failed ? 1 : 0; }

int ProgramFaultFound() { return gProcessMarks.faulty ? 1 : 0; }

int CurrentWorkFailed() { return gCurrentWorkMarks.failed ? 1 : 0; }

int CurrentWorkFaulty() { return gCurrentWorkMarks.faulty ? 1 : 0; }

void WriteLogMessage(const std::string& caption, const std::string& text) {
  const std::string line = StampNow("[" + caption + "] " + text) + "\n";
  if (gLogFile) {
    EndOpenRecord();
    // Flushed at once: a full disk must show now, while the message can still
    // be told elsewhere, not when the log is closed.
    if (PutLogText(line) && std::fflush(gLogFile.get()) == 0) return;
    gLogFailureTold = true;
  } else {
    FileStream opened = OpenBatchLog();
    if (opened && std::fputs(line.c_str(), opened.get()) >= 0 && std::fflush(opened.get()) == 0) return;
  }
  // Nobody is there to see a box: standard error is the one place left, and a
  // log that lost a line is a report not written.
  NoteUnattendedFailure();
  std::fprintf(stderr, "veskal: %s: [%s] %s\n", kBatchLogName, caption.c_str(), text.c_str());
}

int LogMessageInsteadOfBox(const std::string& text, const std::string& caption, UINT type) {
  WriteLogMessage(caption, text);
  const UINT buttons = type & 0x000F;
  if (buttons == MB_YESNO || buttons == MB_YESNOCANCEL) return IDNO;
  if (buttons == MB_OKCANCEL) return IDCANCEL;
  return IDOK;
}

int ShowBoxOrLog(HWND owner, const std::string& text, const std::string& caption, UINT type) {
  if (!gBatchMode && !gRunLogMode) return MessageBox(owner, text, caption, type);
  return LogMessageInsteadOfBox(text, caption, type);
}

void ResetRunLogGlobals() {
  gLimitLogFile.file.reset();
  gLimitLogFile.count = 0;
  gLimitLogFile.kind = LIMIT_LOG_NONE;
  gLogFile.reset();
  gLogRecordOpen = false;
  gLogFailureTold = false;
  gProcessMarks = WorkMarks();
  gCurrentWorkMarks = WorkMarks();
}

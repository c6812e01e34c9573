// The common open and save file dialogs as plain requests: the caller fills a
// record, the backend answers it. Headless, each dialog takes the next scripted
// answer (unscripted: cancel) and every request is recorded as it was asked,
// with the texts its hook gave the dialog's controls.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "definitions/file_helpers.h"
#include "platform/window/window_types.h"

constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
constexpr DWORD OFN_ENABLEHOOK = 0x00000020;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
constexpr DWORD OFN_EXPLORER = 0x00080000;
constexpr DWORD OFN_ENABLESIZING = 0x00800000;

// Sets the text of a control of the dialog (sent to the hook window's parent):
// wParam the control id, lParam a const char* text.
constexpr UINT CDM_SETCONTROLTEXT = 0x0468;
constexpr int FILE_DIALOG_NAME_EDIT = 0x0480;

using FileDialogHookProc = intptr_t (*)(HWND, UINT, WPARAM, LPARAM);

struct OPENFILENAME {
  DWORD structSize = 76;
  HWND owner = nullptr;
  HINSTANCE instance = nullptr;
  // Pairs of description and pattern, each ended by a NUL, the whole by one more.
  std::string filter;
  int filterIndex = 0;     // in: the entry shown first (from 1); out: the one chosen
  std::string file;        // in: the proposed name; out: the full path chosen
  int maxFile = MAX_PATH_LENGTH + 1;
  std::string initialDir;
  std::string title;
  // Null: a name is taken as it was typed. Otherwise a save adds to a name
  // typed without an extension the chosen filter's own, or this one where the
  // filter has none; so the empty string adds the filter's extension alone.
  const char* defaultExtension = nullptr;
  DWORD flags = 0;
  FileDialogHookProc hook = nullptr;
};

// Nonzero when the user chose a file; the record then holds the path and index.
BOOL GetOpenFileName(OPENFILENAME* request);
BOOL GetSaveFileName(OPENFILENAME* request);

// Headless answers, in order. filterIndex 0 leaves the shown entry chosen.
struct FileDialogAnswer {
  int ok = 0;
  std::string path;
  int filterIndex = 0;
};
// The desktop answers the dialogs itself: the handler gets the request with the
// texts the hook set on the dialog's controls, and on a choice fills in the path
// and the filter index and answers 1. Null: the scripted answers.
using FileDialogHandler = BOOL (*)(OPENFILENAME* request, int save, const std::map<int, std::string>& controlTexts);
void SetFileDialogHandler(FileDialogHandler handler);

void ScriptFileDialogs(const std::vector<FileDialogAnswer>& answers);

struct FileDialogRecord {
  int save = 0;
  OPENFILENAME request;                    // as the caller filled it
  std::map<int, std::string> controlTexts;  // set through the hook
};
std::vector<FileDialogRecord>& RecordedFileDialogs();

void ResetFileDialogRequests();

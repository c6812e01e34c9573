/*
 * Answers open and save requests without a system dialog. Both entry points go to RunFileDialog,
 * which records the request, lets its hook set control texts on a short-lived frame window, and
 * then asks the installed handler or, without one, takes the next answer from gAnswers. The hook's
 * texts reach the record through FileDialogFrameProc and gOpenRecord.
 */
#include "shell/dialogs/file_dialog_requests.h"

#include <deque>

#include "platform/window/messages.h"
#include "platform/window/window.h"

namespace {

std::deque<FileDialogAnswer> gAnswers;
std::vector<FileDialogRecord> gRecords;
// Set only while a hook runs; at other times the frame procedure passes CDM_SETCONTROLTEXT on to
// DefWindowProc.
FileDialogRecord* gOpenRecord = nullptr;
FileDialogHandler gHandler = nullptr;

LRESULT FileDialogFrameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == CDM_SETCONTROLTEXT && gOpenRecord) {
    // The text is copied into the record, so the sender's pointer need only stay valid during the
    // call.
    gOpenRecord->controlTexts[static_cast<int>(wParam)] = reinterpret_cast<const char*>(lParam);
    return 1;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

BOOL RunFileDialog(OPENFILENAME* request, int save) {
  // The request is copied before the hook or an answer can change it. The reference taken next
  // points into gRecords and holds only until that vector grows or is cleared.
  gRecords.push_back(FileDialogRecord{save, *request, {}});
  FileDialogRecord& record = gRecords.back();
  if (request->hook && (request->flags & OFN_ENABLEHOOK)) {
    // The hook sees the dialog as the system builds it: a child of the dialog frame.
    RegisterClass(WNDCLASS{0, FileDialogFrameProc, nullptr, nullptr, nullptr, nullptr, "#filedialog"});
    RegisterClass(WNDCLASS{0, DefWindowProc, nullptr, nullptr, nullptr, nullptr, "#filedialoghook"});
    HWND frame = CreateWindowEx(0, "#filedialog", request->title, WS_POPUP, 0, 0, 400, 300, request->owner,
                                nullptr, request->instance, nullptr);
    // The hook gets a child window because it addresses the dialog's controls through GetParent.
    HWND child = CreateWindowEx(0, "#filedialoghook", "", WS_CHILD, 0, 0, 1, 1, frame, nullptr,
                                request->instance, nullptr);
    gOpenRecord = &record;
    request->hook(child, WM_INITDIALOG, 0, reinterpret_cast<LPARAM>(request));
    gOpenRecord = nullptr;
    DestroyWindow(frame);
  }
  // A handler takes precedence and leaves the scripted answers in the queue untouched.
  if (gHandler) return gHandler(request, save, record.controlTexts);
  if (gAnswers.empty()) return 0;
  FileDialogAnswer answer = gAnswers.front();
  gAnswers.pop_front();
  if (!answer.ok) return 0;
  // One place is kept for the closing NUL: with maxFile 10, a path of 9 characters passes and one
  // of 10 counts as a cancel.
  if (static_cast<int>(answer.path.size()) >= request->maxFile) return 0;  // the buffer could not take it
  request->file = answer.path;
  if (answer.filterIndex > 0) request->filterIndex = answer.filterIndex;
  return 1;
}

}  // namespace

BOOL GetOpenFileName(OPENFILENAME* request) { return RunFileDialog(request, 0); }
BOOL GetSaveFileName(OPENFILENAME* request) { return RunFileDialog(request, 1); }

void SetFileDialogHandler(FileDialogHandler handler) { gHandler = handler; }

void ScriptFileDialogs(const std::vector<FileDialogAnswer>& answers) {
  gAnswers.insert(gAnswers.end(), answers.begin(), answers.end());
}

std::vector<FileDialogRecord>& RecordedFileDialogs() { return gRecords; }

void ResetFileDialogRequests() {
  gAnswers.clear();
  gRecords.clear();
  gOpenRecord = nullptr;
}

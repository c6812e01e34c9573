// Message boxes. Headless (tests, batch mode) a box never blocks: it is recorded
// and answered from a script; a question with no scripted answer gets No (or OK).
// The desktop backend installs its own handler.
#pragma once
#include <string>
#include <vector>

#include "platform/window/window_types.h"

// Button sets and icons (combinable with |).
constexpr UINT MB_OK = 0x0000;
constexpr UINT MB_OKCANCEL = 0x0001;
constexpr UINT MB_YESNOCANCEL = 0x0003;
constexpr UINT MB_YESNO = 0x0004;
constexpr UINT MB_ICONSTOP = 0x0010;
constexpr UINT MB_ICONERROR = 0x0010;
constexpr UINT MB_ICONQUESTION = 0x0020;
constexpr UINT MB_ICONEXCLAMATION = 0x0030;
constexpr UINT MB_ICONWARNING = 0x0030;
constexpr UINT MB_ICONINFORMATION = 0x0040;
constexpr UINT MB_ICONASTERISK = 0x0040;
constexpr UINT MB_SYSTEMMODAL = 0x1000;
constexpr UINT MB_TASKMODAL = 0x2000;
constexpr UINT MB_SETFOREGROUND = 0x10000;
constexpr UINT MB_TOPMOST = 0x40000;

// Answers.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

int MessageBox(HWND owner, const std::string& text, const std::string& caption, UINT type);

// What the headless backend was asked.
struct RecordedMessageBox {
  std::string text;
  std::string caption;
  UINT type;
  int answer;
};

// Headless control: the recorded boxes, and answers given in order to the next boxes.
std::vector<RecordedMessageBox>& RecordedMessageBoxes();
void ScriptMessageBoxAnswers(const std::vector<int>& answers);
// Adds one answer behind those already scripted.
void AppendMessageBoxAnswer(int answer);
void ResetMessageBoxes();

// The desktop backend replaces the headless handler.
using MessageBoxHandler = int (*)(HWND owner, const std::string& text, const std::string& caption, UINT type);
void SetMessageBoxHandler(MessageBoxHandler handler);  // nullptr: headless

// Unattended work: every box is recorded and answered at once, whatever handler is
// installed and whatever was scripted; a question answers No (OK/Cancel: Cancel).
void SetMessageBoxesNeverBlock(bool never);

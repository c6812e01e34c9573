/*
 * Answers message boxes from the first source that applies: the never-block default, an installed
 * handler, or the scripted answers, with the default again once they run out. Boxes passed to a
 * handler are not recorded here.
 */
#include "platform/window/message_box.h"

#include <deque>

namespace {
std::vector<RecordedMessageBox> gRecorded;
std::deque<int> gScripted;
MessageBoxHandler gHandler = nullptr;
bool gNeverBlock = false;

int DefaultAnswer(UINT type) {
  // The low four bits select the button set: MB_YESNO | MB_ICONQUESTION is 0x24, which masks to 4
  // and gives IDNO.
  switch (type & 0x0F) {
    case MB_YESNO:
    case MB_YESNOCANCEL: return IDNO;
    case MB_OKCANCEL: return IDCANCEL;
    default: return IDOK;
  }
}
}  // namespace

int MessageBox(HWND owner, const std::string& text, const std::string& caption, UINT type) {
  // Checked ahead of the handler, and leaves scripted answers queued.
  if (gNeverBlock) {
    int answer = DefaultAnswer(type);
    gRecorded.push_back({text, caption, type, answer});
    return answer;
  }
  if (gHandler) return gHandler(owner, text, caption, type);
  int answer = DefaultAnswer(type);
  if (!gScripted.empty()) {
    answer = gScripted.front();
    gScripted.pop_front();
  }
  gRecorded.push_back({text, caption, type, answer});
  return answer;
}

std::vector<RecordedMessageBox>& RecordedMessageBoxes() { return gRecorded; }

void ScriptMessageBoxAnswers(const std::vector<int>& answers) {
  gScripted.assign(answers.begin(), answers.end());
}

void AppendMessageBoxAnswer(int answer) { gScripted.push_back(answer); }

void ResetMessageBoxes() {
  // The installed handler survives a reset.
  gNeverBlock = false;
  gRecorded.clear();
  gScripted.clear();
}

void SetMessageBoxHandler(MessageBoxHandler handler) { gHandler = handler; }

void SetMessageBoxesNeverBlock(bool never) { gNeverBlock = never; }

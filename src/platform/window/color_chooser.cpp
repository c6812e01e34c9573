/*
 * Answers colour requests through the installed handler or, without one, from a first-in,
 * first-out script that logs each request.
 */
#include "platform/window/color_chooser.h"

#include <deque>

namespace {
std::deque<int> gAnswers;
std::vector<RecordedColorRequest> gRequests;
ColorChooserHandler gHandler = nullptr;

BOOL AnswerFromScript(CHOOSECOLOR* request) {
  int answer = kColorChooserCancel;
  if (!gAnswers.empty()) {
    answer = gAnswers.front();
    gAnswers.pop_front();
  }
  // Recorded before rgbResult is overwritten, so the entry keeps the start colour.
  gRequests.push_back(RecordedColorRequest{request->rgbResult, answer < 0 ? kColorChooserCancel : answer});
  if (answer < 0) return 0;
  // Only the low 24 bits are kept.
  request->rgbResult = static_cast<COLORREF>(answer) & 0x00FFFFFFu;
  return 1;
}
}  // namespace

BOOL ChooseColor(CHOOSECOLOR* request) {
  if (!request) return 0;
  if (!(request->flags & CC_RGBINIT)) request->rgbResult = 0;
  return gHandler ? gHandler(request) : AnswerFromScript(request);
}

void AppendColorChooserAnswer(int answer) { gAnswers.push_back(answer); }
std::vector<RecordedColorRequest>& RecordedColorRequests() { return gRequests; }
void SetColorChooserHandler(ColorChooserHandler handler) { gHandler = handler; }

// The installed handler survives a reset.
void ResetColorChooser() {
  gAnswers.clear();
  gRequests.clear();
}

// What the stand-ins of input_placeholders.cpp were asked, for tests. They go
// with that file.
#pragma once
#include <vector>

struct InputPlaceholderCalls {
  int heldRunTimer = 0;
  int continueHeldRun = 0;
  std::vector<int> endHeldRun;       // byEscapeKey of each call
  std::vector<int> differenceSides;  // side of each difference drawing
  int differenceResult = 0;          // what the drawing answers
  struct HeightTool {
    int kind;
    float amount, width;
  };
  std::vector<HeightTool> heightTools;
};
extern InputPlaceholderCalls gInputPlaceholderCalls;

void ResetInputPlaceholders();

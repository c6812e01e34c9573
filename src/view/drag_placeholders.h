// What the drag stand-ins were asked, for tests; they go with drag_placeholders.cpp.
#pragma once
#include <vector>

struct DragPlaceholderCalls {
  struct Drag {
    int mode, x, y;
  };
  std::vector<Drag> viewDrags;
  int lightDrags = 0;
  std::vector<int> wheelNotches;
  int picks = 0;
  int outlineBoxes = 0;
};
extern DragPlaceholderCalls gDragPlaceholderCalls;

void ResetDragPlaceholders();

// The D/H/F tool-offset memories and the work-offset table.
#include "definitions/offset_memory.h"

ToolOffsetMemory gToolOffsets;
WorkOffsetTable gWorkOffsets;

void ResetOffsetMemoryGlobals() {
  gToolOffsets = ToolOffsetMemory{};
  gWorkOffsets = WorkOffsetTable{};
}

// Returns how many pointers it set; with 1, memories[1] stays untouched, so read no further.
int ToolOffsetMemoriesOfG10(int memoryType, int l, ToolOffsetValues* memories[2]) {
  ToolOffsetMemory& t = gToolOffsets;
  auto both = [&](ToolOffsetValues& h, ToolOffsetValues& d) {
    memories[0] = &h;
    memories[1] = &d;
    return 2;
  };
  auto one = [&](ToolOffsetValues& m) {
    memories[0] = &m;
    return 1;
  };
  switch (memoryType) {
    // Type A ignores L: every R word lands in both memories.
    case 1: return both(t.hLength, t.dRadius);
    case 2: return l == 10 ? both(t.hLength, t.dRadius) : both(t.hWear, t.dWear);
    // Type C, and any unknown type, picks one memory; an unlisted L such as 13 reaches D wear.
    default:
      if (l == 10) return one(t.hLength);
      if (l == 11 || l == 1) return one(t.hWear);
      if (l == 12) return one(t.dRadius);
      return one(t.dWear);
  }
}

// The controller's memories: D/H/F tool offsets and the work offsets with the
// reference points. Read from the controller definition, changed by G10 during
// a run, and written back into the file.
#pragma once
#include <array>

constexpr int TOOL_OFFSET_COUNT = 1000;  // D, H and F entries 0..999
constexpr int WORK_OFFSET_COUNT = 201;   // entry 0 EXOFS, 1..6 G54..G59 (= WK1..WK6), n WK n
constexpr int WORK_OFFSET_EXOFS = 0;
constexpr int REF_POINT_COUNT = 4;       // REF-PT1..REF-PT4

struct ToolOffsetMemory {
  std::array<float, TOOL_OFFSET_COUNT> dRadius{};
  std::array<float, TOOL_OFFSET_COUNT> dWear{};
  std::array<float, TOOL_OFFSET_COUNT> hLength{};
  std::array<float, TOOL_OFFSET_COUNT> hWear{};
  std::array<float, TOOL_OFFSET_COUNT> fValue{};
};

struct WorkOffsetTable {
  double entries[WORK_OFFSET_COUNT][3] = {};        // X, Y, Z per entry
  int refPointDefined[REF_POINT_COUNT] = {};
  float refPoints[REF_POINT_COUNT][3] = {};
};

extern ToolOffsetMemory gToolOffsets;
extern WorkOffsetTable gWorkOffsets;

// True for entry numbers that exist in the D/H/F memories (0..999).
inline bool IsToolOffsetNumber(int n) { return n >= 0 && n < TOOL_OFFSET_COUNT; }
// True for entry numbers of the work-offset table (0..200).
inline bool IsWorkOffsetNumber(int n) { return n >= 0 && n < WORK_OFFSET_COUNT; }

// The memories a G10 R word writes (one or two, the first returned first) by
// the controller's tool offset memory type (A 1, B 2, C 3) and the G10's L.
using ToolOffsetValues = std::array<float, TOOL_OFFSET_COUNT>;
int ToolOffsetMemoriesOfG10(int memoryType, int l, ToolOffsetValues* memories[2]);

// Program start: every memory 0, no reference point defined.
void ResetOffsetMemoryGlobals();

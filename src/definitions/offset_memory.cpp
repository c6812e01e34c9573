// The D/H/F tool-offset memories and the work-offset table.
#include "definitions/offset_memory.h"

ToolOffsetMemory gToolOffsets;
WorkOffsetTable gWorkOffsets;

void ResetOffsetMemoryGlobals() {
  gToolOffsets = ToolOffsetMemory{};
  gWorkOffsets = WorkOffsetTable{};
}

// The cutter radius compensation paths of the block driver (without PRE READ):
// what the driver calls when a line has just asked for G41/G42, while
// compensation runs, and when a G40 cancel is due. The compensation unit
// provides them.
#pragma once

// Snapshot of the block just interpreted as the newest plane block (the one
// before it becomes the older block).
void SavePreviousBlock();

// The line just interpreted asked for compensation (state now 1): finds the
// start-up element and hands out the start-up block.
void StartCutterCompInDriver();

// Compensation state 1 when the call began: interprets the line read and
// hands out the older block of the offset path (corners, intersections).
void FetchCompensatedBlock();

// Compensation state 2 when the call began (no line was read): hands out the
// cancel move and ends compensation.
void FinishCompensationCancel();

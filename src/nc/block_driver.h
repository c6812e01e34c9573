// The block driver: the interpreter's one entry per simulation step. Each call
// leaves exactly the next move in gNcBlock, handing out first the moves still
// pending from an earlier line (split rapid segments, tool-axis moves, cycle
// and corner points, the second leg of a reference return) and reading and
// interpreting a new line only when none is pending.
#pragma once
#include <cstdint>

// The next move is in gNcBlock; readState and errorCode of gNcReader tell
// whether the input ended or an NC error occurred. The caller skips the move
// on an error (and ends the run), while programStarted is 0 and when skip is
// 1; else it transforms it (TransformBlockPoints).
void FetchNextNcBlock();

// The reference-return phase: 0 none, 1 first leg handed out, 2 second leg.
extern int32_t gRefReturnPhase;

// Every pending list empty and no reference return under way (run start).
void ClearPendingMoves();

// 1 when line (built-in reader) begins the record: its first character is
// the EOR character, or a blank followed by it. A blank EOR begins nothing:
// otherwise any line starting with two blanks would end the program.
int LineBeginsRecord(const char* line);

// The block moves in the working plane: a line or rapid that changes a plane
// word, or an arc of non-zero length.
int IsPlaneMove();

// Not a plane move, and the tool-axis word changed.
int IsToolAxisOnlyMove();

// Appends the block's motion and tool-axis word to the axis-move list. 0, with
// NC_ERROR_TABLE_LIMIT, when the list is full.
int CollectToolAxisMove();

// The words of the original program that the optimised program carries
// through as they stand: those its moves do not re-express (M words, S, T, the
// tool length and work offsets, the plane, dwells, offset settings, the
// program number and comments). The interpreter hands each word over as it
// reads it, with the meaning it gave it; the note of the line waits, under the
// line's serial, until the writer reaches the first move of that line (moves
// of compensation and look-ahead come out after later lines were read).
#pragma once
#include <cstdint>

// True while an optimised program is being written: the interpreter then
// notes its lines.
extern bool gOptNcNotesLines;

// Around one interpreted line; the word from..to is the text the interpreter
// took for one word (its letter first), offsetNumber the line's offset number
// after it (G10's entry).
void BeginOptNcLineNote();
void NoteOptNcWord(const char* line, int32_t from, int32_t to, int32_t offsetNumber);
void EndOptNcLineNote();

// Readers of the controller-definition lines whose values need more than the
// plain scanners: words with codes, units, letters, the offset memories, text
// replacements, stop strings, wait M-codes and the radius-offset check. Each
// takes the line, and where it says so the cursor where its values begin.
#pragma once
#include <cstddef>

#include "definitions/reader_values.h"

// A word value: the first word of the list that the text at the cursor begins
// with gives its code; none leaves *field alone.
struct WordCode {
  const char* word;
  int code;
};

template <size_t N>
void ReadWordValue(const char* line, int cursor, const WordCode (&words)[N], int* field) {
  for (const WordCode& w : words) {
    if (MatchWordAt(line, cursor, w.word)) {
      *field = w.code;
      return;
    }
  }
}

void ReadControllerName(const char* line);
void ReadNameColor(const char* line);
// UNIT(SCALE) and UNIT(DEG): cursor past the keyword, the unit to set.
void ReadScaleUnit(const char* line, int cursor, int* unit);
void ReadInputUnit(const char* line, int cursor);
void ReadProduct(const char* line);
void ReadPreRead(const char* line);
void ReadInitialPlane(const char* line);
void ReadBlockSkip(const char* line);
// "G7n CLEARANCE" and "G8n CLEARANCE" lines.
bool IsCycleClearanceLine(const char* line);
void ReadCycleClearance(const char* line);
void ReadScaleEffect(const char* line);
void ReadCharLetter(const char* line, int axis);
void ReadAxisCode(const char* line, int letterAxis);
void ReadEor(const char* line);

// MEMORY lines (cursor after the keyword) and bare D/H/F lines (bare set, cursor 0).
void ReadOffsetMemoryLine(const char* line, int cursor, bool bare);

// Returns 1 when the line added a pair.
int ReadReplaceLine(const char* line, int cursor);
void ReadStopCharacterLine(const char* line, int cursor);
void ReadWaitMCodeLine(const char* line, int cursor);
void ReadCheckRadiusOffsetLine(const char* line, int cursor);

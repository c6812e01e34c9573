// The words of one NC line as the block interpreter hands them to the units
// that act on them (axis words and offsets, work offsets and coordinate
// systems, sub-program calls and dialect words). Each handler gets the line
// with the cursor on its address letter and leaves the cursor where the word's
// reader leaves it.
#pragma once
#include <cstdint>

struct NcLineWords {
  const char* line;
  int32_t length;        // bytes of the line, its final line feed included
  int32_t cursor;
  int32_t offsetNumber;  // the line's offset number: G10 P, L, cycle K, call and G30 P
  int32_t ended;         // no further word of the line is read
  int32_t g68Read;
  int32_t ospG16HRead;
  int32_t semicolonEnd;  // 1 + the index of the line's first ";" outside comments, 0 when none
  // The number text the interpreter looked at after a letter, before the
  // letter's reader takes it: kept so that the reader does not scan it again.
  // Taken by the next reader of the line, and only at that cursor.
  struct ScannedNumber {
    int32_t at;  // where the text starts; 0 when nothing is kept
    int32_t wordEnd;
    bool hasPoint, readable, startsWithNumber;
  } scanned;
};

// block_interpreter.cpp
// The F word (cursor on the F), with the lookups of the FEEDRATE setting.
void ReadFWord(NcLineWords& w);

bool IsNormalDialect();
bool IsOspDialect();
bool IsHeidenhainDialect();

// axis_words.cpp
void ReadAxisWord(NcLineWords& w, int axis);
void ReadCycleKWord(NcLineWords& w);
void ReadArcCentreWord(NcLineWords& w, int axis);
void ReadRWord(NcLineWords& w);
void ReadPWord(NcLineWords& w);
void ReadQWord(NcLineWords& w);
void ReadLWord(NcLineWords& w);
void ReadDWord(NcLineWords& w);
void ReadHWord(NcLineWords& w);
void StartCutterCompensation(int32_t side);  // G41 +1, G42 -1
void SetLengthCompensation(int32_t sign);    // G43 (and G56) +1, G44 -1
void CancelLengthCompensation();             // G49 and the H part 0 of a T word
double CurrentToolDiameter();
double CurrentArborTopHeight();
// A radius or length offset taken from the memories: beyond their float range
// (an infinite entry, or a value and wear whose sum overflows) it is refused
// with NC_ERROR_OFFSET_RANGE and counts as 0.
double CheckedToolOffset(double value);

// work_offsets.cpp
void SelectWorkOffset(NcLineWords& w);        // at G54..G59
void SelectOspWorkOffset(NcLineWords& w);     // H with G15/G16
void ApplyOspCoordinateShift();               // after a G16 line
void WriteWorkOffsetByAxis(NcLineWords& w, int axis);  // G10 L2/L20 axis word
void ApplyG52Origin();                        // after a G52 line
void ApplyG92();                              // after a G92 line
void StartRotation(NcLineWords& w);           // at G68
void FinishRotation();                        // after a G68 line

// subprogram_calls.cpp
void CallNamedSubprogram(NcLineWords& w);     // M98/M198 <name>
void CallSubprogramByNumber(NcLineWords& w);  // P of M98/M198; the cursor is after the P
int TryOspCall(NcLineWords& w);               // 1 when CALL stood at the cursor
void ReturnFromSubprogram(NcLineWords& w);
int TryDialectToolWord(NcLineWords& w);       // TOOL CALL, T="name", T=n; 1 when taken
void CallHeidenhainCycle();

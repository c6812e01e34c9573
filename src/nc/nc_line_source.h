// The line source: delivers the NC program to the interpreter one line at a
// time into gNcReader.lineText, from the main file, a sub-program file, the
// in-memory program store or a reader plug-in's path records. It counts lines
// and blocks, keeps the progress display and a linked editor in step, applies
// the controller's text replacements and character check, drops optional
// blocks, and reports the end of the input. Beside it stand the stop checks
// that decide, before a line is interpreted, whether a run must hold.
//
// NC text is bytes and passes through unchanged. A line arrives in pieces of
// at most NC_LINE_PIECE_MAX characters, each counted as a line and delivered
// ending in a single line feed (CR LF becomes LF, a missing LF is added).
#pragma once
#include <cstdint>
#include <cstdio>

// 1: a line (or plug-in record) is ready in gNcReader; 0: none (end of the
// input, end of a sub-program, or a character error with errorCode set).
int ReadNextNcLine();

// Reads one piece (at most NC_LINE_PIECE_MAX bytes, through the line feed) into
// buffer, which holds NC_LINE_CAPACITY bytes, and terminates it. Returns its
// byte length; 0 at the end of the file, where the buffer keeps what it held.
int32_t ReadNcLinePiece(std::FILE* file, char* buffer);

// A line ending in CR LF ends in one LF instead; a line without a final LF gets
// one. The buffer holds NC_LINE_CAPACITY bytes.
void NormaliseNcLineEnd(char* line);

// The REPLACE pairs of the controller, applied to line (a buffer of
// NC_LINE_CAPACITY bytes) whose length is updated. Pairs match ignoring case;
// the character after a match never starts another. At most REPLACE_PAIR_MAX
// spans are replaced in one line, and a replacement that would not leave room
// for the line feed and the terminator is not made (the text stays as it was
// from that span on).
void ApplyTextSubstitutions(int32_t& length, char* line);

// Replaces fromLength bytes at position by toText[0..toLength). The caller
// makes sure the result fits the buffer.
void ReplaceSpanInLine(char* line, int32_t position, int32_t fromLength, const char* toText,
                       int32_t toLength);

// CODE CHECK: 1 when the line holds a character outside CHECK CHAR (NC error 4)
// or a second decimal point in one word (NC error 5); errorColumn (1-based) and,
// for 4, the character are also kept in gNcReader. Comments are not checked.
int CheckNcLineCharacters(const char* line, int32_t& errorColumn);

// 1 when lineText is an optional block ("/" or "/n" after leading blanks)
// whose switch is on.
int IsOptionalBlockSkipped();

// The stop checks: 1 when the run must hold before the line is interpreted.
int IsStopBlock(const char* line);
int CheckStopAtCurrentLine();

// One call of the active reader plug-in's PATH entry into gNcPluginPath;
// result 0 means no further record. The lookup form sends the motion and the
// end to the record's lookup slots instead.
void ReadPluginPathRecord(int32_t& result);
void ReadPluginPathRecordForLookup(int32_t& result);

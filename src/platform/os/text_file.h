// Text-mode reading of files written on any system: LF and CR LF both end a line and
// a line is delivered with a single LF; every other byte passes through unchanged
// (Shift-JIS or UTF-8 text in definition files is not touched). Also the ASCII-only
// letter-case comparison the file formats use, independent of the process locale.
#pragma once
#include <cstddef>
#include <cstdio>
#include <string>

// Passes over a UTF-8 byte-order mark at the reading position (the start of
// a file); any other bytes are left to be read. Text editors on Windows write
// one in front of the first line, which must not become part of it.
void SkipByteOrderMark(std::FILE* file);

// fgets in text mode: reads at most size - 1 bytes into buffer, up to and including
// the line end (CR LF stored as LF), and terminates it. A longer line arrives in
// pieces. 1 when something was read, 0 at the end of the file (buffer then "").
// At the start of the file a byte-order mark is passed over (as by ReadTextLine).
int ReadLinePiece(std::FILE* file, char* buffer, int size);

// One whole line, its line end removed. 1 when a line was read (also a last line
// without a line end), 0 at the end of the file.
int ReadTextLine(std::FILE* file, std::string& line);

// Compares the first n bytes (or up to the end of the shorter text) with the ASCII
// letters folded to upper case; 0 when equal, like strncasecmp in the C locale.
int AsciiCompareNoCase(const char* a, const char* b, std::size_t n);
bool AsciiEqualNoCase(const std::string& a, const std::string& b);

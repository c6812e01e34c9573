// The line readers behind ReadToolTable and ReadArborFile: the items of one pot
// and the three arbor lists, which read the same in tool tables and arbor files.
#pragma once
#include "definitions/tool_table.h"

#include <string>

#include "definitions/file_helpers.h"

// The line that opens a pot: "MAGAZINE n" and the pot's first items.
constexpr const char* kMagazineKeyword = "MAGAZINE";
// The items of a pot, in the test order at each item's place (a longer keyword
// before a shorter one it begins with): shapes, lengths, arbors, the arbor
// file, shift, pen, load limits, feed tables, and NAME=, which ends the line.
constexpr const char* kToolItemKeywords[] = {
    "CUTTER",  "BALL",    "FLAT",     "BULL",    "KEGAKI", "TAPERBALL", "VERTICAL", "OVALR", "OVAL",
    "T-THROW", "RADIUS",  "LENGTH2A", "LENGTH2", "LENGTH3A", "LENGTH3", "LENGTH",   "ARBOR3", "ARBOR2",
    "ARBOR",   "ATL",     "SHIFT",    "PEN",     "LIMITS", "LIMIT",     "OPT-F",    "NAME=",
};
// The arbor lines of an arbor file and of a tool table before its first
// MAGAZINE line (there with ATL too), in their test order.
constexpr const char* kArborKeywords[] = {"ARBOR3", "ARBOR2", "ARBOR"};

// Opens a definition file for reading; a name written in another letter case
// than the file's is found too (files written on Windows name them so).
FileStream OpenDefinitionFile(const std::string& path);

// An ARBOR3, ARBOR2 or ARBOR line (tested in that order at the line's start) into
// arbor, defined: true when the line was one.
bool ReadArborLine(const char* line, ArborRecord& arbor);

// Reads an ARBOR, ARBOR2 or ARBOR3 list from the cursor into arbor (cleared
// first) and sets its kind; defined is left to the caller.
void ReadArborList(int kind, int& cursor, const char* line, ArborRecord& arbor);

// The arbor lines before the first MAGAZINE line (ATL, ARBOR3, ARBOR2, ARBOR):
// true when the line was one of them.
bool ReadDefaultArborLine(const char* line);

// The items of pot on one line, from start on.
void ReadToolItems(int pot, const char* line, int start);

// The file name of an ATL item or line: from the cursor over separators to the
// line end, trailing blanks dropped. Empty when it does not fit a path buffer.
std::string TakeArborFileName(int cursor, const char* line);

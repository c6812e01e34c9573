// The in-memory program store (RUN TYPE MEMORY): the whole NC file held in
// memory with an index of its O-number sub-programs.
//
// Every piece of a line (at most NC_LINE_PIECE_MAX characters, as the line
// source delivers them) is stored after the text replacements, without its
// line end, followed by one zero byte; a sub-program's lines follow each other
// from its start offset up to the end of the store.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/os/file_system.h"

constexpr int NC_SUBPROGRAM_MAX = 1000;  // sub-programs indexed in one file

struct NcSubprogramTable {
  std::vector<char> text;             // the stored pieces, each ending in a zero
  std::vector<int32_t> oNumbers;      // per entry its O number
  std::vector<int32_t> startOffsets;  // offset of its O line in text
  std::vector<int32_t> firstLines;    // file line number of its O line minus 1
  int32_t count = 0;                  // entries indexed
  FileTime fileTime = 0;              // last-write time of the loaded file; 0 none
  int32_t mainProgramSize = 0;        // raw bytes up to and including the first M30/M02 line
  int32_t overflowReported = 0;       // "more than 1000" has been said for this file
};

extern NcSubprogramTable gNcSubprograms;

// With RUN TYPE MEMORY and the built-in reader, (re)loads gNcFilePath into the
// store when its last-write time differs from the remembered one. A file that
// cannot be opened leaves the store as it was.
void LoadNcFileIndex();

// Frees the stored text and the index and clears the nesting records of the
// reader that point into them.
void FreeNcFileIndex();

// Index of the first entry with O number o, -1 when none.
int FindSubprogramIndex(int32_t o);

void ResetNcProgramStoreGlobals();

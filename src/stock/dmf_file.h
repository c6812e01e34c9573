// The grid stock file (.DMF): the system's own file for the stock height grid
// with its origin, pitch and bottom, and by the save level the paint byte and
// the NC block number of every node. The byte layout is in stock/dmf_format.h.
//
// Only one DMF file is open at a time, in gDmfFile: OpenDmfFile opens it for
// reading and the readers leave it open for the caller's CloseDmfFile;
// WriteDmfFile and CheckDmfMatchesStock close it themselves.
#pragma once
#include <array>
#include <cstdio>
#include <string>

#include "definitions/file_helpers.h"

// [DMFdata] SAVE_LEVEL.
enum SaveLevel : int { SAVE_LEVEL_SHAPE = 1, SAVE_LEVEL_ATTRS = 2, SAVE_LEVEL_BLOCK_NUMBERS = 3 };

// The unit int32 heights are saved with at start: the float nearest 0.001.
constexpr float DMF_INT_HEIGHT_UNIT = 0.001f;

extern FileStream gDmfFile;
// The placement of the last file read (the identity and origin 0 at start).
extern std::array<double, 12> gDmfPlacement;
extern int gDmfIntHeights;    // 1 while the file being read holds int32 heights
extern float gDmfHeightUnit;  // unit of int32 heights written; the last stock file's

// Writes the stock (current layers) through a new file that replaces path only
// once all of it is written. 1 success; 0 a write error (also heights that do
// not fit the int32 range, or no stock); -9 the system ran out of resources.
int WriteDmfFile(const std::string& path);
// count 32-bit words (written little-endian) or count bytes; 1 when all were
// written, 0 when a write wrote nothing.
int WriteWordArray(const uint32_t* data, size_t count, std::FILE* stream);
int WriteByteArray(const uint8_t* data, size_t count, std::FILE* stream);

// Opens for binary reading into gDmfFile; nullptr when it cannot be opened.
std::FILE* OpenDmfFile(const std::string& path);
void CloseDmfFile();

// The stock's header: origin (x, y, and a bottom z until the trailer gives
// the real one), nx, ny; replaces gDmfPlacement. A header that does not describe
// a grid (nx or ny below 2, more nodes than a grid holds, a pitch not above 0, a
// unit below 0 or not usable, a file shorter than the header implies) is refused:
// 0, and nothing is changed. 1 on success, the file then at offset 124.
int ReadDmfHeader(double origin[3], int* nx, int* ny);
// The same for a reference model: gDmfPlacement is the stock's and stays.
int ReadDmfModelHeader(double origin[3], int* nx, int* ny);
// The rest of the file into the grid the caller sized and allocated for the
// header's nx, ny (current layers become the main pair). 1, or 0 on a short file.
int ReadDmfBody();
// From offset 124: the pitch and the heights only, into heights[nx * ny]. The
// stock's save unit stays. 1, or 0 on a short file.
int ReadDmfHeights(int nx, int ny, double* pitch, float* heights);

// 0 the file's grid is the stock's lattice; 1 it cannot be opened or read;
// 2 origin X or Y differs by more than 0.001; 3 nx or ny differs; 4 the pitch.
int CheckDmfMatchesStock(const std::string& path);

// [DMFdata] BOTTOM FILTER: no height of the current layer below the bottom.
void ClampHeightsToStockBottom();

// The plain load of a DMF stock: header, grid, body, FinishStockDefinition.
// A refused or short file shows "Data Destroyed!" ("Data error") and a grid
// that cannot be had "Memory over! Try again!" ("Work Size"); a refused file
// leaves the previous stock as it was. 1 loaded; 0 not (also when the file
// cannot be opened: the caller has checked that it exists).
int LoadDmfStock(const std::string& path);

void ResetDmfFileGlobals();

// The one reader of triangle meshes: ASCII STL, binary STL in either byte
// order, and DME (a binary STL read without a probe). It hands out every vertex
// and every complete triangle in file order and file coordinates; the callers
// turn them for a rotary load.
//
// Nothing from the file is trusted: a binary count must fit the file's real
// length, and a vertex that is no finite number ends the reading as bad data.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

// A triangle as the rasteriser takes it: the file's normal and three vertices
// (binary values widened from float).
struct StlTriangle {
  double normal[3] = {};
  double v[3][3] = {};
};

// What a reader hands out. onVertex sees every vertex of the file (in ASCII
// also the vertices beyond the third of a loop); onTriangle every loop or record
// with three vertices.
struct StlReadCallbacks {
  std::function<void(const double p[3])> onVertex;
  std::function<void(const StlTriangle& t)> onTriangle;
};

enum StlReadResult : int {
  STL_READ_OK = 1,
  STL_READ_BAD_DATA = 0,     // a count beyond the file, a vertex that is no finite number or lacks one
  STL_READ_NOT_OPENED = -1,  // the file cannot be opened
};

// Reads the whole mesh of kind (2 ASCII, 3 binary, 4 byte-swapped binary, 101
// DME). Progress is counted (AddProgress, UpdateProgress) and messages pumped
// after every line or record while pumping is on.
int ReadStlMesh(int kind, const std::string& path, const StlReadCallbacks& callbacks);

// Up to three numbers of an ASCII line from text: each starts at the first
// digit, "-" or "." (a missing one reads as 0), each next one after the next
// blank or tab. The count of those that were there.
int ParseStlNumbers(const char* text, double out[3]);

// Reverses the byte order of n 32-bit words in place.
void SwapWords32(uint32_t* words, int n);

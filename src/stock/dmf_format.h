// The byte layout of the grid stock file (.DMF), shared by its writer and its
// readers. Every value is little-endian and packed; the file is encoded and
// decoded field by field, whatever the host's own layout.
//
//   0   char[16]   magic "VESKAL" and 10 blanks (never checked)
//   16  double[12] placement: elements 0-8 a matrix, 9-11 the origin
//   112 int32 nx, 116 int32 ny, 120 int32 always 2 (ignored)
//   124 double pitch (ignored), 132 double pitch (the one read)
//   140 double height unit: 0.0 float heights, else int32 heights times it
//   148 int32 level code: > 0 attribute bytes follow, > 1 block numbers too
//   152 int32 layout: 1 uniform (one value per layer), else full
//   156 data: heights, then attribute bytes, then int32 block numbers
//   trailer: int32 0, int32 1, bottom Z encoded like a height
#pragma once
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>

constexpr int DMF_LEVEL_SHAPE = 0;
constexpr int DMF_LEVEL_ATTRS = 1;
constexpr int DMF_LEVEL_ATTRS_AND_BLOCKS = 5;
constexpr int DMF_LAYOUT_FULL = 0;
constexpr int DMF_LAYOUT_UNIFORM = 1;
constexpr long DMF_HEADER_BYTES = 124;  // magic, placement, nx, ny, the word 2
constexpr long DMF_DATA_OFFSET = 156;
constexpr long DMF_TRAILER_BYTES = 12;
constexpr char DMF_MAGIC[17] = "VESKAL          ";

inline void PutU32(uint8_t* p, uint32_t v) {
  for (int b = 0; b < 4; ++b) p[b] = static_cast<uint8_t>(v >> (8 * b));
}
inline void PutU64(uint8_t* p, uint64_t v) {
  for (int b = 0; b < 8; ++b) p[b] = static_cast<uint8_t>(v >> (8 * b));
}
inline void PutI32(uint8_t* p, int32_t v) { PutU32(p, static_cast<uint32_t>(v)); }
inline void PutF32(uint8_t* p, float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, 4);
  PutU32(p, bits);
}
inline void PutF64(uint8_t* p, double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, 8);
  PutU64(p, bits);
}
inline uint32_t GetU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}
inline int32_t GetI32(const uint8_t* p) { return static_cast<int32_t>(GetU32(p)); }
inline float GetF32(const uint8_t* p) {
  const uint32_t bits = GetU32(p);
  float v;
  std::memcpy(&v, &bits, 4);
  return v;
}
inline double GetF64(const uint8_t* p) {
  const uint64_t bits = static_cast<uint64_t>(GetU32(p)) | static_cast<uint64_t>(GetU32(p + 4)) << 32;
  double v;
  std::memcpy(&v, &bits, 8);
  return v;
}

// Everything in front of the data, decoded.
struct DmfHeader {
  std::array<double, 12> placement{};
  int32_t nx = 0, ny = 0;
  double pitch = 0.0;  // the second copy
  double unit = 0.0;
  int32_t level = 0;
  int32_t layout = 0;
};

// Bytes each node carries after its height, by the level code.
inline int DmfExtraBytesPerNode(int level) { return (level > 0 ? 1 : 0) + (level > 1 ? 4 : 0); }

// The origin the placement gives: elements 9, 10, 11 under the identity matrix,
// else 3, 7, 11.
void DmfPlacementOrigin(const std::array<double, 12>& placement, double origin[3]);

// count bytes from gDmfFile at its position; 1 when all were there.
int ReadDmfBytes(uint8_t* out, size_t count);
// A unit a file may carry: 0 (float heights), or one that is a normal positive
// single-precision number (a tiny or negative one would scale heights beyond use).
int DmfUnitIsUsable(double unit);
// A pitch a file of nx by ny nodes from origin (x, y) may carry: a normal
// positive single-precision number whose grid, from its origin, stays within
// the float range the meshes and the view hold its points in.
int DmfGridIsUsable(double pitch, int nx, int ny, double originX, double originY);

// Reads the 156 bytes in front of the data from the start of the stream and
// checks that the header describes a grid this system can hold and that the
// stream is as long as the header implies, and that every height and the bottom
// are finite numbers. 1 with header filled, else 0. The
// stream is left at the end of the header's first 124 bytes.
int ReadCheckedDmfHeader(std::FILE* stream, DmfHeader& header);

// A height as stored: with unit 0 the float itself, else the int32 count of
// units (rounded half away from zero). 0 when it does not fit an int32.
int EncodeDmfHeight(double height, float unit, uint8_t* out);
int EncodeDmfBottom(double bottom, float unit, uint8_t* out);
inline float DecodeDmfHeight(const uint8_t* p, int intHeights, float unit) {
  return intHeights ? static_cast<float>(GetI32(p)) * unit : GetF32(p);
}

// Binary STL files built triangle by triangle, and the triangles of a binary
// STL read back, for the mesh tests.
#pragma once
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "dmf_bytes.h"

using Vertex = std::array<float, 3>;
struct Facet {
  Vertex normal;
  std::array<Vertex, 3> v;
};

// An 80-byte header, the count (claimed, or the real one) and the records;
// swapped stores every word byte-reversed.
inline std::vector<uint8_t> BinaryStl(const std::vector<Facet>& facets, bool swapped = false,
                                      int64_t claimedCount = -1, const std::string& header = "binary") {
  std::vector<uint8_t> out(80, ' ');
  std::memcpy(out.data(), header.data(), std::min<size_t>(header.size(), 80));
  auto word = [&](uint32_t w) {
    if (swapped) w = __builtin_bswap32(w);
    for (int b = 0; b < 4; ++b) out.push_back(static_cast<uint8_t>(w >> (8 * b)));
  };
  auto real = [&](float f) {
    uint32_t w;
    std::memcpy(&w, &f, 4);
    word(w);
  };
  word(static_cast<uint32_t>(claimedCount < 0 ? static_cast<int64_t>(facets.size()) : claimedCount));
  for (const Facet& f : facets) {
    for (float c : f.normal) real(c);
    for (const Vertex& p : f.v)
      for (float c : p) real(c);
    out.push_back(0);
    out.push_back(0);
  }
  return out;
}

inline std::vector<Facet> ReadBinaryFacets(const std::vector<uint8_t>& bytes, bool swapped = false) {
  std::vector<Facet> facets;
  auto word = [&](size_t at) {
    uint32_t w = static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8 |
                 static_cast<uint32_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
    return swapped ? __builtin_bswap32(w) : w;
  };
  auto real = [&](size_t at) {
    const uint32_t w = word(at);
    float f;
    std::memcpy(&f, &w, 4);
    return f;
  };
  for (size_t at = 84; at + 50 <= bytes.size(); at += 50) {
    Facet f;
    for (int k = 0; k < 3; ++k) f.normal[k] = real(at + 4 * k);
    for (int v = 0; v < 3; ++v)
      for (int k = 0; k < 3; ++k) f.v[v][k] = real(at + 12 + 12 * v + 4 * k);
    facets.push_back(f);
  }
  return facets;
}

// Two triangles covering the square [x0, x1] x [y0, y1] at height z, counter-clockwise from above.
inline std::vector<Facet> Square(float x0, float y0, float x1, float y1, float z) {
  return {{{0, 0, 1}, {{{x0, y0, z}, {x1, y0, z}, {x1, y1, z}}}}, {{0, 0, 1}, {{{x0, y0, z}, {x1, y1, z}, {x0, y1, z}}}}};
}

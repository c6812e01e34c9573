// Little-endian byte strings of grid files, built field by field for the tests.
#pragma once
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Fields are appended in call order with no padding, and each method returns the object, so a
// chain of calls spells out a file from front to back.
struct DmfBytes {
  std::vector<uint8_t> bytes;
  DmfBytes& U32(uint32_t v) {
    // Shifting puts the low byte first whatever the host's byte order: 0x01020304 is stored as 04
    // 03 02 01.
    for (int b = 0; b < 4; ++b) bytes.push_back(static_cast<uint8_t>(v >> (8 * b)));
    return *this;
  }
  DmfBytes& I32(int32_t v) { return U32(static_cast<uint32_t>(v)); }
  DmfBytes& F32(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    return U32(bits);
  }
  DmfBytes& F64(double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    U32(static_cast<uint32_t>(bits));
    return U32(static_cast<uint32_t>(bits >> 32));
  }
  DmfBytes& U8(uint8_t v) {
    bytes.push_back(v);
    return *this;
  }
  // Magic, placement (identity unless given), nx, ny, 2, pitch twice, unit,
  // level code, layout.
  DmfBytes& Header(int nx, int ny, double pitch, double unit, int level, int layout, double x0, double y0,
                   const double* matrix = nullptr, double pitchFirst = -1.0) {
    // Six letters and ten spaces give the 16 bytes copied; the literal's closing NUL stays out.
    const char magic[] = "VESKAL          ";
    bytes.insert(bytes.end(), magic, magic + 16);
    static const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    for (int k = 0; k < 9; ++k) F64((matrix ? matrix : identity)[k]);
    F64(x0).F64(y0).F64(0.0);
    I32(nx).I32(ny).I32(2);
    F64(pitchFirst < 0 ? pitch : pitchFirst).F64(pitch).F64(unit);
    // The header ends here at 16 + 12 x 8 + 3 x 4 + 3 x 8 + 2 x 4 = 156 bytes, the offset of the
    // first height.
    return I32(level).I32(layout);
  }
  // The bottom is not included: callers append it next, as F32, or as I32 when the file has a
  // height unit.
  DmfBytes& Trailer() { return I32(0).I32(1); }
};

inline std::vector<uint8_t> ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

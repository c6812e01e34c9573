/*
 * Saves the global stock grid as a DMF file and reads such files back, either as the stock or as
 * the heights of a reference model. A save runs from WriteDmfFile through WriteDmfContents into a
 * replacement file, in the order header, heights, paint, block numbers, trailer. Reading works on
 * the one stream gDmfFile and needs its order kept: OpenDmfFile, a header reader, ReadDmfBody or
 * ReadDmfHeights, CloseDmfFile. The header readers check the file's size and all its heights
 * before they hand out anything, so a damaged file is refused before the grid is touched.
 * gDmfPlacement and gDmfHeightUnit carry over from the last stock read to the next save.
 */
#include "stock/dmf_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <type_traits>
#include <vector>

#include "definitions/settings.h"
#include "definitions/tool_selection.h"
#include "definitions/tool_table.h"
#include "kernel/current_tool.h"
#include "kernel/stock_grid.h"
#include "platform/os/file_system.h"
#include "platform/os/replacement_file.h"
#include "stock/dmf_format.h"
#include "stock/dmf_test_hooks.h"
#include "stock/stock_backup.h"
#include "stock/stock_messages.h"

FileStream gDmfFile;
std::array<double, 12> gDmfPlacement = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
int gDmfIntHeights = 0;
// ReadDmfBody replaces it when a stock file holds int32 heights and leaves it alone for float
// heights; a save with valueType 1 then uses it.
float gDmfHeightUnit = DMF_INT_HEIGHT_UNIT;

namespace {

// Test hook: counts down to the write from which on every write fails, as on a
// full disk.
int gFailWriteAt = 0;
int gFailWriteErrno = 0;
// Stays set until the hook is set anew or reset, so the retries in WriteItems fail as well.
bool gWritesFailing = false;

size_t WriteRaw(const uint8_t* data, size_t size, size_t count, std::FILE* stream) {
  // With gFailWriteAt at 3 two writes go through and the third and later ones fail; at 0 the count
  // rests.
  if (gFailWriteAt > 0 && --gFailWriteAt == 0) gWritesFailing = true;
  if (gWritesFailing) {
    errno = gFailWriteErrno;
    return 0;
  }
  return std::fwrite(data, size, count, stream);
}

// Writes count items of size bytes; when one write falls short the rest goes in
// chunks no larger than what the last write managed.
int WriteItems(const uint8_t* data, size_t count, size_t size, size_t firstChunk, std::FILE* stream) {
  size_t done = WriteRaw(data, size, count, stream);
  if (done == count) return 1;
  // firstChunk serves only when the first write managed nothing. If 300 of 1000 items went out,
  // the chunk is 300 and the rest follows as 300, 300 and 100.
  size_t chunk = done > 0 ? done : firstChunk;
  for (;;) {
    while (count - done > chunk) {
      const size_t wrote = WriteRaw(data + done * size, size, chunk, stream);
      // A write of nothing ends the attempt, so each round that goes on has made progress and the
      // loop ends.
      if (wrote == 0) return 0;
      done += wrote;
      if (wrote < chunk) chunk = wrote;
    }
    const size_t wrote = WriteRaw(data + done * size, size, count - done, stream);
    if (wrote == 0) return 0;
    done += wrote;
    if (done == count) return 1;
  }
}

// Counted in words: 65536 bytes a block.
constexpr size_t kWordBlock = 16384;

// count words given by word(k), encoded little-endian a block at a time.
template <class WordOf>
int WriteWords(size_t count, WordOf word, std::FILE* stream) {
  // Sized by the data when that is less than a block; with count 0 the buffer is empty and the
  // loop does not run.
  std::vector<uint8_t> bytes(4 * std::min(count, kWordBlock));
  for (size_t start = 0; start < count; start += kWordBlock) {
    const size_t n = std::min(kWordBlock, count - start);
    for (size_t k = 0; k < n; ++k) PutU32(&bytes[4 * k], word(start + k));
    if (!WriteItems(bytes.data(), n, 4, 100, stream)) return 0;
  }
  return 1;
}

// count 32-bit values of a grid layer. The file holds them little-endian, as
// this machine does: each block goes out straight from the layer, without a
// copy. A height layer (finiteOnly) is checked block by block before it is
// written, so the save reads the grid once; a value that is no finite number
// fails the write with ERANGE.
template <class T>
int WriteLayerWords(const T* values, size_t count, bool finiteOnly, std::FILE* stream) {
  static_assert(sizeof(T) == 4);
  for (size_t start = 0; start < count; start += kWordBlock) {
    const size_t n = std::min(kWordBlock, count - start);
    const T* block = values + start;
    if constexpr (std::is_floating_point_v<T>) {
      // Integer layers are compiled without this test. Blocks before a bad one are already in the
      // stream, which is why the caller must not commit after a 0.
      if (finiteOnly && !std::all_of(block, block + n, [](T v) { return std::isfinite(v); })) {
        errno = ERANGE;
        return 0;
      }
    }
    if constexpr (std::endian::native == std::endian::little) {
      if (!WriteItems(reinterpret_cast<const uint8_t*>(block), n, 4, 100, stream)) return 0;
    } else {
      // memcpy takes the bit pattern of a float or an integer alike, without reading it through a
      // pointer of the wrong type.
      auto bits = [block](size_t k) {
        uint32_t b;
        std::memcpy(&b, block + k, 4);
        return b;
      };
      if (!WriteWords(n, bits, stream)) return 0;
    }
  }
  return 1;
}

// Compares the first nine elements exactly; 9 to 11 may hold any origin.
bool PlacementIsIdentity(const std::array<double, 12>& p) {
  static constexpr double kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  for (int k = 0; k < 9; ++k)
    if (p[k] != kIdentity[k]) return false;
  return true;
}

// A grid without block numbers is saved at the attribute level even when more is asked for, so
// WriteDmfContents reads cutLineNumbers only where they exist.
int LevelCodeToWrite() {
  const int saveLevel = gDmfDataSettings.saveLevel;
  if (saveLevel <= SAVE_LEVEL_SHAPE) return DMF_LEVEL_SHAPE;
  if (saveLevel == SAVE_LEVEL_ATTRS || !StockGridHasCutLineNumbers()) return DMF_LEVEL_ATTRS;
  return DMF_LEVEL_ATTRS_AND_BLOCKS;
}

// Everything after the file is open: header, data, trailer. 1, or 0 with errno
// telling why.
int WriteDmfContents(std::FILE* f) {
  const StockGrid& g = gStockGrid;
  const size_t n = static_cast<size_t>(g.nodeCount);
  const bool intHeights = gDmfDataSettings.valueType == 1;
  // A unit of 0 in the header is what tells the readers that the heights are floats.
  const float unit = intHeights ? gDmfHeightUnit : 0.0f;
  const int level = LevelCodeToWrite();
  // An uncut block has the same values at every node, so one node stands for all.
  const int layout = g.state == STOCK_STATE_BLOCK ? DMF_LAYOUT_UNIFORM : DMF_LAYOUT_FULL;
  // Every reader refuses a file with a height or bottom that is no finite
  // number: such a grid is not saved (the old file stays) rather than saved
  // as a file that cannot be read back. The heights are checked as they are
  // written (WriteLayerWords); the file is then not committed.
  if (!std::isfinite(g.heights[0]) || !std::isfinite(g.baseZ)) {
    errno = ERANGE;
    return 0;
  }

  // The origin goes where the reader takes it from: elements 9 and 10, and under
  // a placement that is not the identity elements 3 and 7 as well.
  const bool identity = PlacementIsIdentity(gDmfPlacement);
  // The identity test has to come before these lines, because elements 3 and 7, which may take the
  // origin, are among those it compares.
  gDmfPlacement[9] = g.originX;
  gDmfPlacement[10] = g.originY;
  // The real bottom goes into the trailer.
  gDmfPlacement[11] = 0.0;
  if (!identity) {
    gDmfPlacement[3] = g.originX;
    gDmfPlacement[7] = g.originY;
  }

  uint8_t header[DMF_DATA_OFFSET];
  std::memcpy(header, DMF_MAGIC, 16);
  // Element k starts at byte 16 + 8 * k, so the twelve end at byte 112, where nx follows.
  for (int k = 0; k < 12; ++k) PutF64(header + 16 + 8 * k, gDmfPlacement[k]);
  PutI32(header + 112, g.nx);
  PutI32(header + 116, g.ny);
  PutI32(header + 120, 2);
  // The pitch is stored twice; the readers take the second, at byte 132.
  PutF64(header + 124, g.pitch);
  PutF64(header + 132, g.pitch);
  PutF64(header + 140, static_cast<double>(unit));
  PutI32(header + 148, level);
  PutI32(header + 152, layout);
  if (!WriteByteArray(header, sizeof header, f)) return 0;

  if (layout == DMF_LAYOUT_UNIFORM) {
    // Room for the largest node: four bytes of height, one of paint and four of block number.
    uint8_t value[9];
    size_t bytes = 4;
    if (!EncodeDmfHeight(g.heights[0], unit, value)) {
      errno = ERANGE;
      return 0;
    }
    if (level > 0) value[bytes++] = g.paint[0];
    if (level > 1) {
      PutI32(value + bytes, g.cutLineNumbers[0]);
      bytes += 4;
    }
    if (!WriteByteArray(value, bytes, f)) return 0;
  } else {
    if (!intHeights) {
      if (!WriteLayerWords(g.heights, n, true, f)) return 0;
    } else {
      std::vector<uint32_t> row(static_cast<size_t>(g.nx));
      for (int j = 0; j < g.ny; ++j) {
        const float* src = g.heights + static_cast<size_t>(j) * g.nx;
        for (int i = 0; i < g.nx; ++i) {
          uint8_t word[4];
          // A height that does not fit the int32 count ends the save; the rows already written go
          // with the uncommitted file.
          if (!EncodeDmfHeight(src[i], unit, word)) {
            errno = ERANGE;
            return 0;
          }
          // Back from bytes to a word, since WriteWordArray encodes it again.
          row[i] = GetU32(word);
        }
        if (!WriteWordArray(row.data(), row.size(), f)) return 0;
      }
    }
    // Whole layers follow one another, not node after node; ReadDmfBody relies on this order.
    if (level > 0 && !WriteByteArray(g.paint, n, f)) return 0;
    if (level > 1 && !WriteLayerWords(g.cutLineNumbers, n, false, f)) return 0;
  }

  uint8_t trailer[DMF_TRAILER_BYTES];
  PutI32(trailer, 0);
  PutI32(trailer + 4, 1);
  // In the same unit as the heights, as the readers decode both alike.
  if (!EncodeDmfBottom(g.baseZ, unit, trailer + 8)) {
    errno = ERANGE;
    return 0;
  }
  return WriteByteArray(trailer, sizeof trailer, f);
}

// ENOMEM and ENOBUFS give -9; any other cause, such as a full disk, gives 0.
int WriteFailureCode(int error) { return (error == ENOMEM || error == ENOBUFS) ? -9 : 0; }


bool SkipBytes(uint64_t count) {
  if (!gDmfFile) return false;
  // fseek takes a long, which a larger count would not fit.
  if (count > static_cast<uint64_t>(LONG_MAX)) return false;
  // Seeking past the end does not fail by itself; a file that is too short shows at the trailer
  // read that follows.
  return std::fseek(gDmfFile.get(), static_cast<long>(count), SEEK_CUR) == 0;
}


// Heights of rows [0, ny) of nx values into out, decoded with the unit.
bool ReadHeightRows(int nx, int ny, int intHeights, float unit, float* out, double* top) {
  std::vector<uint8_t> row(4 * static_cast<size_t>(nx));
  for (int j = 0; j < ny; ++j) {
    if (!ReadDmfBytes(row.data(), row.size())) return false;
    float* dst = out + static_cast<size_t>(j) * nx;
    for (int i = 0; i < nx; ++i) {
      dst[i] = DecodeDmfHeight(&row[4 * static_cast<size_t>(i)], intHeights, unit);
      // Only raises *top, so the caller has to start it low enough.
      if (top) *top = std::max(*top, static_cast<double>(dst[i]));
    }
  }
  return true;
}

bool ReadBlockNumbers(int32_t* out, size_t count) {
  std::vector<uint8_t> bytes(4 * std::min(count, kWordBlock));
  for (size_t start = 0; start < count; start += kWordBlock) {
    const size_t n = std::min(kWordBlock, count - start);
    if (!ReadDmfBytes(bytes.data(), 4 * n)) return false;
    for (size_t k = 0; k < n; ++k) out[start + k] = GetI32(&bytes[4 * k]);
  }
  return true;
}

// Every height of the file and its bottom decode to finite values: a stock with
// an infinite or undefined height is a damaged file, never a stock to run.
bool HeightsAreFinite(std::FILE* stream, const DmfHeader& h, uint64_t heights, uint64_t trailerAt) {
  const int intHeights = h.unit != 0.0;
  const float unit = static_cast<float>(h.unit);
  if (std::fseek(stream, DMF_DATA_OFFSET, SEEK_SET) != 0) return false;
  std::vector<uint8_t> bytes(4 * std::min<uint64_t>(heights, kWordBlock));
  for (uint64_t start = 0; start < heights; start += kWordBlock) {
    // The last block may be shorter: 20000 heights are read as 16384 and 3616.
    const size_t n = static_cast<size_t>(std::min<uint64_t>(kWordBlock, heights - start));
    if (std::fread(bytes.data(), 4, n, stream) != n) return false;
    for (size_t k = 0; k < n; ++k)
      if (!std::isfinite(DecodeDmfHeight(&bytes[4 * k], intHeights, unit))) return false;
  }
  uint8_t trailer[DMF_TRAILER_BYTES];
  // The paint and block numbers between the heights and the trailer are passed over, as any value
  // is allowed there.
  if (trailerAt > static_cast<uint64_t>(LONG_MAX) || std::fseek(stream, static_cast<long>(trailerAt), SEEK_SET) != 0 ||
      std::fread(trailer, 1, sizeof trailer, stream) != sizeof trailer)
    return false;
  return std::isfinite(DecodeDmfHeight(trailer + 8, intHeights, unit));
}

int ReadHeaderInto(double origin[3], int* nx, int* ny, bool replacePlacement) {
  if (!gDmfFile) return 0;
  DmfHeader header;
  if (!ReadCheckedDmfHeader(gDmfFile.get(), header)) return 0;
  // A reference model must not replace the placement the next save of the stock will use; its
  // origin still comes from its own header.
  if (replacePlacement) gDmfPlacement = header.placement;
  DmfPlacementOrigin(header.placement, origin);
  *nx = header.nx;
  *ny = header.ny;
  return 1;
}

}  // namespace


// All or nothing: a partial read counts as failure, and so does a call with no file open.
int ReadDmfBytes(uint8_t* out, size_t count) {
  return gDmfFile && std::fread(out, 1, count, gDmfFile.get()) == count ? 1 : 0;
}

int DmfUnitIsUsable(double unit) {
  if (unit == 0.0) return 1;
  if (!std::isfinite(unit) || unit < 0.0) return 0;
  // Tested as a float, since the heights are decoded with a float unit. A double such as 1e-50 is
  // above 0 but becomes 0 as a float and is refused.
  return std::isnormal(static_cast<float>(unit)) ? 1 : 0;
}

int DmfGridIsUsable(double pitch, int nx, int ny, double originX, double originY) {
  if (!std::isfinite(pitch) || !(pitch >= FLT_MIN)) return 0;
  // The longer side stands for both axes: 101 by 51 nodes at pitch 0.5 give an extent of 50. A NaN
  // origin fails the comparison below and is refused as well.
  const double extent = (std::max(nx, ny) - 1.0) * pitch;
  return std::fabs(originX) + extent <= FLT_MAX && std::fabs(originY) + extent <= FLT_MAX ? 1 : 0;
}

// Has to mirror where WriteDmfContents puts the origin, or a saved stock would come back
// displaced.
void DmfPlacementOrigin(const std::array<double, 12>& placement, double origin[3]) {
  const bool identity = PlacementIsIdentity(placement);
  origin[0] = identity ? placement[9] : placement[3];
  origin[1] = identity ? placement[10] : placement[7];
  origin[2] = placement[11];
}

int ReadCheckedDmfHeader(std::FILE* stream, DmfHeader& h) {
  uint8_t bytes[DMF_DATA_OFFSET];
  // Rewinds first, so the stream may stand anywhere. h is filled before the checks and may be used
  // only when the result is 1.
  if (std::fseek(stream, 0, SEEK_SET) != 0 || std::fread(bytes, 1, sizeof bytes, stream) != sizeof bytes) return 0;
  for (int k = 0; k < 12; ++k) h.placement[k] = GetF64(bytes + 16 + 8 * k);
  h.nx = GetI32(bytes + 112);
  h.ny = GetI32(bytes + 116);
  h.pitch = GetF64(bytes + 132);
  h.unit = GetF64(bytes + 140);
  h.level = GetI32(bytes + 148);
  h.layout = GetI32(bytes + 152);
  if (h.nx < 2 || h.ny < 2) return 0;
  // Multiplied in 64 bits: 50000 by 50000 nodes would overflow an int. The limit below also lets
  // LoadDmfStock form nx * ny as an int.
  const uint64_t nodes = static_cast<uint64_t>(h.nx) * static_cast<uint64_t>(h.ny);
  if (nodes > static_cast<uint64_t>(INT_MAX)) return 0;
  double origin[3];
  DmfPlacementOrigin(h.placement, origin);
  if (!DmfGridIsUsable(h.pitch, h.nx, h.ny, origin[0], origin[1])) return 0;
  if (!DmfUnitIsUsable(h.unit)) return 0;
  const uint64_t perNode = 4 + static_cast<uint64_t>(DmfExtraBytesPerNode(h.level));
  // At nine bytes a node, a full grid of 100 by 100 needs 90000 data bytes, a uniform one 9.
  const uint64_t dataBytes = h.layout == DMF_LAYOUT_UNIFORM ? perNode : nodes * perNode;
  const uint64_t needed = DMF_DATA_OFFSET + dataBytes + DMF_TRAILER_BYTES;
  struct stat info;
  // Only a file that is too short is refused; extra bytes at the end are accepted. The test comes
  // before the heights are read, which costs far more.
  if (fstat(fileno(stream), &info) != 0 || static_cast<uint64_t>(info.st_size) < needed) return 0;
  if (!HeightsAreFinite(stream, h, h.layout == DMF_LAYOUT_UNIFORM ? 1 : nodes, DMF_DATA_OFFSET + dataBytes))
    return 0;
  // Leaves the stream at the pitch fields, where the body readers begin.
  return std::fseek(stream, DMF_HEADER_BYTES, SEEK_SET) == 0 ? 1 : 0;
}

int EncodeDmfHeight(double height, float unit, uint8_t* out) {
  if (unit == 0.0f) {
    PutF32(out, static_cast<float>(height));
    return 1;
  }
  const double inverse = 1.0 / static_cast<double>(unit);
  // Rounds to the nearest count, halves away from zero. At unit 0.001 a height of 1.2346 becomes
  // 1234.6 + 0.5, cut to 1235, and -1.2346 becomes -1235.
  const double count = std::trunc(height > 0.0 ? height * inverse + 0.5 : height * inverse - 0.5);
  // Written as a negation so that NaN fails too. The range has to be tested before the cast, which
  // is undefined for a value outside int32.
  if (!(count >= INT32_MIN && count <= INT32_MAX)) return 0;
  PutI32(out, static_cast<int32_t>(count));
  return 1;
}

int EncodeDmfBottom(double bottom, float unit, uint8_t* out) {
  if (unit == 0.0f) {
    PutF32(out, static_cast<float>(bottom));
    return 1;
  }
  const double u = static_cast<double>(unit);
  // Divides where EncodeDmfHeight multiplies by the inverse. The two can differ in the last bit,
  // and so round a value close to a half differently.
  const double count = std::trunc(bottom > 0.0 ? bottom / u + 0.5 : bottom / u - 0.5);
  if (!(count >= INT32_MIN && count <= INT32_MAX)) return 0;
  PutI32(out, static_cast<int32_t>(count));
  return 1;
}

int WriteWordArray(const uint32_t* data, size_t count, std::FILE* stream) {
  return WriteWords(count, [data](size_t k) { return data[k]; }, stream);
}

int WriteByteArray(const uint8_t* data, size_t count, std::FILE* stream) {
  return WriteItems(data, count, 1, 400, stream);
}

int WriteDmfFile(const std::string& path) {
  const StockGrid& g = gStockGrid;
  // A file still open for reading may be the very one about to be replaced.
  gDmfFile.reset();
  if (g.state == STOCK_STATE_NONE || g.heights == nullptr || g.paint == nullptr || g.nodeCount <= 0) return 0;
  // The unit divides the heights, and a stored 0 would mark them as floats.
  if (gDmfDataSettings.valueType == 1 && !std::isnormal(gDmfHeightUnit)) return 0;

  ReplacementFile file;
  if (!file.Open(path)) return WriteFailureCode(errno);
  int ok = WriteDmfContents(file.Stream());
  // Taken at once, before the clean-up calls can change errno.
  int error = ok ? 0 : errno;
  if (ok && !file.Commit()) {
    ok = 0;
    error = errno;
  }
  file.Discard();
  errno = error;  // the caller names the cause
  return ok ? 1 : WriteFailureCode(error);
}

std::FILE* OpenDmfFile(const std::string& path) {
  gDmfFile = OpenFileStream(path, "rb");
  return gDmfFile.get();
}

void CloseDmfFile() { gDmfFile.reset(); }

int ReadDmfHeader(double origin[3], int* nx, int* ny) { return ReadHeaderInto(origin, nx, ny, true); }

int ReadDmfModelHeader(double origin[3], int* nx, int* ny) { return ReadHeaderInto(origin, nx, ny, false); }

// Before the call nx, ny, nodeCount and the origin must be set and the main layers allocated. A 0
// may leave the grid partly overwritten, so the caller has to drop it.
int ReadDmfBody() {
  StockGrid& g = gStockGrid;
  if (!gDmfFile || g.heightsMain == nullptr || g.paintMain == nullptr || g.nodeCount <= 0) return 0;
  if (std::fseek(gDmfFile.get(), DMF_HEADER_BYTES, SEEK_SET) != 0) return 0;
  // The readers below fill the main pair, so the current layers must point there for the stock to
  // show what was read.
  g.heights = g.heightsMain;
  g.paint = g.paintMain;
  uint8_t fields[DMF_DATA_OFFSET - DMF_HEADER_BYTES];
  if (!ReadDmfBytes(fields, sizeof fields)) return 0;
  const double pitch = GetF64(fields + 8);
  const double unit = GetF64(fields + 16);
  const int level = GetI32(fields + 24);
  const int layout = GetI32(fields + 28);
  // Tested again, because the body is read from the file anew and not taken from the checked
  // header.
  if (!std::isfinite(pitch) || !(pitch > 0.0) || !DmfUnitIsUsable(unit)) return 0;

  g.pitch = pitch;
  if (g.coords != nullptr)
    for (int k = 0; k < std::max(g.nx, g.ny); ++k) g.coords[k] = k * pitch;
  g.cellArea = pitch * pitch;
  SelectTool(gCurrentToolNo, 0, pitch);
  if (unit == 0.0) {
    gDmfIntHeights = 0;
  } else {
    gDmfHeightUnit = static_cast<float>(unit);
    gDmfIntHeights = 1;
  }
  const float readUnit = gDmfIntHeights ? gDmfHeightUnit : 0.0f;
  const bool uniform = layout == DMF_LAYOUT_UNIFORM;
  // Only a uniform file without share mode counts as an uncut block; WriteDmfContents would save
  // that as a single node again.
  g.state = (gGridLayerSwitches.shareMode || !uniform) ? STOCK_STATE_CUT : STOCK_STATE_BLOCK;
  g.maxX = g.originX + (g.nx - 1) * pitch;
  // The last node, not one pitch beyond it: origin -10 with 101 nodes at pitch 0.5 ends at 40.
  g.maxY = g.originY + (g.ny - 1) * pitch;
  // A low start that ReadHeightRows raises to the highest height; the uniform branch sets topZ
  // outright.
  g.topZ = -99999.0;

  const size_t n = static_cast<size_t>(g.nodeCount);
  if (!uniform) {
    if (!ReadHeightRows(g.nx, g.ny, gDmfIntHeights, readUnit, g.heightsMain, &g.topZ)) return 0;
    if (level > 0) {
      if (!ReadDmfBytes(g.paintMain, n)) return 0;
    } else {
      // The file has no paint at this level, so the layer is cleared rather than left with old
      // contents.
      std::memset(g.paintMain, 0, n);
    }
    // Three cases: the numbers are read, cleared when the file has none, or skipped when the grid
    // has no layer for them. Without the skip the trailer would be read from the wrong place.
    if (g.cutLineNumbers != nullptr) {
      if (level > 1) {
        if (!ReadBlockNumbers(g.cutLineNumbers, n)) return 0;
      } else {
        std::memset(g.cutLineNumbers, 0, n * sizeof(int32_t));
      }
    } else if (level > 1 && !SkipBytes(4 * static_cast<uint64_t>(n))) {
      return 0;
    }
  } else {
    uint8_t value[9] = {};
    const size_t bytes = 4 + static_cast<size_t>(DmfExtraBytesPerNode(level));
    if (!ReadDmfBytes(value, bytes)) return 0;
    const float height = DecodeDmfHeight(value, gDmfIntHeights, readUnit);
    std::fill(g.heightsMain, g.heightsMain + n, height);
    // value[4] is the paint byte after the four height bytes; the block number starts at value +
    // 5.
    std::memset(g.paintMain, level > 0 ? value[4] : 0, n);
    if (g.cutLineNumbers != nullptr) std::fill(g.cutLineNumbers, g.cutLineNumbers + n, level > 1 ? GetI32(value + 5) : 0);
    g.topZ = height;
  }

  uint8_t trailer[DMF_TRAILER_BYTES];
  if (!ReadDmfBytes(trailer, sizeof trailer)) return 0;
  // This bottom replaces the provisional z that LoadDmfStock took from the header.
  const double bottom = DecodeDmfHeight(trailer + 8, gDmfIntHeights, readUnit);
  double* box = WorkBox();
  g.baseZ = g.bottomZ = box[2] = bottom;
  box[3] = g.maxX;
  box[4] = g.maxY;
  box[5] = g.topZ;
  return 1;
}

int ReadDmfHeights(int nx, int ny, double* pitch, float* heights) {
  if (!gDmfFile || nx < 1 || ny < 1 || heights == nullptr) return 0;
  if (std::fseek(gDmfFile.get(), DMF_HEADER_BYTES, SEEK_SET) != 0) return 0;
  uint8_t fields[DMF_DATA_OFFSET - DMF_HEADER_BYTES];
  if (!ReadDmfBytes(fields, sizeof fields)) return 0;
  const double unit = GetF64(fields + 16);
  if (!DmfUnitIsUsable(unit)) return 0;
  *pitch = GetF64(fields + 8);
  // Set for this file, while gDmfHeightUnit is left alone so that reading a model does not change
  // how the stock is saved.
  gDmfIntHeights = unit != 0.0;
  const float readUnit = static_cast<float>(unit);
  // The file's own nx and ny are not looked at here; the caller must pass sizes that match it and
  // a buffer for nx * ny heights.
  const size_t n = static_cast<size_t>(nx) * static_cast<size_t>(ny);
  if (GetI32(fields + 28) == DMF_LAYOUT_UNIFORM) {
    uint8_t value[4];
    if (!ReadDmfBytes(value, 4)) return 0;
    std::fill(heights, heights + n, DecodeDmfHeight(value, gDmfIntHeights, readUnit));
    return 1;
  }
  // Stops after the heights; paint, block numbers and trailer stay unread.
  return ReadHeightRows(nx, ny, gDmfIntHeights, readUnit, heights, nullptr) ? 1 : 0;
}

int CheckDmfMatchesStock(const std::string& path) {
  const StockGrid& g = gStockGrid;
  if (!OpenDmfFile(path)) return 1;
  uint8_t bytes[DMF_DATA_OFFSET];
  if (!ReadDmfBytes(bytes, sizeof bytes)) {
    CloseDmfFile();
    return 1;
  }
  std::array<double, 12> placement;
  for (int k = 0; k < 12; ++k) placement[k] = GetF64(bytes + 16 + 8 * k);
  double origin[3];
  DmfPlacementOrigin(placement, origin);
  int code = 0;
  // The origin may be off by up to 0.001, so 10.0005 matches 10, while the pitch has to be equal
  // exactly. The first mismatch decides the code.
  if (std::fabs(g.originX - origin[0]) > 0.001 || std::fabs(g.originY - origin[1]) > 0.001)
    code = 2;
  else if (GetI32(bytes + 112) != g.nx || GetI32(bytes + 116) != g.ny)
    code = 3;
  else if (GetF64(bytes + 132) != g.pitch)
    code = 4;
  CloseDmfFile();
  return code;
}

void ClampHeightsToStockBottom() {
  StockGrid& g = gStockGrid;
  if (g.heights == nullptr) return;
  // Converted once to the heights' own type, so a clamped height equals the bottom as a float.
  const float bottom = static_cast<float>(g.bottomZ);
  for (int k = 0; k < g.nodeCount; ++k) g.heights[k] = std::max(g.heights[k], bottom);
}

int LoadDmfStock(const std::string& path) {
  if (!OpenDmfFile(path)) return 0;
  double origin[3];
  int nx = 0, ny = 0;
  // Nothing of the grid has been changed up to here, which is what keeps the previous stock when
  // the file is refused.
  if (!ReadDmfHeader(origin, &nx, &ny)) {
    CloseDmfFile();
    ReportDmfDataError();
    return 0;
  }
  // From here on the previous stock is being overwritten. ReadDmfBody takes the sizes and the
  // origin from these fields, so they are set before it runs.
  StockGrid& g = gStockGrid;
  g.originX = origin[0];
  g.originY = origin[1];
  g.bottomZ = origin[2];
  g.nx = nx;
  g.ny = ny;
  g.nodeCount = nx * ny;
  g.maxI = nx - 1;
  g.maxJ = ny - 1;
  double* box = WorkBox();
  box[0] = origin[0];
  box[1] = origin[1];
  box[2] = origin[2];
  if (!AllocStockGrid(0)) {
    CloseDmfFile();
    ReportStockMemoryShortage();
    return 0;
  }
  if (!ReadDmfBody()) {
    // The file changed under the reader: what was read is no stock.
    CloseDmfFile();
    // The half-filled grid is given up, so no later step can take it for a stock.
    FreeStockGrid();
    ReportDmfDataError();
    return 0;
  }
  CloseDmfFile();
  FinishStockDefinition();
  return 1;
}

// n counts the writes from this call on; 0 switches the hook off, also after it has begun to fail
// writes.
void SetDmfWriteFailureAt(int n, int error) {
  gWritesFailing = false;
  gFailWriteAt = n;
  gFailWriteErrno = error;
}

void ResetDmfFileGlobals() {
  gDmfFile.reset();
  gDmfPlacement = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  gDmfIntHeights = 0;
  gDmfHeightUnit = DMF_INT_HEIGHT_UNIT;
  gFailWriteAt = 0;
  gFailWriteErrno = 0;
  gWritesFailing = false;
}

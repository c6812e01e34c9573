/*
 * Reads a mesh file from start to end and passes its vertices and triangles to the caller's
 * callbacks as they come. The kind decides between a keyword scan of text lines and fixed binary
 * records, and both report progress through the same step. Callbacks run before the rest of the
 * file has been checked, so a caller must drop what it collected when the result is not
 * STL_READ_OK.
 */
#include "stock/stl_reader.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>
#include <strings.h>
#include <vector>

#include "definitions/file_helpers.h"
#include "kernel/program_flags.h"
#include "platform/os/c_locale_numbers.h"
#include "stock/dmf_format.h"
#include "stock/stock_file_kinds.h"
#include "view/paint_cycle.h"
#include "view/progress.h"

namespace {

// The bytes are those of the line, header or record just handled, so the steps add up towards the
// file's length.
void AfterStep(int bytes) {
  AddProgress(bytes);
  UpdateProgress();
  if (gMessagePumpOn) PumpMessages();
}

bool IsLineEnd(char c) { return c == '\0' || c == '\n' || c == '\r'; }
// The cast matters: isdigit is undefined for a negative char. A leading "+" is skipped and the
// number read from its digit.
bool StartsNumber(char c) { return std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '.'; }

bool StartsWithWord(const char* text, const char* word) { return strncasecmp(text, word, std::strlen(word)) == 0; }

bool AllFinite(const double* p, int n) {
  for (int k = 0; k < n; ++k)
    if (!std::isfinite(p[k])) return false;
  return true;
}

// Vertex values become 32-bit float heights of the grid: one beyond the float
// range would be an infinite height there.
bool AllFitFloats(const double* p, int n) {
  // Written as a negated comparison so that a value that is not a number fails as well.
  for (int k = 0; k < n; ++k)
    if (!(std::fabs(p[k]) <= static_cast<double>(std::numeric_limits<float>::max()))) return false;
  return true;
}

int ReadAscii(std::FILE* f, const StlReadCallbacks& cb) {
  char line[256];
  StlTriangle t;
  int vertices = 0;
  while (std::fgets(line, sizeof line, f) != nullptr) {
    const int length = static_cast<int>(std::strlen(line));
    // Stops at the first letter that can begin a keyword. The "s" makes a "solid" line stop at its
    // own word, so a "facet" in the part's name is not taken for a keyword.
    const char* p = line;
    while (*p != '\0' && std::strchr("efsovEFSOV", *p) == nullptr) ++p;
    bool stop = false;
    if (*p == '\0') {
      // nothing to read on this line
    } else if (StartsWithWord(p, "facet")) {
      // Skips the word and its blank, but not past the terminator of a bare "facet". The scan for
      // a digit then passes over "normal".
      ParseStlNumbers(p + std::min<size_t>(6, std::strlen(p)), t.normal);
      // A normal that is no number is worked out from the vertices instead.
      if (!AllFinite(t.normal, 3)) t.normal[0] = t.normal[1] = t.normal[2] = 0.0;
    } else if (StartsWithWord(p, "outer")) {
      // Drops vertices left over from a loop that had no end line.
      vertices = 0;
    } else if (StartsWithWord(p, "vertex")) {
      // A vertex without its three numbers is as damaged as one beyond the
      // floats: its missing values would silently put it at 0.
      double v[3];
      if (ParseStlNumbers(p + std::min<size_t>(6, std::strlen(p)), v) < 3 || !AllFitFloats(v, 3))
        return STL_READ_BAD_DATA;
      if (cb.onVertex) cb.onVertex(v);
      if (vertices < 3) std::memcpy(t.v[vertices], v, sizeof v);
      ++vertices;
    } else if (StartsWithWord(p, "endloop") || StartsWithWord(p, "end loop")) {
      // A loop of fewer than three vertices defines no triangle.
      if (vertices >= 3 && cb.onTriangle) cb.onTriangle(t);
      vertices = 0;
    } else if (StartsWithWord(p, "endsolid") || StartsWithWord(p, "end solid")) {
      // Leaves the loop after AfterStep, so this line still counts as progress.
      stop = true;
    }
    AfterStep(length);
    if (stop) break;
  }
  return STL_READ_OK;
}

int ReadBinary(std::FILE* f, int kind, const StlReadCallbacks& cb) {
  struct stat info;
  if (fstat(fileno(f), &info) != 0) return STL_READ_BAD_DATA;
  const uint64_t size = static_cast<uint64_t>(info.st_size);
  uint8_t head[84];
  if (size < sizeof head || std::fread(head, 1, sizeof head, f) != sizeof head) return STL_READ_BAD_DATA;
  const bool swapped = kind == STOCK_FILE_STL_BINARY_SWAPPED;
  uint32_t count = GetU32(head + 80);
  if (swapped) SwapWords32(&count, 1);
  // The count is only a claim: the records must be in the file.
  if (count > (size - sizeof head) / 50) return STL_READ_BAD_DATA;
  AfterStep(84);
  constexpr uint32_t kChunk = 1024;
  std::vector<uint8_t> records(50 * static_cast<size_t>(kChunk));
  for (uint32_t done = 0; done < count;) {
    // Memory stays at one chunk whatever the count: 2500 records are read as 1024, 1024 and 452.
    const uint32_t n = std::min(kChunk, count - done);
    if (std::fread(records.data(), 50, n, f) != n) return STL_READ_BAD_DATA;
    for (uint32_t r = 0; r < n; ++r) {
      uint32_t words[12];
      // Of each 50 bytes the 12 words take 48; the two attribute bytes at the end are skipped.
      for (int k = 0; k < 12; ++k) words[k] = GetU32(&records[50 * static_cast<size_t>(r) + 4 * k]);
      if (swapped) SwapWords32(words, 12);
      StlTriangle t;
      // Words 0 to 2 are the normal, the rest the vertices: word 7 goes to v[1][1].
      for (int k = 0; k < 12; ++k) {
        float value;
        std::memcpy(&value, &words[k], 4);
        (k < 3 ? t.normal[k] : t.v[(k - 3) / 3][(k - 3) % 3]) = value;
      }
      if (!AllFitFloats(&t.v[0][0], 9)) return STL_READ_BAD_DATA;
      // A zero normal makes the rasteriser work it out from the vertices.
      if (!AllFinite(t.normal, 3)) t.normal[0] = t.normal[1] = t.normal[2] = 0.0;
      if (cb.onVertex)
        for (const double* p : t.v) cb.onVertex(p);
      if (cb.onTriangle) cb.onTriangle(t);
      AfterStep(50);
    }
    done += n;
  }
  return STL_READ_OK;
}

}  // namespace

void SwapWords32(uint32_t* words, int n) {
  for (int k = 0; k < n; ++k) words[k] = __builtin_bswap32(words[k]);
}

int ParseStlNumbers(const char* text, double out[3]) {
  const char* q = text;
  int found = 0;
  for (int k = 0; k < 3; ++k) {
    if (k > 0)
      while (!IsLineEnd(*q) && *q != ' ' && *q != '\t') ++q;
    while (!IsLineEnd(*q) && !StartsNumber(*q)) ++q;
    const char* end = q;
    // end starts at q, so a missing number is not counted: "1 2" gives 1, 2, 0 and returns 2,
    // which ReadAscii refuses for a vertex.
    out[k] = IsLineEnd(*q) ? 0.0 : CStrToDouble(q, &end);
    if (end != q) ++found;  // a lone "-" or "." is none
  }
  return found;
}

int ReadStlMesh(int kind, const std::string& path, const StlReadCallbacks& callbacks) {
  FileStream file = OpenFileStream(path, "rb");
  if (!file) return STL_READ_NOT_OPENED;
  if (kind == STOCK_FILE_STL_ASCII) return ReadAscii(file.get(), callbacks);
  if (kind == STOCK_FILE_STL_BINARY || kind == STOCK_FILE_STL_BINARY_SWAPPED || kind == STOCK_FILE_DME)
    return ReadBinary(file.get(), kind, callbacks);
  return STL_READ_BAD_DATA;
}

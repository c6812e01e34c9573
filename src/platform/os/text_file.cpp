#include "platform/os/text_file.h"

#include <stdio.h>

void SkipByteOrderMark(std::FILE* file) {
  const long start = std::ftell(file);
  unsigned char head[3] = {};
  const std::size_t n = std::fread(head, 1, sizeof head, file);
  if (n == sizeof head && head[0] == 0xEF && head[1] == 0xBB && head[2] == 0xBF) return;
  if (start >= 0 && std::fseek(file, start, SEEK_SET) == 0) return;
  // A stream that cannot seek back keeps what was read for the next read.
  for (std::size_t k = n; k > 0; --k) std::ungetc(head[k - 1], file);
}

namespace {

void SkipByteOrderMarkAtStart(std::FILE* file) {
  if (std::ftell(file) == 0) SkipByteOrderMark(file);
}

}  // namespace

// The stream is locked once per line and read a character at a time without
// a lock of its own: a long NC program is read line by line, and a lock per
// character cost more than the reading.
struct LockedStream {
  std::FILE* file;
  explicit LockedStream(std::FILE* f) : file(f) { flockfile(file); }
  ~LockedStream() { funlockfile(file); }
  int Get() const { return getc_unlocked(file); }
};

int ReadLinePiece(std::FILE* file, char* buffer, int size) {
  if (size <= 0) return 0;
  const LockedStream in(file);
  SkipByteOrderMarkAtStart(file);
  int n = 0;
  while (n < size - 1) {
    int c = in.Get();
    if (c == EOF) break;
    if (c == '\r') {
      int next = in.Get();
      if (next == '\n') c = '\n';
      else if (next != EOF) std::ungetc(next, file);
    }
    buffer[n++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  buffer[n] = '\0';
  return n > 0 ? 1 : 0;
}

int ReadTextLine(std::FILE* file, std::string& line) {
  line.clear();
  const LockedStream in(file);
  SkipByteOrderMarkAtStart(file);
  int c = in.Get();
  if (c == EOF) return 0;
  while (c != EOF && c != '\n') {
    if (c == '\r') {
      int next = in.Get();
      if (next == '\n') break;
      if (next != EOF) std::ungetc(next, file);
    }
    line += static_cast<char>(c);
    c = in.Get();
  }
  return 1;
}

namespace {
unsigned char Upper(unsigned char c) { return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c; }
}  // namespace

int AsciiCompareNoCase(const char* a, const char* b, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    unsigned char x = Upper(static_cast<unsigned char>(a[i]));
    unsigned char y = Upper(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y ? -1 : 1;
    if (x == 0) return 0;
  }
  return 0;
}

bool AsciiEqualNoCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && AsciiCompareNoCase(a.c_str(), b.c_str(), a.size()) == 0;
}

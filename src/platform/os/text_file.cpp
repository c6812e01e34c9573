#include "platform/os/text_file.h"

int ReadLinePiece(std::FILE* file, char* buffer, int size) {
  if (size <= 0) return 0;
  int n = 0;
  while (n < size - 1) {
    int c = std::getc(file);
    if (c == EOF) break;
    if (c == '\r') {
      int next = std::getc(file);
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
  int c = std::getc(file);
  if (c == EOF) return 0;
  while (c != EOF && c != '\n') {
    if (c == '\r') {
      int next = std::getc(file);
      if (next == '\n') break;
      if (next != EOF) std::ungetc(next, file);
    }
    line += static_cast<char>(c);
    c = std::getc(file);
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

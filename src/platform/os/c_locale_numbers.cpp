/*
 * Converts between text and numbers independently of the process locale. Readers scan the accepted
 * characters by hand; only floating-point conversion and printf-style formatting need a real C
 * locale, and both take it from one shared object. The integer reader does its own arithmetic and
 * needs no locale.
 */
#include "platform/os/c_locale_numbers.h"

#include <cctype>
#include <climits>
#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

namespace {
locale_t CLocale() {
  static locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return c;
}

bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

double CStrToDouble(const char* text, const char** end) {
  const char* p = text;
  while (IsBlank(*p)) ++p;
  const char* start = p;
  if (*p == '+' || *p == '-') ++p;
  int digits = 0;
  while (IsDigit(*p)) ++p, ++digits;
  if (*p == '.') {
    ++p;
    while (IsDigit(*p)) ++p, ++digits;
  }
  if (digits == 0) {
    if (end) *end = text;
    return 0.0;
  }
  // An exponent counts only when a digit follows: for "2e+x" p stays on the 'e' and the value is
  // 2.
  if (*p == 'e' || *p == 'E') {
    const char* q = p + 1;
    if (*q == '+' || *q == '-') ++q;
    if (IsDigit(*q)) {
      while (IsDigit(*q)) ++q;
      p = q;
    }
  }
  // Only the decimal text we accepted goes to the converter, so it cannot read further.
  std::string number(start, p);
  double value = strtod_l(number.c_str(), nullptr, CLocale());
  if (end) *end = p;
  return value;
}

double CAtof(const char* text) { return CStrToDouble(text, nullptr); }

int CAtoi(const char* text) {
  const char* p = text;
  while (IsBlank(*p)) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = (*p++ == '-');
  long long value = 0;
  while (IsDigit(*p)) {
    // Growth stops past INT_MAX + 1, so value cannot overflow while the remaining digits are
    // skipped. 2147483648 itself must stay exact, since its negative is INT_MIN.
    if (value <= static_cast<long long>(INT_MAX) + 1) value = value * 10 + (*p - '0');
    ++p;
  }
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

namespace {
int FormatV(char* buffer, std::size_t size, const char* format, va_list args) {
  // uselocale is per thread, so other threads never see the switch.
  locale_t previous = uselocale(CLocale());
  int n = std::vsnprintf(buffer, size, format, args);
  uselocale(previous);
  return n;
}
}  // namespace

int CFormat(char* buffer, std::size_t size, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int n = FormatV(buffer, size, format, args);
  va_end(args);
  return n;
}

std::string CFormatString(const char* format, ...) {
  char small[256];
  va_list args;
  va_start(args, format);
  va_list again;
  // The first formatting pass uses up args, so a second pass needs its own copy.
  va_copy(again, args);
  int n = FormatV(small, sizeof small, format, args);
  va_end(args);
  std::string out;
  if (n < 0) {
    va_end(again);
    return out;
  }
  // 255 characters is the longest text that fits here with its terminator; 256 takes the second
  // pass.
  if (static_cast<std::size_t>(n) < sizeof small) {
    out.assign(small, n);
  } else {
    out.resize(n + 1);
    FormatV(out.data(), out.size(), format, again);
    out.resize(n);
  }
  va_end(again);
  return out;
}

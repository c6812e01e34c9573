/*
 * Checks that text lines and numbers read from files mean the same whatever the line endings or
 * the process locale. The text cases put exact bytes in a temporary stream and take them back
 * through ReadTextLine, which drops the line end, or ReadLinePiece, which fills a fixed buffer and
 * keeps the line feed. The number cases call the conversions directly, the last of them under a
 * locale with a decimal comma.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <string>

#include "platform/os/c_locale_numbers.h"
#include "platform/os/text_file.h"

namespace {

// The caller closes the stream, which also deletes the file. The rewind is needed both to start at
// the first byte and to switch from writing to reading.
std::FILE* FileWith(const std::string& bytes) {
  std::FILE* f = std::tmpfile();
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::rewind(f);
  return f;
}

TEST(TextFile, LinesEndInLfOrCrLf) {
  std::FILE* f = FileWith("a\r\nb\nc\rd\n\x83\x5c\r\nlast");
  std::string line;
  const char* expected[] = {"a", "b", "c\rd", "\x83\x5c", "last"};  // a lone CR is a byte
  for (const char* e : expected) {
    ASSERT_EQ(ReadTextLine(f, line), 1);
    EXPECT_EQ(line, e);
  }
  EXPECT_EQ(ReadTextLine(f, line), 0);
  std::fclose(f);
}

TEST(TextFile, PiecesKeepTheLineFeed) {
  std::FILE* f = FileWith("abcdef\r\nxy\r\n");
  // Room for four bytes and the terminator: "abcdef\r\n" comes out as "abcd", then "ef\n" without
  // its CR.
  char buffer[5];
  const char* expected[] = {"abcd", "ef\n", "xy\n"};
  for (const char* e : expected) {
    ASSERT_EQ(ReadLinePiece(f, buffer, sizeof buffer), 1);
    EXPECT_STREQ(buffer, e);
  }
  EXPECT_EQ(ReadLinePiece(f, buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "");
  std::fclose(f);
}

// A UTF-8 byte-order mark in front of the first line is no part of it; the
// same bytes later in the file, or a partial mark, are text.
TEST(TextFile, AByteOrderMarkAtTheStartIsPassedOver) {
  // Where a B follows the mark below, the literal is split, as \xBF would take the B as another
  // hex digit.
  const std::string bom = "\xEF\xBB\xBF";
  struct Case {
    std::string bytes;
    const char* first;
    const char* second;
  } cases[] = {
      {bom + "NAME = A\n" + bom + "B\n", "NAME = A", "\xEF\xBB\xBF" "B"},
      {"\xEF\xBBX\nY\n", "\xEF\xBBX", "Y"},
      {"AB\nC\n", "AB", "C"},
  };
  for (const Case& c : cases) {
    std::FILE* f = FileWith(c.bytes);
    std::string line;
    ASSERT_EQ(ReadTextLine(f, line), 1);
    EXPECT_EQ(line, c.first);
    ASSERT_EQ(ReadTextLine(f, line), 1);
    EXPECT_EQ(line, c.second);
    std::rewind(f);
    char buffer[64];
    ASSERT_EQ(ReadLinePiece(f, buffer, sizeof buffer), 1);
    EXPECT_EQ(std::string(buffer), std::string(c.first) + "\n");
    std::fclose(f);
  }
  // A file of two bytes only keeps them.
  std::FILE* f = FileWith("\xEF\xBB");
  std::string line;
  ASSERT_EQ(ReadTextLine(f, line), 1);
  EXPECT_EQ(line, "\xEF\xBB");
  std::fclose(f);
}

TEST(CLocaleNumbers, ReadAndWrite) {
  struct Case {
    const char* text;
    double value;
    // Characters consumed, leading blanks included: " 1.5mm" uses 4, while "1e" uses 1 because an
    // exponent needs digits.
    int used;
  } cases[] = {{" 1.5mm", 1.5, 4}, {"-2.5e3,", -2500, 6}, {"+.5", 0.5, 3}, {"5.", 5, 2},
               {"1e", 1, 1},      {"0x10", 0, 1},       {"inf", 0, 0},  {"-", 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const char* end = nullptr;
    EXPECT_DOUBLE_EQ(CStrToDouble(c.text, &end), c.value);
    EXPECT_EQ(end - c.text, c.used);
  }
  EXPECT_EQ(CAtoi(" -42x"), -42);
  EXPECT_EQ(CAtoi("99999999999"), 2147483647);
  EXPECT_EQ(CFormatString("%.3f|%d", 2.5, 7), "2.500|7");
}

// A locale whose decimal separator is a comma must not change what files mean.
TEST(CLocaleNumbers, IndependentOfTheProcessLocale) {
  const char* names[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"};
  const char* set = nullptr;
  for (const char* n : names) {
    if ((set = std::setlocale(LC_NUMERIC, n)) != nullptr) break;
  }
  if (!set) GTEST_SKIP() << "no locale with a decimal comma installed";
  EXPECT_DOUBLE_EQ(CAtof("1.25"), 1.25);
  EXPECT_EQ(CFormatString("%.2f", 1.25), "1.25");
  char buffer[16];
  CFormat(buffer, sizeof buffer, "%g", 0.5);
  EXPECT_STREQ(buffer, "0.5");
  // The locale is process-wide, so later tests would inherit the comma. The checks above are
  // EXPECTs, so a failure still gets here.
  std::setlocale(LC_NUMERIC, "C");
}

}  // namespace

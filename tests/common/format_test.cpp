#include <gtest/gtest.h>

#include "format.h"

namespace {

struct FormatCase {
  const char* format;
  double value;
  const char* expected;
};

// The stored files write e-form numbers with three exponent digits; the field width counts them.
TEST(EFormFormatter, WritesThreeDigitExponents) {
  const FormatCase cases[] = {
      {"%e", 1.23456, "1.234560e+000"},
      {"%le", 0.0, "0.000000e+000"},
      {"%e", -1.5e-7, "-1.500000e-007"},
      {"%E", 2.0e100, "2.000000E+100"},
      {"%4.2le", 323.15, "3.23e+002"},
      {"%6.2le", 14507.0, "1.45e+004"},
      {"%12.3e", 1.0, "  1.000e+000"},
      {"%-12.3e|", 1.0, "1.000e+000  |"},
      {"%012.3e", -1.0, "-01.000e+000"},
      {"%+.1e", 5.0, "+5.0e+000"},
      {"%.2le", 1e-300, "1.00e-300"},
      {"%10.1e", 1.0 / 0.0, "       inf"},
  };
  for (const auto& c : cases) EXPECT_EQ(strFormat(c.format, c.value), c.expected) << c.format;
}

TEST(EFormFormatter, LeavesOtherConversionsToTheCLibrary) {
  EXPECT_EQ(strFormat("%2d|%-5d|%3ld|%%|%s|%c", 7, 42, 123456L, "ab", 'x'), " 7|42   |123456|%|ab|x");
  EXPECT_EQ(strFormat("%.2lf sec %8.2lf", 3.14159, 20.0), "3.14 sec    20.00");
  EXPECT_EQ(strFormat("%5.2lf%%", 12.345), "12.35%");
  EXPECT_EQ(strFormat("%*d|%.*f", 4, 3, 1, 2.25), "   3|2.2");
  EXPECT_EQ(strFormat("%g %g", 0.5, 1e20), "0.5 1e+20");
  EXPECT_EQ(strFormat("%.3s|%5s", "abcdef", "ab"), "abc|   ab");
  EXPECT_EQ(strFormat("%zu %lld %x", static_cast<size_t>(9), 1LL << 40, 255u), "9 1099511627776 ff");
}

}  // namespace

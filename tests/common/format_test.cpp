#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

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

// The fast row forms write what the format forms write, for every kind of double: random bit
// patterns (subnormals, nans and infinities among them), decimal values at the rounding ties
// of three digits, signed zeros and the extremes.
TEST(EFormFormatter, AppendedFormsEqualTheFormatForms) {
  std::vector<double> values = {0.0, -0.0, 1.0, -1.0, 9.9995, 9.9985, 0.00012345, 1e100, -1e-100, 5e-324,
                                std::numeric_limits<double>::max(), std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity(), std::nan("")};
  std::mt19937_64 random(20261219);
  for (int i = 0; i < 20000; ++i) values.push_back(std::bit_cast<double>(random()));
  for (int i = -20000; i <= 20000; i += 7) values.push_back(i * 0.0005);
  for (double v : values) {
    std::string fast;
    vAppendEForm(fast, v, 3, 6, true);
    fast += '|';
    vAppendEForm(fast, v, 3, 6);
    fast += '|';
    vAppendEForm(fast, v, 6, 14);
    fast += '|';
    vAppendEForm(fast, v, 3);
    ASSERT_EQ(fast, strFormat("%-6.3le|%6.3le|%14.6e|%.3e", v, v, v, v)) << std::bit_cast<std::uint64_t>(v);
  }
  for (long k : {0L, 7L, -42L, 12345678L, 123456789L, -1234567L}) {
    std::string fast;
    vAppendInteger(fast, k, 8);
    fast += '|';
    vAppendInteger(fast, k);
    EXPECT_EQ(fast, strFormat("%8ld|%ld", k, k));
  }
}

}  // namespace

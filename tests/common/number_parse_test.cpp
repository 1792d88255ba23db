// Strict number reading: what "%d" / "%lf" read, less wrapped integers and non-finite reals.
#include "number_parse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

struct Case {
  const char* text;
  bool ok;
  double value;    // expected value when ok
  int consumed;    // characters consumed when ok
};

TEST(NumberParse, IntegersInRangeOnly) {
  const Case cases[] = {
      {"  42 rest", true, 42, 4},        {"-7", true, -7, 2},
      {"+3;", true, 3, 2},               {"2147483647", true, 2147483647, 10},
      {"-2147483648", true, -2147483648.0, 11},
      {"2147483648", false, 0, 0},       {"-2147483649", false, 0, 0},
      {"99999999999999999999999", false, 0, 0},
      {"", false, 0, 0},                 {"  - 5", false, 0, 0},
      {"abc", false, 0, 0},
      // An integer field is a whole token: a fraction, an exponent or a letter after the
      // digits makes it a real or a word.
      {"5.5", false, 0, 0},              {"1e309", false, 0, 0},
      {"-1e309", false, 0, 0},           {"1e400", false, 0, 0},
      {"3x", false, 0, 0},               {"12,4", true, 12, 2},
  };
  for (const Case& c : cases) {
    int value = 123;
    const char* end = nullptr;
    EXPECT_EQ(bParseInt(c.text, value, &end), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(value, static_cast<int>(c.value)) << c.text;
      EXPECT_EQ(end - c.text, c.consumed) << c.text;
    } else {
      EXPECT_EQ(value, 123) << c.text;
      EXPECT_EQ(end, c.text) << c.text;
    }
  }
}

TEST(NumberParse, RealsFiniteOnly) {
  const Case cases[] = {
      {" 1.5e2 ", true, 150.0, 6}, {"-0.25", true, -0.25, 5}, {"3", true, 3.0, 1},
      {"1e-400", true, 0.0, 6},    // underflow: a finite value near zero
      {"nan", false, 0, 0},        {"-inf", false, 0, 0},     {"INFINITY", false, 0, 0},
      {"1e400", false, 0, 0},      {"-1e999", false, 0, 0},   {"x1", false, 0, 0},
      {"", false, 0, 0},
  };
  for (const Case& c : cases) {
    double value = 123.0;
    const char* end = nullptr;
    EXPECT_EQ(bParseFiniteDouble(c.text, value, &end), c.ok) << c.text;
    if (c.ok) {
      EXPECT_NEAR(value, c.value, 1e-300) << c.text;
      EXPECT_EQ(end - c.text, c.consumed) << c.text;
    } else {
      EXPECT_EQ(value, 123.0) << c.text;
      EXPECT_EQ(end, c.text) << c.text;
    }
  }
}

// The stream forms read a sequence the way fscanf does and leave the rest of the stream.
TEST(NumberParse, StreamFormsReadLikeScanf) {
  FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  std::fputs(" 12\n-3 4.5e1 2147483648 nan 7 1e999 8; 1e309", f);
  std::rewind(f);
  int i = 0;
  double d = 0.0;
  EXPECT_TRUE(bScanInt(f, i));
  EXPECT_EQ(i, 12);
  EXPECT_TRUE(bScanInt(f, i));
  EXPECT_EQ(i, -3);
  EXPECT_TRUE(bScanFiniteDouble(f, d));
  EXPECT_DOUBLE_EQ(d, 45.0);
  EXPECT_FALSE(bScanInt(f, i));  // beyond int: refused, not wrapped
  EXPECT_EQ(i, -3);
  EXPECT_FALSE(bScanFiniteDouble(f, d));
  EXPECT_TRUE(bScanInt(f, i));
  EXPECT_EQ(i, 7);
  EXPECT_FALSE(bScanFiniteDouble(f, d));
  EXPECT_TRUE(bScanInt(f, i));
  EXPECT_EQ(i, 8);
  EXPECT_EQ(std::fgetc(f), ';');  // the character after the number is pushed back
  EXPECT_FALSE(bScanInt(f, i));   // an exponent after the digits: no integer
  EXPECT_EQ(i, 8);
  std::fclose(f);
  f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  EXPECT_FALSE(bScanInt(f, i));   // end of file
  std::fclose(f);
}

// The stream real reads what fscanf's "%lf" reads: the same outcome, the same value to the bit
// and the stream left at the same place, on the forms a file may hold, the odd ones included
// (a dangling exponent, a hexadecimal real, signs and points without digits). A nan or an
// infinity, which fscanf reads, is refused.
TEST(NumberParse, StreamRealAgreesWithScanf) {
  const char* const texts[] = {
      "1.801280e+008", "-9.254418e-001", "0.000000e+000", "  \n 7", "00012", ".5", "1.", "1.e5", "1..2", "5E+3",
      "1e5.5", "1ex", "1e+x", "1e", "5e-", "-.x", ".", "+", "-", "+-1", ".e1", "0x1p3", "0X1P3", "-0x.8p1", "0x",
      "0xg", "0x1q", "1e-400", "2.2250738585072014e-308", "4.9e-324", "123456789012345678901234567890",
      "0.1000000000000000055511151231257827", "1,5", "abc", "", "   ", "1e999", "nan", "-inf", "infinity", "nanq",
      "9.999999999999999e307", "17 18"};
  for (const char* text : texts) {
    FILE* a = fmemopen(const_cast<char*>(text), std::strlen(text), "r");
    FILE* b = fmemopen(const_cast<char*>(text), std::strlen(text), "r");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    double expected = -1.0;
    const bool scanned = std::fscanf(a, "%lf", &expected) == 1;
    double got = -1.0;
    const bool read = bScanFiniteDouble(b, got);
    EXPECT_EQ(read, scanned && std::isfinite(expected)) << text;
    if (read && scanned) EXPECT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << text;
    if (!read) EXPECT_EQ(got, -1.0) << text;
    if (!scanned || std::isfinite(expected)) {
      EXPECT_EQ(std::ftell(b), std::ftell(a)) << text;
      EXPECT_EQ(std::fgetc(b), std::fgetc(a)) << text;
    }
    std::fclose(a);
    std::fclose(b);
  }
}

}  // namespace

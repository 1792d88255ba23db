// Strict number reading: the C library's conversions with range and finiteness checks.
#include "number_parse.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

// An integer field is a whole token: digits that run on into a fraction, an exponent or a
// letter ("1.5", "1e309") are a real or a word, not an integer, and reading their leading
// digits would take another value than the file holds.
bool bRunsOn(int c) { return c == '.' || std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

}  // namespace

bool bParseInt(const char* text, int& value, const char** end) {
  if (end) *end = text;
  const char* at = text;
  while (std::isspace(static_cast<unsigned char>(*at))) ++at;
  // An optional sign and at least one digit, as "%d" reads; base 10 takes no prefix.
  if (!(std::isdigit(static_cast<unsigned char>(*at)) ||
        ((*at == '+' || *at == '-') && std::isdigit(static_cast<unsigned char>(at[1])))))
    return false;
  char* stop = nullptr;
  errno = 0;
  const long long read = std::strtoll(at, &stop, 10);
  if (errno == ERANGE || read < INT_MIN || read > INT_MAX || bRunsOn(*stop)) return false;
  value = static_cast<int>(read);
  if (end) *end = stop;
  return true;
}

bool bParseFiniteDouble(const char* text, double& value, const char** end) {
  if (end) *end = text;
  char* stop = nullptr;
  const double read = std::strtod(text, &stop);
  // Overflow gives an infinity (errno ERANGE); underflow gives a finite value and is kept.
  if (stop == text || !std::isfinite(read)) return false;
  value = read;
  if (end) *end = stop;
  return true;
}

bool bScanInt(FILE* file, int& value) {
  int c;
  while ((c = std::fgetc(file)) != EOF && std::isspace(c)) {
  }
  // Sign and digits only, one character at a time: what "%d" consumes, with one push-back.
  long long read = 0;
  bool negative = false, digits = false, tooLarge = false;
  if (c == '+' || c == '-') {
    negative = c == '-';
    c = std::fgetc(file);
  }
  for (; c != EOF && std::isdigit(c); c = std::fgetc(file)) {
    digits = true;
    if (!tooLarge) {
      read = read * 10 + (c - '0');
      if (read > static_cast<long long>(INT_MAX) + 1) tooLarge = true;
    }
  }
  if (c != EOF) std::ungetc(c, file);
  if (!digits || tooLarge || bRunsOn(c)) return false;
  if (negative) read = -read;
  if (read < INT_MIN || read > INT_MAX) return false;
  value = static_cast<int>(read);
  return true;
}

bool bScanFiniteDouble(FILE* file, double& value) {
  double read = 0.0;
  // "%lf" converts as strtod does: nan and inf are read as such, overflow as an infinity.
  if (std::fscanf(file, "%lf", &read) != 1 || !std::isfinite(read)) return false;
  value = read;
  return true;
}

std::string sRestOfLine(FILE* file) {
  std::string rest;
  for (int c; (c = std::fgetc(file)) != EOF && c != '\n';) rest.push_back(static_cast<char>(c));
  return rest;
}

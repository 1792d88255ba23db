// Strict number reading: the C library's conversions with range and finiteness checks. The
// stream forms take a character at a time without the stream lock (a reader owns its file).
#include "number_parse.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

// An integer field is a whole token: digits that run on into a fraction, an exponent or a
// letter ("1.5", "1e309") are a real or a word, not an integer, and reading their leading
// digits would take another value than the file holds.
bool bRunsOn(int c) { return c == '.' || std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The C locale's classes, without the library's per-character calls.
inline bool bSpace(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
inline bool bDigit(int c) { return c >= '0' && c <= '9'; }
inline bool bHexDigit(int c) { return bDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
inline int iLower(int c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }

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
  while ((c = getc_unlocked(file)) != EOF && bSpace(c)) {
  }
  // Sign and digits only, one character at a time: what "%d" consumes, with one push-back.
  long long read = 0;
  bool negative = false, digits = false, tooLarge = false;
  if (c == '+' || c == '-') {
    negative = c == '-';
    c = getc_unlocked(file);
  }
  for (; c != EOF && bDigit(c); c = getc_unlocked(file)) {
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

namespace {

// The characters of one number as they are taken from the stream: a number of a file is short,
// a longer one is kept whole. `c` is the character after those taken.
class NumberText {
 public:
  explicit NumberText(FILE* file) : file_(file) {}
  int c = EOF;
  [[gnu::always_inline]] void take() {
    if (size_ < sizeof short_ - 1) {
      short_[size_++] = static_cast<char>(c);
    } else {
      if (long_.empty()) long_.assign(short_, size_);
      long_.push_back(static_cast<char>(c));
      ++size_;
    }
    c = getc_unlocked(file_);
  }
  const char* text() {
    if (!long_.empty()) return long_.c_str();
    short_[size_] = '\0';
    return short_;
  }

 private:
  FILE* file_;
  char short_[64];
  size_t size_ = 0;
  std::string long_;
};

}  // namespace

bool bScanFiniteDouble(FILE* file, double& value) {
  // The characters "%lf" takes, one at a time, and strtod on them: the same value to the bit.
  // As the C library's scanner, it takes the longest run that begins a number (a dangling
  // exponent such as "1e+" included, of which the number is "1") and pushes back the one
  // character after it. A nan or an infinity is taken as far as its word goes and refused.
  NumberText n(file);
  int& c = n.c;
  while ((c = getc_unlocked(file)) != EOF && bSpace(c)) {
  }
  if (c == '+' || c == '-') n.take();
  if (iLower(c) == 'n' || iLower(c) == 'i') {
    const char* word = iLower(c) == 'n' ? "nan" : "infinity";
    for (const char* w = word; *w && c != EOF && iLower(c) == *w; ++w) n.take();
    if (c != EOF) ungetc(c, file);
    return false;
  }
  bool digits = false;
  bool hex = false;
  if (c == '0') {
    n.take();
    digits = true;
    if (c == 'x' || c == 'X') {
      n.take();
      hex = true;
      digits = false;
    }
  }
  const auto mantissaDigit = [hex](int ch) { return hex ? bHexDigit(ch) : bDigit(ch); };
  while (mantissaDigit(c)) {
    n.take();
    digits = true;
  }
  if (c == '.') {
    n.take();
    while (mantissaDigit(c)) {
      n.take();
      digits = true;
    }
  }
  if (!digits) {
    if (c != EOF) ungetc(c, file);
    return false;
  }
  if (hex ? (c == 'p' || c == 'P') : (c == 'e' || c == 'E')) {
    n.take();
    if (c == '+' || c == '-') n.take();
    while (bDigit(c)) n.take();
  }
  if (c != EOF) ungetc(c, file);
  const double read = std::strtod(n.text(), nullptr);
  if (!std::isfinite(read)) return false;
  value = read;
  return true;
}

std::string sRestOfLine(FILE* file) {
  std::string rest;
  for (int c; (c = getc_unlocked(file)) != EOF && c != '\n';) rest.push_back(static_cast<char>(c));
  return rest;
}

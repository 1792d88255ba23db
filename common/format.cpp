/*
 * Turns printf-style formats into text whose e-form exponents have at least three digits.
 * strFormat and iFilePrintf hand their arguments to strFormatV, which parses each conversion, has
 * cFormat render the numbers without a width, widens the exponent and lets pad fit the result to
 * its field. vAppendEForm and vAppendInteger take a shorter path: they convert with std::to_chars
 * and append straight to the caller's string.
 */
#include "format.h"

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace {

// One conversion of a format: "%[flags][width][.precision][length]conversion".
struct Spec {
  std::string flags;
  int width = -1;      // -1: none
  int precision = -1;  // -1: none
  std::string length;  // "", "h", "hh", "l", "ll", "L", "z", "j", "t"
  char conversion = 0;
};

// Widens a two-digit e-form exponent ("e+05") to the three-digit form ("e+005").
std::string threeDigitExponent(std::string text) {
  // In "1.5e+05" the 'e' is at 3 and the exponent digits start at 5; two digits are there, so one
  // zero goes in and gives "1.5e+005". Text without an 'e', such as "inf", returns unchanged.
  size_t e = text.find_first_of("eE");
  if (e == std::string::npos || e + 1 >= text.size()) return text;
  size_t digits = e + 2;  // after the sign
  size_t count = text.size() - digits;
  if (count < 3) text.insert(digits, 3 - count, '0');
  return text;
}

// Pads `body` to the field width by the flags of the conversion.
std::string pad(const std::string& body, const Spec& spec) {
  // A width is a minimum: text that fills or exceeds it is returned whole, never cut.
  if (spec.width < 0 || static_cast<int>(body.size()) >= spec.width) return body;
  size_t fill = static_cast<size_t>(spec.width) - body.size();
  // Tested before the '0' flag, so '-' wins when both are given, as in C.
  if (spec.flags.find('-') != std::string::npos) return body + std::string(fill, ' ');
  // Infinities and nans are padded with blanks even under the '0' flag, since zeros in front of
  // them would not read as a number.
  bool finite = body.find_first_of("0123456789") != std::string::npos &&
                body.find_first_of("nNiI") == std::string::npos;
  if (spec.flags.find('0') != std::string::npos && finite) {
    // The zeros go between sign and digits: "-1.5e+003" in a field of 12 becomes "-0001.5e+003".
    size_t signEnd = (!body.empty() && (body[0] == '+' || body[0] == '-' || body[0] == ' ')) ? 1 : 0;
    return body.substr(0, signEnd) + std::string(fill, '0') + body.substr(signEnd);
  }
  return std::string(fill, ' ') + body;
}

std::string cFormat(const std::string& spec, ...) {
  va_list args;
  va_start(args, spec);
  va_list copy;
  va_copy(copy, args);
  // The first pass only measures. It walks a copy because a va_list cannot be walked again once it
  // has been used, and the second pass needs the arguments from the start.
  int n = std::vsnprintf(nullptr, 0, spec.c_str(), copy);
  va_end(copy);
  std::string out;
  if (n > 0) {
    // One byte more than the text, for the terminator vsnprintf writes; the last resize drops it
    // again.
    out.resize(static_cast<size_t>(n) + 1);
    std::vsnprintf(out.data(), out.size(), spec.c_str(), args);
    out.resize(static_cast<size_t>(n));
  }
  va_end(args);
  return out;
}

}  // namespace

std::string strFormatV(const char* format, va_list args) {
  std::string out;
  const char* p = format;
  while (*p) {
    if (*p != '%') {
      const char* next = std::strchr(p, '%');
      if (!next) next = p + std::strlen(p);
      out.append(p, next);
      p = next;
      continue;
    }
    const char* start = p++;
    // "%%" writes one percent sign and takes no argument.
    if (*p == '%') {
      out.push_back('%');
      ++p;
      continue;
    }
    Spec spec;
    while (*p && std::strchr("-+ #0'", *p)) spec.flags.push_back(*p++);
    if (*p == '*') {
      spec.width = va_arg(args, int);
      // As in C, a negative '*' width means left-aligned: -8 becomes the flag '-' and the width 8.
      if (spec.width < 0) {
        spec.flags.push_back('-');
        spec.width = -spec.width;
      }
      ++p;
    } else if (*p >= '0' && *p <= '9') {
      spec.width = 0;
      while (*p >= '0' && *p <= '9') spec.width = spec.width * 10 + (*p++ - '0');
    }
    if (*p == '.') {
      ++p;
      // A point without digits means precision 0, not the default precision.
      spec.precision = 0;
      if (*p == '*') {
        spec.precision = va_arg(args, int);
        ++p;
      } else {
        while (*p >= '0' && *p <= '9') spec.precision = spec.precision * 10 + (*p++ - '0');
      }
    }
    while (*p && std::strchr("hlLqjzt", *p)) spec.length.push_back(*p++);
    spec.conversion = *p;
    if (!*p) {  // a lone '%' at the end is written as it stands
      out.append(start);
      break;
    }
    ++p;

    // The conversion without width, rebuilt for the C library; the width is applied
    // here so that a widened exponent still fits the field as the stored files show it.
    std::string cspec = "%" + spec.flags;
    // A negative precision taken from '*' is left out here just like a missing one, so the C
    // library's default applies.
    if (spec.precision >= 0) cspec += "." + std::to_string(spec.precision);
    std::string body;
    // The argument list carries no types, so length and conversion letter must pick the type the
    // caller passed; a wrong pick would also misplace the arguments after it.
    switch (spec.conversion) {
      // "h" and "hh" values are fetched as int because a variadic call promotes them; the C
      // library narrows them again when it prints.
      case 'd':
      case 'i':
        if (spec.length == "ll" || spec.length == "q") body = cFormat(cspec + "lld", va_arg(args, long long));
        else if (spec.length == "l") body = cFormat(cspec + "ld", va_arg(args, long));
        else if (spec.length == "z" || spec.length == "t") body = cFormat(cspec + "td", va_arg(args, std::ptrdiff_t));
        else if (spec.length == "j") body = cFormat(cspec + "jd", va_arg(args, std::intmax_t));
        else if (spec.length == "h") body = cFormat(cspec + "hd", va_arg(args, int));
        else if (spec.length == "hh") body = cFormat(cspec + "hhd", va_arg(args, int));
        else body = cFormat(cspec + "d", va_arg(args, int));
        break;
      case 'u':
      case 'o':
      case 'x':
      case 'X': {
        std::string c(1, spec.conversion);
        if (spec.length == "ll" || spec.length == "q") body = cFormat(cspec + "ll" + c, va_arg(args, unsigned long long));
        else if (spec.length == "l") body = cFormat(cspec + "l" + c, va_arg(args, unsigned long));
        else if (spec.length == "z") body = cFormat(cspec + "z" + c, va_arg(args, size_t));
        else if (spec.length == "j") body = cFormat(cspec + "j" + c, va_arg(args, std::uintmax_t));
        else if (spec.length == "h") body = cFormat(cspec + "h" + c, va_arg(args, unsigned));
        else if (spec.length == "hh") body = cFormat(cspec + "hh" + c, va_arg(args, unsigned));
        else body = cFormat(cspec + c, va_arg(args, unsigned));
        break;
      }
      case 'c':
        // Built with an explicit length of 1, so a zero character is kept as a byte of the text.
        body = std::string(1, static_cast<char>(va_arg(args, int)));
        break;
      case 's': {
        const char* s = va_arg(args, const char*);
        if (!s) s = "(null)";
        // strnlen looks no further than the precision, so text limited by a precision needs no
        // terminator within that length.
        body = spec.precision >= 0 ? std::string(s, strnlen(s, static_cast<size_t>(spec.precision))) : std::string(s);
        break;
      }
      case 'p':
        body = cFormat("%p", va_arg(args, void*));
        break;
      case 'f':
      case 'F':
      case 'e':
      case 'E':
      case 'g':
      case 'G':
      case 'a':
      case 'A': {
        std::string c(1, spec.conversion);
        if (spec.length == "L") body = cFormat(cspec + "L" + c, va_arg(args, long double));
        else body = cFormat(cspec + c, va_arg(args, double));
        // Widened before pad runs below, so the extra digit uses up field width instead of pushing
        // the columns apart.
        if (spec.conversion == 'e' || spec.conversion == 'E') body = threeDigitExponent(body);
        break;
      }
      // The argument is still taken, which keeps later conversions in step with theirs.
      case 'n':
        (void)va_arg(args, int*);  // never written: a format is a literal of the system
        break;
      default:  // unknown conversion: written as it stands
        body = std::string(start, p);
        break;
    }
    out += pad(body, spec);
  }
  return out;
}

std::string strFormat(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string out = strFormatV(format, args);
  va_end(args);
  return out;
}

int iFilePrintf(FILE* file, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string out = strFormatV(format, args);
  va_end(args);
  // fwrite goes by length, so zero bytes from "%c" reach the file too; a failed write shows as a
  // count below the text's length.
  return static_cast<int>(std::fwrite(out.data(), 1, out.size(), file));
}

namespace {

void vAppendPadded(std::string& out, const char* body, size_t length, int width, bool leftAligned) {
  // A zero or negative width adds no padding. The comparison comes before the subtraction because
  // the unsigned difference would wrap for text longer than its field.
  const size_t fill = width > 0 && static_cast<size_t>(width) > length ? static_cast<size_t>(width) - length : 0;
  if (!leftAligned) out.append(fill, ' ');
  out.append(body, length);
  if (leftAligned) out.append(fill, ' ');
}

}  // namespace

void vAppendEForm(std::string& out, double value, int precision, int width, bool leftAligned) {
  // Room for the sign, the digits of any precision a writer uses and the widened exponent.
  char text[128];
  // The two bytes held back leave room for the exponent zeros added below. Sign, first digit,
  // point and an exponent such as "e+308" take 8 of the other 126, so the precision must not
  // exceed 118.
  const std::to_chars_result r =
      std::to_chars(text, text + sizeof text - 2, value, std::chars_format::scientific, precision);
  size_t length = static_cast<size_t>(r.ptr - text);
  // The C library writes at least two exponent digits, the stored files three: "e+05" and
  // "e+5" alike become "e+005". Infinities and nans have no exponent.
  const char* e = static_cast<const char*>(std::memchr(text, 'e', length));
  if (e) {
    // Skips the 'e' and its sign. In "1.50e+05" the digits start at 6 and there are two of them,
    // so "05" moves up by one and a '0' fills place 6: "1.50e+005".
    const size_t digitsAt = static_cast<size_t>(e - text) + 2;
    const size_t digits = length - digitsAt;
    if (digits < 3) {
      // The old and new places of the digits can overlap, which memmove allows and memcpy does
      // not.
      std::memmove(text + digitsAt + (3 - digits), text + digitsAt, digits);
      std::memset(text + digitsAt, '0', 3 - digits);
      length += 3 - digits;
    }
  }
  vAppendPadded(out, text, length, width, leftAligned);
}

void vAppendInteger(std::string& out, long value, int width) {
  // Ample for a 64-bit long, which needs at most 20 characters with its sign.
  char text[32];
  const std::to_chars_result r = std::to_chars(text, text + sizeof text, value);
  vAppendPadded(out, text, static_cast<size_t>(r.ptr - text), width, false);
}

#include "text_fields.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

bool TextFields::bNextInt(int& value) {
  char* end = nullptr;
  errno = 0;
  long v = std::strtol(at_, &end, 10);
  if (end == at_ || errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
  if (*end != '\0' && *end != ' ' && *end != '\t' && *end != ',') return false;
  at_ = end;
  value = static_cast<int>(v);
  return true;
}

bool TextFields::bNextReal(double& value) {
  char* end = nullptr;
  errno = 0;
  double v = std::strtod(at_, &end);
  if (end == at_ || !std::isfinite(v)) return false;
  at_ = end;
  value = v;
  return true;
}

bool bReadTextLine(FILE* file, std::string& line) {
  line.clear();
  int c;
  bool any = false;
  while ((c = std::fgetc(file)) != EOF) {
    any = true;
    if (c == '\n') break;
    line.push_back(static_cast<char>(c));
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return any;
}

bool bReadFieldLine(FILE* file, std::string& line) {
  while (bReadTextLine(file, line)) {
    if (line.find_first_not_of(" \t") != std::string::npos) return true;
  }
  return false;
}

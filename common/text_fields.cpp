/*
 * Splits a file into lines and a line into numbers; a field reader keeps a cursor that advances
 * past each number it accepts.
 */
#include "text_fields.h"

#include "number_parse.h"

bool TextFields::bNextInt(int& value) {
  const char* end = nullptr;
  int v = 0;
  if (!bParseInt(at_, v, &end)) return false;
  // "12.5" is refused as an integer, not taken as 12, and the cursor stays put.
  if (*end != '\0' && *end != ' ' && *end != '\t' && *end != ',') return false;
  at_ = end;
  value = v;
  return true;
}

bool TextFields::bNextReal(double& value) {
  const char* end = nullptr;
  if (!bParseFiniteDouble(at_, value, &end)) return false;
  at_ = end;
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
  // An empty line still counts as read, as does a last line without a line end.
  return any;
}

bool bReadFieldLine(FILE* file, std::string& line) {
  while (bReadTextLine(file, line)) {
    if (line.find_first_not_of(" \t") != std::string::npos) return true;
  }
  return false;
}

#pragma once
// Whitespace-separated numbers of one text line, read with range checks: a field that is
// missing, not a number, or outside the int range (integers) or not finite (reals) is a
// failed read, never a wrapped or undefined value.
#include <cstdio>
#include <string>

class TextFields {
 public:
  explicit TextFields(const std::string& line) : line_(line), at_(line_.c_str()) {}
  bool bNextInt(int& value);
  bool bNextReal(double& value);

 private:
  std::string line_;
  const char* at_;
};

// Reads one line of `file` (without its line end; a "\r" before it is dropped). Returns false
// at the end of the file when nothing was read.
bool bReadTextLine(FILE* file, std::string& line);

// Reads lines until one that holds a field; false at the end of the file. Blank lines between
// the records of a geometry file are not records.
bool bReadFieldLine(FILE* file, std::string& line);

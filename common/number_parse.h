#pragma once
// Strict number reading for the input files of the suite.
//
// The C library's conversions accept what no input file may hold: "nan", "inf" and reals
// beyond the double range (which convert to an infinity), and integers beyond the int range,
// which the scanf family wraps silently. These helpers read the same text as "%lf" and "%d"
// (leading white space skipped, the longest number prefix taken) and refuse those values, so a
// reader can report the record as unreadable instead of computing with a wrapped or infinite
// value. A real so small that it underflows is read as that small (or zero) finite value.
#include <cstdio>
#include <string>

// Reads a decimal integer (optional sign, digits) at `text` after leading white space.
// True when digits were read, the value lies in the int range and the digits end the token
// (no fraction, exponent or letter follows: "1e309" is no integer); `*end` (when not null) is
// then set after the last digit. On failure `value` is untouched and `*end` is `text`.
bool bParseInt(const char* text, int& value, const char** end = nullptr);

// Reads a real at `text` after leading white space, in any form strtod takes. True when a
// number was read and it is finite; `*end` (when not null) is then set after the number.
// On failure `value` is untouched and `*end` is `text`.
bool bParseFiniteDouble(const char* text, double& value, const char** end = nullptr);

// The same two reads from a stream, in the place of fscanf(file, "%d") and
// fscanf(file, "%lf"). They consume what the fscanf call would (at most one character past the
// number is pushed back); false at the end of the file, for text that is no number, and for a
// value the string forms refuse.
bool bScanInt(FILE* file, int& value);
bool bScanFiniteDouble(FILE* file, double& value);

// The rest of the current line of a stream, without its line end: what a record reader passes
// over (or inspects) after the numbers of a record.
std::string sRestOfLine(FILE* file);

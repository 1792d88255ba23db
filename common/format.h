#pragma once
// printf-style formatting shared by every report and result writer.
//
// The system's stored files write e-form numbers with a three-digit exponent
// ("1.234560e+003", "0.000000e+000"), which the front end and the other programs of the
// suite read back. Every %e / %E conversion therefore goes through this formatter; the
// field width counts the three-digit exponent. Every other conversion is the C library's.
#include <cstdarg>
#include <cstdio>
#include <string>

std::string strFormatV(const char* format, va_list args);
std::string strFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Writes the formatted text to `file`; returns the number of bytes written.
int iFilePrintf(FILE* file, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Appends the text that strFormat gives for "%<width>.<precision>e" (with "-": left-aligned in
// the field) and for "%<width>d", without parsing a format: for writers of many rows, where
// the parsing costs more than the numbers. The e-form carries the three-digit exponent.
void vAppendEForm(std::string& out, double value, int precision, int width = 0, bool leftAligned = false);
void vAppendInteger(std::string& out, long value, int width = 0);

#pragma once
// The model-processing program modelprep and its output file (base path + ".TKS").
//
// modelprep pairs every skin triangle of a shell model with the triangle across the wall and
// measures the wall thickness there. Its output is text, one record per element of the
// part-geometry file in element order, "%ld   %ld   %lf": element number (not used; records
// are taken in file order), paired element (0 or negative: none), wall thickness in cm.
// The shell programs start it when that file is missing or does not match the mesh.
#include <string>
#include <vector>

#include "platform.h"

struct ModelPrepRecord {
  long element = 0;
  long pairedElement = 0;
  double thickness = 0;  // cm
};

// Number of records of a ".TKS" file: records are counted while an element number can be
// read, each followed by its two other fields. -1 when the file cannot be opened.
int iCountModelPrepRecords(const std::string& path);

// Reads at most `maxCount` records in file order; stops at the first record that is not
// complete, whose element number is not its position in the file (1, 2, ...) or whose
// thickness is not a finite number, so the result holds only the leading records that
// belong to the elements in order. Returns false when the file cannot be opened.
bool bReadModelPrepRecords(const std::string& path, int maxCount, std::vector<ModelPrepRecord>& records);

// Writes the records, one "%ld   %ld   %lf" line each. Returns false when the file cannot be
// written in full (a partly written file is removed).
bool bWriteModelPrepRecords(const std::string& path, const std::vector<ModelPrepRecord>& records);

// The program file of modelprep in its directory (install directory +
// "Software/R-Ivuru/modelprep").
std::string sModelPrepProgram(const std::string& modelPrepDirectory);

// The argument vector of a modelprep start: the program file, then the four words: the base
// path, "1@", the modelprep directory, "2@". Each word reaches the program as it stands, so
// a path holding blanks needs no quoting and carries no quote characters.
std::vector<std::string> modelPrepArguments(const std::string& modelPrepDirectory, const std::string& basePath);

// Starts modelprep through the platform's program starter (an argument vector, never a
// shell) and waits for it. Its exit status tells nothing the caller relies on: what counts
// is the ".TKS" file it leaves.
void vStartModelPrep(const Platform& platform, const std::string& modelPrepDirectory, const std::string& basePath);

/*
 * Handles the text records that give each element its partner and wall thickness, and starts the
 * program that makes them. Counting checks only that fields parse, while reading also checks
 * numbering and thickness, so a count can exceed the records read.
 */
#include "model_prep.h"

#include <cmath>
#include <cstdio>

#include "format.h"

int iCountModelPrepRecords(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "r");
  if (!f) return -1;
  int count = 0;
  long element = 0, paired = 0;
  double thickness = 0;
  while (std::fscanf(f, "%ld", &element) == 1) {
    // Counted before its other fields are read, so a cut-off last record still counts: "1 2 0.1 2
    // 3" gives 2, where reading keeps 1.
    ++count;
    if (std::fscanf(f, "%ld %lf", &paired, &thickness) != 2) break;
  }
  std::fclose(f);
  return count;
}

bool bReadModelPrepRecords(const std::string& path, int maxCount, std::vector<ModelPrepRecord>& records) {
  records.clear();
  FILE* f = std::fopen(path.c_str(), "r");
  if (!f) return false;
  ModelPrepRecord r;
  // The limit is tested before the scan, so a maxCount of 0 leaves the list empty and still
  // returns true. Element numbers 1, 2, 4 keep two records.
  while (static_cast<int>(records.size()) < maxCount &&
         std::fscanf(f, "%ld   %ld   %lf", &r.element, &r.pairedElement, &r.thickness) == 3) {
    // A record numbered out of place belongs to another mesh (or a damaged file): neither it
    // nor those after it can be given to the elements by position.
    if (r.element != static_cast<long>(records.size()) + 1 || !std::isfinite(r.thickness)) break;
    records.push_back(r);
  }
  std::fclose(f);
  return true;
}

bool bWriteModelPrepRecords(const std::string& path, const std::vector<ModelPrepRecord>& records) {
  std::string text;
  // "%lf" keeps six decimals, so a thickness of 0.12345678 reads back as 0.123457.
  for (const ModelPrepRecord& r : records) text += strFormat("%ld   %ld   %lf\n", r.element, r.pairedElement, r.thickness);
  return bWriteWholeFile(path, text.data(), text.size());
}

std::string sModelPrepProgram(const std::string& modelPrepDirectory) { return modelPrepDirectory + "/modelprep.exe"; }

std::vector<std::string> modelPrepArguments(const std::string& modelPrepDirectory, const std::string& basePath) {
  return {sModelPrepProgram(modelPrepDirectory), basePath, "1@", modelPrepDirectory, "2@"};
}

void vStartModelPrep(const Platform& platform, const std::string& modelPrepDirectory, const std::string& basePath) {
  const std::vector<std::string> argv = modelPrepArguments(modelPrepDirectory, basePath);
  // The program file is passed twice: as the file to start and as the first word of its arguments.
  platform.runProgram(argv.front(), argv);
}

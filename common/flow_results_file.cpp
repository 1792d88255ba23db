/*
 * Writes node temperatures as rows numbered from 1 and reads them back by position. The reader
 * needs a node number in front of each temperature to go on, but does not compare it with the
 * row's place.
 */
#include "flow_results_file.h"

#include <cstdio>

#include "file_handle.h"
#include "format.h"
#include "platform.h"

std::string sFlowResultsText(const std::vector<double>& bulkTemperatureK) {
  std::string t = kFlowResultsTitle;
  t += "\n";
  for (size_t i = 0; i < bulkTemperatureK.size(); ++i)
    t += strFormat("%ld   %le\n", static_cast<long>(i + 1), bulkTemperatureK[i] - kFlowResultsWriteOffset);
  return t;
}

bool bWriteFlowResults(const std::string& path, const std::vector<double>& bulkTemperatureK) {
  const std::string text = sFlowResultsText(bulkTemperatureK);
  return bWriteWholeFile(path, text.data(), text.size());
}

TransferFileRead eReadFlowResults(const std::string& path, std::vector<double>& temperatureK) {
  temperatureK.clear();
  FileHandle file(std::fopen(path.c_str(), "r"));
  if (!file) return TransferFileRead::Missing;
  int c;
  // Stops at the first line end however long the title is, so the scan below starts on a row.
  while ((c = std::fgetc(file.get())) != EOF && c != '\n') {
  }
  int node = 0;
  double celsius = 0.0;
  while (std::fscanf(file.get(), "%d", &node) == 1 && std::fscanf(file.get(), "%lf", &celsius) == 1)
    temperatureK.push_back(celsius + kFlowResultsReadOffset);
  return TransferFileRead::Read;
}

/*
 * Turns element temperatures held in kelvin into numbered Celsius lines and back. Writing builds
 * the whole text before any file is touched. Reading checks the title first, then takes pairs of
 * number and value until one cannot be read; both readers share that one loop.
 */
#include "part_temperature_file.h"

#include <cstdint>
#include <cstdio>
#include <utility>

#include "file_handle.h"
#include "format.h"
#include "labelled_input.h"
#include "number_parse.h"
#include "platform.h"

std::string sPartTemperatureText(const std::vector<double>& temperatureK) {
  std::string t = kPartTemperatureTitle;
  t += "\n";
  for (size_t i = 0; i < temperatureK.size(); ++i)
    t += strFormat("%ld  %le\n", static_cast<long>(i + 1), temperatureK[i] - kPartTemperatureOffset);
  return t;
}

bool bWritePartTemperature(const std::string& path, const std::vector<double>& temperatureK) {
  const std::string text = sPartTemperatureText(temperatureK);
  return bWriteWholeFile(path, text.data(), text.size());
}

TransferFileRead eReadPartTemperature(MessageFiles& files, const std::string& path, size_t storeLimit,
                                      PartTemperatureRecords& read) {
  read.records.clear();
  read.recordCount = 0;
  FileHandle file(std::fopen(path.c_str(), "r"));
  if (!file) return TransferFileRead::Missing;
  vCheckTitleFormat(files, file.get());
  int element = 0;
  double celsius = 0.0;
  while (bScanInt(file.get(), element) && bScanFiniteDouble(file.get(), celsius)) {
    // The count before the increment is compared: with storeLimit 2 the third record sees 2 < 2,
    // is not stored, and recordCount becomes 3.
    if (read.recordCount++ < storeLimit) read.records.push_back({element, celsius + kPartTemperatureOffset});
  }
  return TransferFileRead::Read;
}

TransferFileRead eReadPartTemperature(MessageFiles& files, const std::string& path,
                                      std::vector<PartTemperatureRecord>& records) {
  PartTemperatureRecords read;
  const TransferFileRead outcome = eReadPartTemperature(files, path, SIZE_MAX, read);
  // Replaces the caller's list even when the file is missing, which leaves it empty.
  records = std::move(read.records);
  return outcome;
}

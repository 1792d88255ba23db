/*
 * Writes and reads element temperatures that are °C in the file and K in memory, so the offset is
 * subtracted on the way out and added on the way in. The writer builds the whole text before the
 * file is written; the reader checks the title block first, then takes numbers until one cannot be
 * read.
 */
#include "cooling_part_temperature_file.h"

#include <cstdio>

#include "file_handle.h"
#include "format.h"
#include "labelled_input.h"
#include "number_parse.h"
#include "part_temperature_file.h"
#include "platform.h"

std::string sCoolingPartTemperatureText(const std::vector<CoolingPartTemperatureRecord>& records,
                                        CoolingTemperatureRow row) {
  std::string t = kCoolingPartTemperatureTitle;
  t += "\n";
  for (const CoolingPartTemperatureRecord& r : records) {
    const int element = static_cast<int>(r.element);
    const double top = r.topK - kPartTemperatureOffset;
    if (row == CoolingTemperatureRow::OneValue)
      t += strFormat(" %8d   %le\n", element, top);
    else
      t += strFormat(" %8d   %le   %le\n", element, top, r.bottomK - kPartTemperatureOffset);
  }
  return t;
}

bool bWriteCoolingPartTemperature(const std::string& path, const std::vector<CoolingPartTemperatureRecord>& records,
                                  CoolingTemperatureRow row) {
  const std::string text = sCoolingPartTemperatureText(records, row);
  return bWriteWholeFile(path, text.data(), text.size());
}

TransferFileRead eReadCoolingPartTemperature(MessageFiles& files, const std::string& path, CoolingTemperatureRow row,
                                             size_t storeLimit, CoolingPartTemperatures& read) {
  // Emptied before the file is opened, so Missing and FellBack leave no records of an earlier
  // read.
  read.records.clear();
  read.recordCount = 0;
  FileHandle file(std::fopen(path.c_str(), "r"));
  if (!file) return TransferFileRead::Missing;
  if (eCheckCoolingResultsTitle(files, file) == TitleCheck::FellBack) return TransferFileRead::FellBack;
  int element = 0;
  double top = 0.0, bottom = 0.0;
  while (bScanInt(file.get(), element) && bScanFiniteDouble(file.get(), top)) {
    if (row == CoolingTemperatureRow::TopAndBottom) {
      // A row that ends before its bottom value is neither stored nor counted.
      if (!bScanFiniteDouble(file.get(), bottom)) break;
    } else {
      bottom = top;
    }
    // Counting goes on past the limit: with storeLimit 3 and five rows, three are stored and
    // recordCount is 5, which lets the caller see the misfit.
    if (read.recordCount++ < storeLimit)
      read.records.push_back({element, top + kPartTemperatureOffset, bottom + kPartTemperatureOffset});
  }
  return TransferFileRead::Read;
}

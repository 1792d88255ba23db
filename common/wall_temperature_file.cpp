/*
 * Formats wall temperatures as text, writes them to disk and reads them back from an open file.
 * Both directions take the row form from the caller, since the file does not state it, so writer
 * and reader must be given the same one.
 */
#include "wall_temperature_file.h"

#include <cmath>

#include "format.h"
#include "number_parse.h"
#include "platform.h"

std::string sWallTemperatureText(const std::vector<WallTemperatureRecord>& records, WallTemperatureRow row) {
  std::string t = kWallTemperatureTitle;
  t += "\n";
  for (const WallTemperatureRecord& r : records) {
    if (row == WallTemperatureRow::OneValue)
      t += strFormat(" %8d   %le\n", r.element, r.topCelsius);
    else
      t += strFormat(r.connector ? " %5d   %le   %le\n" : " %8d   %le   %le\n", r.element, r.topCelsius,
                     r.bottomCelsius);
  }
  return t;
}

bool bWriteWallTemperature(const std::string& path, const std::vector<WallTemperatureRecord>& records,
                           WallTemperatureRow row) {
  const std::string text = sWallTemperatureText(records, row);
  return bWriteWholeFile(path, text.data(), text.size());
}

WallTemperatureRows readWallTemperatureRows(FILE* file, WallTemperatureRow row) {
  WallTemperatureRows read;
  char title[100];
  // An empty file gives no records and no fault.
  if (!std::fgets(title, sizeof title, file)) return read;
  int element = 0;
  while (bScanInt(file, element)) {
    WallTemperatureRecord r;
    r.element = element;
    // The values are read as the C library reads them, so that a "nan" in the file is found
    // and reported rather than taken for the end of the records.
    if (row == WallTemperatureRow::TopAndBottom) {
      // A row cut short ends the reading; its record is dropped and no fault is set.
      if (std::fscanf(file, "%lf %lf", &r.topCelsius, &r.bottomCelsius) != 2) break;
    } else {
      if (std::fscanf(file, "%lf", &r.topCelsius) != 1) break;
      // Filling both faces lets the checks below serve both row forms.
      r.bottomCelsius = r.topCelsius;
    }
    // Stored before the checks, so when a fault is set the last record is the offending one.
    read.records.push_back(r);
    if (!std::isfinite(r.topCelsius) || !std::isfinite(r.bottomCelsius)) {
      read.fault = WallTemperatureFault::NotFinite;
      break;
    }
    // A NaN compares false here, so the finite test has to come first.
    if (r.topCelsius <= -273.15 || r.bottomCelsius <= -273.15) {
      read.fault = WallTemperatureFault::AtOrBelowAbsoluteZero;
      break;
    }
  }
  return read;
}

#pragma once
// The mould-wall temperature file of the cooling solvers (base path + ".WL2" of the shell
// cooling solver, ".WL1" of the surface one), which the filling solver reads as the mould wall
// of every part element:
//
//   line 1   " /* COOL Mold Wall Temperature Profile for FILLHOLD */" (a title block)
//   records  " %8d   %le"          one value (".WL2"): the element's wall temperature in °C
//            " %8d   %le   %le"    two values (".WL1"): the top face, then the bottom face, in °C;
//            " %5d   %le   %le"    a connector's record in ".WL1"
//
// The first column is the element's number in the part-geometry file; every part-file element
// has a record (connectors included), so the filling solver's record count matches its element
// count. E-forms are written with three exponent digits; the reader takes any exponent.
#include <cstdio>
#include <string>
#include <vector>

inline constexpr const char* kWallTemperatureTitle = " /* COOL Mold Wall Temperature Profile for FILLHOLD */";

// The row form: ".WL2" one value, ".WL1" top and bottom.
enum class WallTemperatureRow { OneValue, TopAndBottom };

struct WallTemperatureRecord {
  int element = 0;          // number in the part-geometry file
  double topCelsius = 0;
  double bottomCelsius = 0; // a one-value row gives both faces its value
  bool connector = false;   // a connector's two-value record has the narrower number field
};

// The file image: the title line and one row per record, in the order given.
std::string sWallTemperatureText(const std::vector<WallTemperatureRecord>& records, WallTemperatureRow row);

// Writes the file whole (a temporary renamed into place). False when it cannot be written.
bool bWriteWallTemperature(const std::string& path, const std::vector<WallTemperatureRecord>& records,
                           WallTemperatureRow row);

// What the row reader found: the records in file order up to the first that cannot be read
// (an element number beyond the int range among them), or up to and including the first that
// holds no temperature, which `fault` then names.
enum class WallTemperatureFault { None, NotFinite, AtOrBelowAbsoluteZero };
struct WallTemperatureRows {
  std::vector<WallTemperatureRecord> records;
  WallTemperatureFault fault = WallTemperatureFault::None;
};

// Reads the title line (up to 99 characters) and the records of an open file.
WallTemperatureRows readWallTemperatureRows(FILE* file, WallTemperatureRow row);

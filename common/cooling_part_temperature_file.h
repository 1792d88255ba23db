#pragma once
// The cooling part-temperature file (base path + ".CT2" of the shell cooling solver, ".CT1" of
// the surface one): the part temperature at ejection of every part triangle and runner, which
// the warpage solvers take when the filling solver's part temperature is missing or does not
// fit their mesh.
//
//   line 1   " /* COOL Part Temperature Profile for WARP*/" (a title block)
//   records  " %8d   %le"        one value (shell): the element's temperature in °C
//            " %8d   %le   %le"  two values (surface): the top face, then the bottom face, in °C
//
// The first column is the element's number in the part-geometry file. The cooling solvers write
// a record for every part-file element, connectors included (the mean of their two nodes);
// channels and mould-exterior elements have none. The readers compare the record count with
// their element count and reject the file when they differ.
#include <cstddef>
#include <string>
#include <vector>

#include "message.h"
#include "transfer_file.h"

inline constexpr const char* kCoolingPartTemperatureTitle = " /* COOL Part Temperature Profile for WARP*/";

// The row form: the shell build writes and reads one value, the surface build two.
enum class CoolingTemperatureRow { OneValue, TopAndBottom };

struct CoolingPartTemperatureRecord {
  long element = 0;      // number in the part-geometry file
  double topK = 0.0;     // K
  double bottomK = 0.0;  // K; a one-value row gives both faces its value
};

// The file image: the title line and one row per record, in the order given. A one-value row
// writes the top temperature.
std::string sCoolingPartTemperatureText(const std::vector<CoolingPartTemperatureRecord>& records,
                                        CoolingTemperatureRow row);

// Writes the file whole (created or truncated). False when it cannot be written in full; a
// partly written file is removed.
bool bWriteCoolingPartTemperature(const std::string& path, const std::vector<CoolingPartTemperatureRecord>& records,
                                  CoolingTemperatureRow row);

// What the reader returns besides the outcome: the first `storeLimit` records in file order,
// with their element numbers as read, and the number of every record read.
struct CoolingPartTemperatures {
  std::vector<CoolingPartTemperatureRecord> records;
  size_t recordCount = 0;
};

// Checks the title block with the cooling fallback (eCheckCoolingResultsTitle): a damaged block
// prints the fallback notice, reads nothing and returns FellBack, and the caller takes the
// filling solver's temperatures instead. Otherwise reads records of an element number ("%d")
// and the row's values ("%lf") until an element number cannot be read; values back in K.
// Numbers are read strictly: a value that is nan, an infinity or beyond the double range (and
// an element number beyond the int range) ends the records like text that is no number, so
// such a file falls short of the element count instead of loading a value that is no
// temperature. Records beyond `storeLimit` (the reader's element count) are only counted.
TransferFileRead eReadCoolingPartTemperature(MessageFiles& files, const std::string& path, CoolingTemperatureRow row,
                                             size_t storeLimit, CoolingPartTemperatures& read);

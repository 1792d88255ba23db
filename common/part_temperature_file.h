#pragma once
// The part-temperature file (base path + ".PT2" in the shell build, ".PT1" in the surface
// build): the filling solver's part temperature at the end of packing, one record per element
// of the part-geometry file, read by the warpage solvers as the ejection temperature.
//
//   line 1   " /* FILLHOLD Post-filling end part temperature */" (a title block)
//   records  "%ld  %le": element e = 1..E, the mean bulk temperature of its nodes in °C
//
// The records cover exactly the elements of the part-geometry file, line elements included
// (their values are not used): the readers compare the record count with the geometry's
// element count and reject the file when they differ.
#include <cstddef>
#include <string>
#include <vector>

#include "message.h"
#include "transfer_file.h"

inline constexpr const char* kPartTemperatureTitle = " /* FILLHOLD Post-filling end part temperature */";
inline constexpr double kPartTemperatureOffset = 273.15;  // K <-> °C, both ends

struct PartTemperatureRecord {
  long element = 0;
  double temperatureK = 0.0;
};

// The file image; temperatureK[e - 1] is the temperature of element e (K).
std::string sPartTemperatureText(const std::vector<double>& temperatureK);

// Writes the file whole (created or truncated). False when it cannot be written in full; a
// partly written file is removed.
bool bWritePartTemperature(const std::string& path, const std::vector<double>& temperatureK);

// What the bounded reader returns: the first `storeLimit` records in file order and the
// number of every record read.
struct PartTemperatureRecords {
  std::vector<PartTemperatureRecord> records;
  size_t recordCount = 0;
};

// Checks the title block (vCheckTitleFormat: a damaged title stops the run), then reads "%d"
// and "%lf" records until an element number cannot be read; values back in K. Numbers are read
// strictly: a temperature that is nan, an infinity or beyond the double range (and an element
// number beyond the int range) ends the records like text that is no number, so such a file
// falls short of its element count. Records beyond `storeLimit` (the reader's element count)
// are only counted. The element numbers are returned as read: one warpage reader takes the
// records in order, the other by number, and each checks them against its own mesh.
TransferFileRead eReadPartTemperature(MessageFiles& files, const std::string& path, size_t storeLimit,
                                      PartTemperatureRecords& read);
// The same without a bound: every record is returned.
TransferFileRead eReadPartTemperature(MessageFiles& files, const std::string& path,
                                      std::vector<PartTemperatureRecord>& records);

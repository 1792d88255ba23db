#pragma once
// The flow-results file (base path + ".FT2" in the shell build, ".FT1" in the surface
// build): the filling solver's end-of-fill melt temperature of every part node, read by the
// cooling solver of shell models as the melt temperature of the part elements.
//
//   line 1   "/* FILLHOLD/Varid3U Part Temperature(Filling) */" (both builds; at most 99
//            characters, no data)
//   rows     "%ld   %le": node k = 1..N, bulk temperature in °C
//
// No count line and no end line: the reader takes rows until a node number cannot be read,
// row i for node i. The writer converts with 273 (K - 273), the reader back with 273.15, so a
// temperature read back is 0.15 K above the one written; both ends keep their stated offsets.
#include <string>
#include <vector>

#include "transfer_file.h"

inline constexpr const char* kFlowResultsTitle = "/* FILLHOLD/Varid3U Part Temperature(Filling) */";
inline constexpr double kFlowResultsWriteOffset = 273.0;   // K -> °C of the writer
inline constexpr double kFlowResultsReadOffset = 273.15;   // °C -> K of the reader

// The file image; bulkTemperatureK[k - 1] is the bulk temperature of node k (K).
std::string sFlowResultsText(const std::vector<double>& bulkTemperatureK);

// Writes the file whole (created or truncated). False when it cannot be written in full; a
// partly written file is removed, so the cooling solver never reads a torn one.
bool bWriteFlowResults(const std::string& path, const std::vector<double>& bulkTemperatureK);

// Skips the first line, then reads "%d" and "%lf" pairs until a node number cannot be read;
// temperatureK[i] is row i + 1's value + 273.15. A row whose temperature cannot be read ends
// the rows without being counted.
TransferFileRead eReadFlowResults(const std::string& path, std::vector<double>& temperatureK);

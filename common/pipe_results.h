#pragma once
// The pipe-results file (".PI2"): coolant flow and properties per channel-file element,
// written by the channel network solver and read by the cooling solver of shell models.
//
//   line 1: the element count of the channel-geometry file, "%5d"
//   one row per element in channel-file order:
//   "%-3d  %-6.4le  %-6.4le  %-6.2lf  %-6.4le  %-6.4le  %-6.4le  %-6.4le"
//   element position, flow rate (cm³/s), pressure drop (dyn/cm²), coolant temperature (°C),
//   heat capacity, conductivity, density, viscosity (as in the process-condition file).
// Values are held in double precision, as the channel network solver computes them (a
// coolant property beyond the single-precision range stays a number); e-forms carry the
// three-digit exponent of the shared formatter.
#include <string>
#include <vector>

struct ChannelFlowResult {
  int element = 0;
  double flowRate = 0.0;
  double pressureDrop = 0.0;
  double coolantTemperature = 0.0;
  double heatCapacity = 0.0;
  double conductivity = 0.0;
  double density = 0.0;
  double viscosity = 0.0;
};

// The whole file; the count line is the number of rows.
std::string sPipeResultsText(const std::vector<ChannelFlowResult>& rows);

// Writes the file through a temporary beside it that is renamed over `path` once complete,
// so a failed write leaves no partial file. False on failure.
bool bWritePipeResults(const std::string& path, const std::vector<ChannelFlowResult>& rows);

enum class PipeResultsStatus {
  Absent,         // the file does not open
  CountMismatch,  // its row count differs from the channel-file element count
  Read,           // rows read, one per channel-file position
};

struct PipeResultsFile {
  PipeResultsStatus status = PipeResultsStatus::Absent;
  int rowCount = 0;                     // rows counted on the first pass
  std::vector<ChannelFlowResult> rows;  // Read: the rows whose element is 1..count, in file order
};

// Reads the file once: the count line is skipped (its value is not used); rows are counted
// while an element number and seven reals can be read; when the count equals
// `channelElementCount` the rows are read again and kept. A row whose element number lies
// outside 1..count has no element and is skipped.
PipeResultsFile readPipeResults(const std::string& path, int channelElementCount);

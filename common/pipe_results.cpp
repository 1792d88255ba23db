/*
 * Formats the flow results of the channel elements as a text table and reads such a table back.
 * Reading goes over the rows twice through the same row reader: the first pass only counts them,
 * and the second stores them once the count matches what the caller expects.
 */
#include "pipe_results.h"

#include <cstdio>

#include "file_handle.h"
#include "format.h"
#include "platform.h"

std::string sPipeResultsText(const std::vector<ChannelFlowResult>& rows) {
  std::string text = strFormat("%5d\n", static_cast<int>(rows.size()));
  for (const ChannelFlowResult& r : rows) {
    text += strFormat("%-3d  %-6.4le  %-6.4le  %-6.2lf  %-6.4le  %-6.4le  %-6.4le  %-6.4le\n", r.element, r.flowRate,
                      r.pressureDrop, r.coolantTemperature, r.heatCapacity, r.conductivity, r.density, r.viscosity);
  }
  return text;
}

bool bWritePipeResults(const std::string& path, const std::vector<ChannelFlowResult>& rows) {
  const std::string text = sPipeResultsText(rows);
  return bWriteWholeFile(path, text.data(), text.size());
}

namespace {

void vSkipLine(FILE* file) {
  int c;
  while ((c = std::fgetc(file)) != EOF && c != '\n') {
  }
}

// The newline that ends the second format takes in any run of white space, so blank lines between
// rows do not matter.
bool bReadRow(FILE* file, ChannelFlowResult& r) {
  if (std::fscanf(file, "%d", &r.element) != 1) return false;
  return std::fscanf(file, "%lf %lf %lf %le %le %le %le\n", &r.flowRate, &r.pressureDrop, &r.coolantTemperature,
                     &r.heatCapacity, &r.conductivity, &r.density, &r.viscosity) == 7;
}

}  // namespace

PipeResultsFile readPipeResults(const std::string& path, int channelElementCount) {
  PipeResultsFile out;
  FileHandle file(std::fopen(path.c_str(), "r"));
  if (!file) return out;
  vSkipLine(file.get());
  ChannelFlowResult row;
  while (bReadRow(file.get(), row)) ++out.rowCount;
  if (out.rowCount != channelElementCount) {
    out.status = PipeResultsStatus::CountMismatch;
    return out;
  }
  out.status = PipeResultsStatus::Read;
  // rewind also clears the end-of-file state the counting pass may have left, so the second pass
  // can read again.
  std::rewind(file.get());
  vSkipLine(file.get());
  for (int i = 0; i < out.rowCount && bReadRow(file.get(), row); ++i) {
    if (row.element >= 1 && row.element <= channelElementCount) out.rows.push_back(row);
  }
  return out;
}

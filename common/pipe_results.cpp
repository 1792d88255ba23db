#include "pipe_results.h"

#include <cstdio>

#include "file_handle.h"
#include "format.h"
#include "platform.h"

std::string sPipeResultsText(const std::vector<ChannelFlowResult>& rows) {
  std::string text = strFormat("%5d\n", static_cast<int>(rows.size()));
  for (const ChannelFlowResult& r : rows) {
    text += strFormat("%-3d  %-6.4le  %-6.4le  %-6.2lf  %-6.4le  %-6.4le  %-6.4le  %-6.4le\n", r.element,
                      static_cast<double>(r.flowRate), static_cast<double>(r.pressureDrop),
                      static_cast<double>(r.coolantTemperature), static_cast<double>(r.heatCapacity),
                      static_cast<double>(r.conductivity), static_cast<double>(r.density),
                      static_cast<double>(r.viscosity));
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

bool bReadRow(FILE* file, ChannelFlowResult& r) {
  double flow, drop, temperature, capacity, conductivity, density, viscosity;
  if (std::fscanf(file, "%d", &r.element) != 1) return false;
  if (std::fscanf(file, "%lf %lf %lf %le %le %le %le\n", &flow, &drop, &temperature, &capacity, &conductivity,
                  &density, &viscosity) != 7) {
    return false;
  }
  r.flowRate = static_cast<float>(flow);
  r.pressureDrop = static_cast<float>(drop);
  r.coolantTemperature = static_cast<float>(temperature);
  r.heatCapacity = static_cast<float>(capacity);
  r.conductivity = static_cast<float>(conductivity);
  r.density = static_cast<float>(density);
  r.viscosity = static_cast<float>(viscosity);
  return true;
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
  std::rewind(file.get());
  vSkipLine(file.get());
  for (int i = 0; i < out.rowCount && bReadRow(file.get(), row); ++i) {
    if (row.element >= 1 && row.element <= channelElementCount) out.rows.push_back(row);
  }
  return out;
}

/*
 * Reads and writes the pipe section as lines of text fields. A caller first gets the count from
 * bReadPipeCount, then calls bReadPipeLine once per pipe, since both advance the same file
 * position.
 */
#include "pipe_section.h"

#include "format.h"
#include "text_fields.h"

bool bReadPipeCount(FILE* file, int& count) {
  std::string line;
  if (!bReadTextLine(file, line)) return false;
  if (!bReadFieldLine(file, line)) return false;
  TextFields f(line);
  return f.bNextInt(count);
}

bool bReadPipeLine(FILE* file, PipeSpec& p) {
  std::string line;
  if (!bReadFieldLine(file, line)) return false;
  TextFields f(line);
  // Fields are stored as they are read, so a failure midway leaves p partly changed.
  return f.bNextInt(p.pipeNumber) && f.bNextInt(p.inletNode) && f.bNextInt(p.outletNode) &&
         f.bNextInt(p.controlMode) && f.bNextReal(p.controlValue) && f.bNextReal(p.coolantTemperature) &&
         f.bNextReal(p.heatCapacity) && f.bNextReal(p.conductivity) && f.bNextReal(p.density) &&
         f.bNextReal(p.viscosity);
}

std::string sPipeSectionText(const std::vector<PipeSpec>& pipes) {
  std::string text = std::string(kPipeSectionName) + "\n";
  // bReadPipeCount skips one line here; without this heading it would skip the count itself.
  text += " pipe  inlet  outlet  mode  value  T(C)  cp  k  density  viscosity\n";
  text += strFormat("%d \n", static_cast<int>(pipes.size()));
  for (const PipeSpec& p : pipes) {
    text += strFormat("%d %d %d %d %g %g %g %g %g %g\n", p.pipeNumber, p.inletNode, p.outletNode, p.controlMode,
                      p.controlValue, p.coolantTemperature, p.heatCapacity, p.conductivity, p.density, p.viscosity);
  }
  return text;
}

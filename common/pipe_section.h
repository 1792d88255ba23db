#pragma once
// The pipe section "[Pipes_ProcessData]" of the process-condition file: one line per pipe of
// the cooling-channel network, read by the channel network solver and the cooling solvers.
//
//   [Pipes_ProcessData]
//   one line that readers skip
//   pipe count
//   per pipe: number  inlet node  outlet node  control mode  control value
//             coolant temperature  heat capacity  conductivity  density  viscosity  [rest]
//
// Nodes are channel-file node numbers; control mode 1 gives the inlet pressure (MPa), 0 the
// flow rate (cm³/s); the coolant temperature is in °C and the properties in CGS units.
#include <cstdio>
#include <string>
#include <vector>

inline constexpr char kPipeSectionName[] = "[Pipes_ProcessData]";

struct PipeSpec {
  int pipeNumber = 0;
  int inletNode = 0;
  int outletNode = 0;
  int controlMode = 0;        // 1 inlet pressure given, 0 flow rate given
  double controlValue = 0.0;  // as in the file: MPa or cm³/s
  double coolantTemperature = 0.0;  // °C
  double heatCapacity = 0.0;
  double conductivity = 0.0;
  double density = 0.0;
  double viscosity = 0.0;
};

// With `file` positioned after the section line: skips one line and reads the pipe count.
bool bReadPipeCount(FILE* file, int& count);
// Reads one pipe line; false when one of its ten fields cannot be read.
bool bReadPipeLine(FILE* file, PipeSpec& pipe);

// The section as a process-condition file carries it (section line to the last pipe line).
std::string sPipeSectionText(const std::vector<PipeSpec>& pipes);

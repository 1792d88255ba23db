#pragma once
// Figures the benchmarks print: wall time since a start and the peak resident memory.
#include <chrono>
#include <fstream>
#include <string>

inline double dSeconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Peak resident set of this process (VmHWM), KiB.
inline long iPeakResidentKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return 0;
}

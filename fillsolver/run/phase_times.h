#pragma once
// Wall time of the phases of a run, for the benchmarks: summed over the run's steps and kept
// in the run. When the environment variable MOULDSIM_PHASE_TIMES names a file, the run writes
// the figures so far there after every step and at its end, one "name value" line each; the
// console and the result files are the same either way.
#include <chrono>
#include <string>

// The phases of one step's pressure solution (s), summed over its iterations.
struct PressureSolveTimes {
  double numbering = 0.0;  // equation numbers and the pattern of the step
  double fluidity = 0.0;
  double elements = 0.0;   // element terms (parallel)
  double scatter = 0.0;    // serial scatter
  double check = 0.0, setup = 0.0, solve = 0.0;  // the solver: input checks, hierarchy, iteration
  double relaxation = 0.0;
  int iterations = 0;        // pressure iterations
  int solverIterations = 0;  // summed over the solves
};

struct RunPhaseTimes {
  double input = 0.0;            // settings, material and geometry files
  double shellProcessing = 0.0;  // part of the set-up: skin pairing and thicknesses
  double shellModelCopy = 0.0;   // part of shellProcessing: the mesh into the ShellModel and back
  double setup = 0.0;            // checks and set-up before the first step, shell processing included
  double fillingStep = 0.0;      // injection control and front advance
  double pressure = 0.0;         // the whole pressure solution, split in `solution`
  double temperature = 0.0;      // gapwise temperature, or temperature and cure
  double transport = 0.0;        // second material, fibre orientation, residual stress
  double endOfStep = 0.0;        // counters, result files, end of filling and packing
  double endOfRun = 0.0;
  int steps = 0;
  PressureSolveTimes solution;
};

// Adds the wall time from its construction to its end to one figure.
class PhaseTimer {
 public:
  explicit PhaseTimer(double& total) : total_(total), start_(std::chrono::steady_clock::now()) {}
  ~PhaseTimer() { total_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count(); }
  PhaseTimer(const PhaseTimer&) = delete;
  PhaseTimer& operator=(const PhaseTimer&) = delete;

 private:
  double& total_;
  std::chrono::steady_clock::time_point start_;
};

// The "name value" lines of the figures, in the order of the record.
std::string phaseTimesText(const RunPhaseTimes& times);
// Writes phaseTimesText to the file MOULDSIM_PHASE_TIMES names; nothing when it is not set.
void vWritePhaseTimes(const RunPhaseTimes& times);

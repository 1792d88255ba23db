/*
 * Turns the run's wall times and solver counters into lines of a name and a value, and writes them
 * to the file named by the environment variable MOULDSIM_PHASE_TIMES. When the variable is unset
 * or empty, nothing is formatted or opened.
 */
#include "run/phase_times.h"

#include <cstdio>
#include <cstdlib>

#include "format.h"

std::string phaseTimesText(const RunPhaseTimes& t) {
  const PressureSolveTimes& s = t.solution;
  std::string text;
  // Seconds are printed with six decimals, so 1.5 for input becomes "input 1.500000".
  auto line = [&](const char* name, double seconds) { text += strFormat("%s %.6f\n", name, seconds); };
  line("input", t.input);
  line("setup", t.setup);
  line("shell_processing", t.shellProcessing);
  line("shell_model_copy", t.shellModelCopy);
  line("filling_step", t.fillingStep);
  line("pressure", t.pressure);
  line("numbering", s.numbering);
  line("fluidity", s.fluidity);
  line("assembly_elements", s.elements);
  line("assembly_scatter", s.scatter);
  line("solver_check", s.check);
  line("solver_setup", s.setup);
  line("solver_solve", s.solve);
  line("relaxation", s.relaxation);
  line("temperature", t.temperature);
  line("transport", t.transport);
  line("end_of_step", t.endOfStep);
  line("end_of_run", t.endOfRun);
  text += strFormat("steps %d\npressure_iterations %d\nsolver_iterations %d\n", t.steps, s.iterations,
                    s.solverIterations);
  return text;
}

void vWritePhaseTimes(const RunPhaseTimes& times) {
  // Being static, the path is read once at the first call; later changes to the environment have
  // no effect.
  static const char* const path = std::getenv("MOULDSIM_PHASE_TIMES");
  if (path == nullptr || *path == '\0') return;
  // An open that fails is passed over silently, so timing output cannot stop a run.
  if (std::FILE* out = std::fopen(path, "w")) {
    const std::string text = phaseTimesText(times);
    std::fwrite(text.data(), 1, text.size(), out);
    std::fclose(out);
  }
}

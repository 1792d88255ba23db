// fillsolver: filling and packing analysis of one job.
#include <string>
#include <vector>

#include "run_control.h"

int main(int argc, char** argv) {
  FillRun run;
  std::vector<std::string> words(argv + 1, argv + argc);
  return iFillSolverMain(run, words);
}

#pragma once
// Run control of the filling solver: the stage sequence of one run, from the command line to
// the end of the run.
#include <string>
#include <vector>

#include "run/fill_run.h"

// The whole program: `words` are the command-line words after the program name. Returns the
// exit status (0 finished, 1 usage or coded error stop).
int iFillSolverMain(FillRun& run, const std::vector<std::string>& words);
// A program's entry: one run of the given build variant on the process's command line.
int iFillSolverProgram(const FillVariant& variant, int argc, char** argv);

// The stages, in the order iFillSolverMain runs them.
void vReadInputData(FillRun& run);
void vCheckAndSetup(FillRun& run);
void vRunTimeSteps(FillRun& run);
void vEndOfRun(FillRun& run);

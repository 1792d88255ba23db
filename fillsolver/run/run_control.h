#pragma once
// Run control of the filling solver: command line, working files, report head, the stage
// sequence and the end of the run.
#include <string>
#include <vector>

#include "run/fill_run.h"

// The whole program: `words` are the command-line words after the program name. Returns the
// exit status (0 finished, 1 usage or coded error stop).
int iFillSolverMain(FillRun& run, const std::vector<std::string>& words);
// A program's entry: one run of the given build variant on the process's command line.
int iFillSolverProgram(const FillVariant& variant, int argc, char** argv);

void vWriteReportHead(FillRun& run);
void vReadInputData(FillRun& run);
void vCheckWorkingFiles(FillRun& run);
// After the settings and material are read: the thermoset overrides and the QuickFill
// switches of the run.
void vSetAnalysisSwitches(FillRun& run);
void vCheckAndSetup(FillRun& run);
void vRunTimeSteps(FillRun& run);
void vEndOfRun(FillRun& run);

// Readers of the input stage.
void vReadComputeData(FillRun& run);
void vReadProcessData(FillRun& run);
void vReadMaterialData(FillRun& run);

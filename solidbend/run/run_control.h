#pragma once
// The solid warpage solver's run: command line and working-file names, report head, input
// stage, machine lines and thread count, pre-processing, closing lines.
#include <string>
#include <vector>

#include "command_line.h"
#include "model/solid_warp_model.h"

// The whole run on the command-line words after the program name; the exit status. Without
// "1@" only the usage line is printed (status 1).
int iSolidBendMain(SolidWarpModel& run, const std::vector<std::string>& words);

// Working-file names (base path + extension) and install paths (install directory +
// "Standard/...") of a command line.
void vBuildSolidFileNames(SolidWarpModel& run, const CommandLine& commandLine);

// Compute data and fixed nodes, both meshes, process conditions, material; then the closing
// lines of the input stage.
void vReadSolidInputData(SolidWarpModel& run);

// Cell faces, material constants of the polymer materials, cell volumes, numbering, clearing, shell coupling and
// fixing, residual stress and temperatures, nodal averages.
void vPreprocessSolidModel(SolidWarpModel& run);

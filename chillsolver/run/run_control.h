#pragma once
// Run control of the cooling solver: command line, working-file names, report head, the
// stages in order and the end of the run.
#include <string>
#include <vector>

#include "run/cool_model.h"

// The whole program: `words` are the command-line words after the program name. Returns the
// exit status (0 finished, 1 usage or a coded stop). `analysis` replaces the shell build's
// analysis stage when given (the surface build brings its own).
int iChillsolverMain(CoolModel& model, const std::vector<std::string>& words, void (*analysis)(CoolModel&) = nullptr);

// Base path + extension and install directory + name for every file of the run.
void vBuildCoolFileNames(CoolModel& model, const std::string& basePath, const std::string& installDirectory);

// The console banner, the report and log-message files begun anew, the HTML head, the release
// line, the three machine lines and the title block.
void vWriteCoolReportHead(CoolModel& model);

// The outer mould/melt iteration on the checked model: the part cycle, the mould system, the
// coolant march and the result files of every iteration, kept in `model.cycle` and
// `model.analysis`.
void vCoolAnalysis(CoolModel& model);

// CPU time, the report's name, the completion line and the HTML end.
void vWriteCoolRunEnd(CoolModel& model);

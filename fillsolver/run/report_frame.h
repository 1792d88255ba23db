#pragma once
// The report's frame: its HTML head with the release, machine and thread lines, the start
// banner of the input stage, and the end texts
// (CPU time, report path, completion banner, closing HTML).
#include "run/fill_run.h"

// Also fixes the run's thread count: the "-cpu" request when it is not 0 and not above the
// run time's maximum, else that maximum.
void vWriteReportHead(FillRun& run);
void vCheckWorkingFiles(FillRun& run);
// A result file the run wrote that is no longer a file at the end is a coded stop instead.
void vWriteEndOfRun(FillRun& run);

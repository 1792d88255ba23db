// bendsolver-surface: warpage analysis of a surface model (the part's mid-plane, a thickness
// per element) from the filling and cooling results of the job.
#include "run/warp_run_control.h"

int main(int argc, char** argv) { return iBendSolverProgram(kSurfaceWarpVariant, argc, argv); }

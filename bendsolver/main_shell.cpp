// bendsolver-shell: warpage analysis of a shell model (the part's outer skin) from the filling
// and cooling results of the job.
#include "run/warp_run_control.h"

int main(int argc, char** argv) { return iBendSolverProgram(kShellWarpVariant, argc, argv); }

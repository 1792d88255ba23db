// fillsolver-shell: filling and packing analysis of a shell model (the part's outer skin).
#include "run/run_control.h"

int main(int argc, char** argv) { return iFillSolverProgram(kShellVariant, argc, argv); }

// fillsolver-surface: filling and packing analysis of a surface (mid-plane) model.
#include "run/run_control.h"

int main(int argc, char** argv) { return iFillSolverProgram(kSurfaceVariant, argc, argv); }

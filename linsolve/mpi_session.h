#pragma once

namespace linsolve {

// Starts MPI and hypre once per process, on first use, and registers their shutdown at
// process exit. A program that started MPI itself keeps it: then nothing is started or
// stopped here. Every solve uses MPI_COMM_SELF only.
void ensureMpiSession();

}  // namespace linsolve

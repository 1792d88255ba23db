#include "mpi_session.h"

#include <mpi.h>

#include <HYPRE_utilities.h>

#include <cstdlib>

namespace linsolve {
namespace {

bool sessionStarted = false;
bool mpiStartedHere = false;

void endSession() {
  HYPRE_Finalize();
  int finalized = 0;
  MPI_Finalized(&finalized);
  if (mpiStartedHere && !finalized) MPI_Finalize();
}

// The programs are started as single processes, never through an MPI launcher. These
// settings make such a singleton start of OpenMPI self-contained and quiet; they are set
// only where the process has none of its own (overwrite flag 0):
// - ess_singleton_isolated: without it MPI_Init forks a run-time daemon, which needs ssh or
//   rsh on the machine and fails without them;
// - btl self: one process talks only to itself, so no network transport (and no TCP
//   listener on every interface) is opened;
// - hwloc without the gl and opencl components, which otherwise probe X11 displays and
//   graphics drivers at every start.
void setSingletonSettings() {
  setenv("OMPI_MCA_ess_singleton_isolated", "1", 0);
  setenv("OMPI_MCA_btl", "self", 0);
  setenv("HWLOC_COMPONENTS", "-gl,-opencl", 0);
}

}  // namespace

void ensureMpiSession() {
  if (sessionStarted) return;
  sessionStarted = true;
  int initialized = 0;
  MPI_Initialized(&initialized);
  if (!initialized) {
    setSingletonSettings();
    int provided = 0;
    // Funneled: the programs run OpenMP loops, but only the main thread calls the solver.
    MPI_Init_thread(nullptr, nullptr, MPI_THREAD_FUNNELED, &provided);
    mpiStartedHere = true;
  }
  HYPRE_Init();
  std::atexit(endSession);
}

}  // namespace linsolve

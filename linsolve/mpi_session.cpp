#include "mpi_session.h"

#include <mpi.h>

#include <HYPRE_utilities.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace linsolve {
namespace {

bool sessionStarted = false;
bool mpiStartedHere = false;
std::string privateSessionFolder;  // made here, removed at the end of the process

void endSession() {
  HYPRE_Finalize();
  int finalized = 0;
  MPI_Finalized(&finalized);
  if (mpiStartedHere && !finalized) MPI_Finalize();
  if (!privateSessionFolder.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(privateSessionFolder, ignored);
  }
}

// Every isolated singleton gets the same job identity, so OpenMPI would put the session
// folders of all such processes on the machine at one path below the temporary folder, and
// one process ending removes the folder another is still using. A folder of the process's
// own keeps simultaneous runs (and simultaneous tests) apart.
void usePrivateSessionFolder() {
  if (std::getenv("OMPI_MCA_orte_tmpdir_base") != nullptr) return;
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/mouldsim-mpi-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) return;  // then OpenMPI's own default applies
  privateSessionFolder = pattern;
  setenv("OMPI_MCA_orte_tmpdir_base", privateSessionFolder.c_str(), 1);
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
    usePrivateSessionFolder();
    int provided = 0;
    // Funneled: the programs run OpenMP loops, but only the main thread calls the solver.
    MPI_Init_thread(nullptr, nullptr, MPI_THREAD_FUNNELED, &provided);
    mpiStartedHere = true;
  }
  HYPRE_Init();
  std::atexit(endSession);
}

}  // namespace linsolve

// Whole runs of the filling programs on generated parts: "shell", the closed skin of a
// 10 x 10 x 0.2 cm plate gated at a corner; "runner", the same plate fed through a 5 cm sprue
// on the middle of its top face; "surface", the plate's mid-plane of 0.2 cm wall gated at a
// corner. All with the example's Cross-WLF melt, Tait density and process (filling, then
// packing). Each run is a child process; the table gives its wall time, the wall time up to
// the first step row (input, shell processing and set-up), the steps and pressure iterations
// counted from the console's step table, the peak resident memory, and the thread count.
// Arguments: "sizes=10000" (triangles, the default; 1e5 takes minutes, 1e6 hours: use limit=),
// "threads=1,2,4,8" (the default), "models=shell,runner,surface" (the default), "jobs=<folder>" (keeps the
// generated jobs and their consoles there, e.g. for a profiler; by default a temporary folder),
// "limit=<s>" (cuts a run short after s seconds of wall time, status -9: its figures are those
// of the steps done, from the phase figures the run writes after every step), "amg=<names>"
// (runs each case once per multigrid setting of the pressure solver, e.g.
// "amg=default,exti-symmetric,classical-hybrid": the run is then the program's own entry called in a
// forked child of this benchmark, with the setting made first; the figures are taken alike).
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <omp.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "bench_figures.h"
#include "example_job.h"
#include "run/run_control.h"
#include "run/variant.h"
#include "samg.h"
#include "shell_shapes.h"
#include "test_support.h"

using namespace examplejob;

namespace {

struct RunFigures {
  double seconds = 0.0;
  double setupSeconds = 0.0;  // until the console shows the first step row
  int steps = 0;
  long iterations = 0;
  long peakKb = 0;
  int status = -1;  // -9: cut short at the time limit
  bool cut = false;
  std::map<std::string, double> phases;  // the run's own phase figures (MOULDSIM_PHASE_TIMES)
};

// A step row of the console table: "<step> <time> <pressure>| ... <flag> <iterations>".
bool bStepRow(const std::string& line, long& iterations) {
  if (line.find('|') == std::string::npos) return false;
  std::istringstream in(line);
  long step = 0;
  if (!(in >> step)) return false;
  std::string word, last;
  while (in >> word) last = word;
  char* end = nullptr;
  iterations = std::strtol(last.c_str(), &end, 10);
  return end && *end == '\0' && !last.empty();
}

// The multigrid settings of the pressure solver the "amg=" argument names.
struct AmgSetting {
  const char* name;
  SamgScalarOptions options;
};
constexpr AmgSetting kAmgSettings[] = {
    {"default", SamgScalarOptions{}},
    {"classical-hybrid", {10, 0, 3, 4, 4}},
    {"exti-hybrid", {10, 6, 3, 4, 4}},
    {"exti-symmetric", {10, 6, 6, 6, 4}},
    {"classical-l1", {10, 0, 13, 14, 4}},
    {"exti-l1", {10, 6, 8, 8, 4}},
};

RunFigures runOnce(const std::string& program, const std::string& base, const std::string& install, int threads,
                   double limitSeconds, const AmgSetting* amg = nullptr, bool shell = true) {
  const std::string outPath = base + ".console";
  std::vector<std::string> words = {program, base, "1@", install, "2@"};
  std::vector<char*> argv;
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  const std::string phasePath = base + ".phases";
  std::remove(phasePath.c_str());
  RunFigures f;
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (amg) {
    // The program's entry in a child of this process, under the chosen setting.
    std::fflush(stdout);
    pid = fork();
    if (pid < 0) return f;
    if (pid == 0) {
      const int in = open("/dev/null", O_RDONLY), out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (in < 0 || out < 0) _exit(127);
      dup2(in, 0);
      dup2(out, 1);
      dup2(out, 2);
      setenv("OMP_NUM_THREADS", std::to_string(threads).c_str(), 1);
      omp_set_num_threads(threads);  // the OpenMP library read its environment when it was loaded
      setenv("MOULDSIM_PHASE_TIMES", phasePath.c_str(), 1);
      vSetSamgScalarOptions(amg->options);
      const int status = iFillSolverProgram(shell ? kShellVariant : kSurfaceVariant, static_cast<int>(argv.size()) - 1,
                                            argv.data());
      std::fflush(nullptr);
      _exit(status);
    }
  } else if ((pid = spawnWithConsole(words, outPath,
                                     {"OMP_NUM_THREADS=" + std::to_string(threads), "MOULDSIM_PHASE_TIMES=" + phasePath})) < 0) {
    return f;
  }
  // Watch the console file for the first step row while the run goes on.
  int status = 0;
  rusage usage{};
  for (;;) {
    const pid_t done = wait4(pid, &status, WNOHANG, &usage);
    const double now = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (f.setupSeconds == 0.0) {
      std::istringstream console(testsupport::readFile(outPath));
      long it = 0;
      for (std::string line; std::getline(console, line);)
        if (bStepRow(line, it)) {
          f.setupSeconds = now;
          break;
        }
    }
    if (done == pid) {
      f.seconds = now;
      break;
    }
    if (limitSeconds > 0.0 && now > limitSeconds && !f.cut) {
      kill(pid, SIGKILL);  // the figures so far stand in the phase file of the last step
      f.cut = true;
    }
    struct timespec pause = {0, 20'000'000};
    nanosleep(&pause, nullptr);
  }
  f.status = f.cut ? -9 : WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::istringstream phases(testsupport::fileExists(phasePath) ? testsupport::readFile(phasePath) : "");
  std::string name;
  for (double value; phases >> name >> value;) f.phases[name] = value;
  f.peakKb = usage.ru_maxrss;
  std::istringstream console(testsupport::readFile(outPath));
  for (std::string line; std::getline(console, line);) {
    long it = 0;
    if (bStepRow(line, it)) {
      ++f.steps;
      f.iterations += it;
    }
  }
  return f;
}

std::string gateText(int node) {
  char line[128];
  std::snprintf(line, sizeof line, " %6d  %3d   0.0   0.0   100.0   0.0   100.0   0.0\n", node, 2);
  return std::string("[Gate_Info]\n") + line + "[EOF]\n";
}

// FNV-1a of a result file with its "Date/time" head lines left out, so that runs at other
// times compare equal.
std::uint64_t resultHash(const std::string& path) {
  std::istringstream in(testsupport::readFile(path));
  std::uint64_t h = 1469598103934665603ull;
  for (std::string line; std::getline(in, line);) {
    if (line.find("Date/time") != std::string::npos) continue;
    for (unsigned char ch : line + "\n") h = (h ^ ch) * 1099511628211ull;
  }
  return h;
}

// The result files of the job at `base`: every file of its folder but the input files, the
// console, the phase figures, the report and the log (they hold CPU times and dates), and the
// weld-line stand-in's record of its calls (each run adds its line).
std::map<std::string, std::uint64_t> resultHashes(const std::string& base) {
  static const std::vector<std::string> skipped = {".PG2", ".BC2", ".PG1", ".BC1", ".CPU", ".PRC", ".MAL", ".CG2",
                                                   ".console", ".phases", ".KD2", ".KD1", ".KLG2", ".KLG1", ".knitline"};
  std::map<std::string, std::uint64_t> hashes;
  const std::filesystem::path folder = std::filesystem::path(base).parent_path();
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string ext = entry.path().extension().string();
    if (std::find(skipped.begin(), skipped.end(), ext) != skipped.end()) continue;
    hashes[entry.path().filename().string()] = resultHash(entry.path().string());
  }
  return hashes;
}

struct PhaseRow {
  std::string label;
  RunFigures figures;
};

// The run's own split of its wall time: before the steps, per phase of the steps, the work
// outside the linear solver over the solver's, Krylov iterations per solve and the wall time
// of a pressure iteration.
void printPhaseTable(const std::vector<PhaseRow>& rows) {
  std::printf("\nPhases of the runs (s): before the steps | per step, summed over the run\n");
  std::printf("%-22s %7s %7s %7s | %7s %7s %7s %7s %7s %7s %7s %7s %7s %7s | %7s %6s %7s\n", "run", "input", "setup",
              "shell", "fillstp", "number", "fluid", "assemb", "amg-set", "solve", "relax", "temp", "transp",
              "endstep", "out/sol", "kry/it", "ms/pit");
  for (const PhaseRow& row : rows) {
    const auto& p = row.figures.phases;
    auto v = [&](const char* name) {
      const auto it = p.find(name);
      return it == p.end() ? 0.0 : it->second;
    };
    const double solver = v("solver_setup") + v("solver_solve") + v("solver_check");
    const double stepTotal = v("filling_step") + v("pressure") + v("temperature") + v("transport") + v("end_of_step");
    const double iterations = v("pressure_iterations");
    std::printf("%-22s %7.2f %7.2f %7.2f | %7.2f %7.2f %7.2f %7.2f %7.2f %7.2f %7.2f %7.2f %7.2f %7.2f | %7.2f %6.1f %7.2f\n",
                row.label.c_str(), v("input"), v("setup"), v("shell_processing"), v("filling_step"), v("numbering"),
                v("fluidity"), v("assembly_elements") + v("assembly_scatter"), v("solver_setup"),
                v("solver_solve") + v("solver_check"), v("relaxation"), v("temperature"), v("transport"),
                v("end_of_step"), solver > 0.0 ? (stepTotal - solver) / solver : 0.0,
                iterations > 0.0 ? v("solver_iterations") / iterations : 0.0,
                iterations > 0.0 ? 1e3 * v("pressure") / iterations : 0.0);
  }
}

}  // namespace

int main(int argc, char** argv) {
  auto list = [&](const char* key, const std::string& fallback) { return benchArgumentList(argc, argv, key, fallback); };
  std::vector<int> sizes, threadCounts;
  for (const auto& v : list("sizes", "10000")) sizes.push_back(std::stoi(v));
  for (const auto& v : list("threads", "1,2,4,8")) threadCounts.push_back(std::stoi(v));
  const std::vector<std::string> models = list("models", "shell,runner,surface");
  const double limit = std::stod(list("limit", "0").front());
  std::vector<const AmgSetting*> amgSettings;
  for (const auto& name : list("amg", "")) {
    const AmgSetting* found = nullptr;
    for (const AmgSetting& a : kAmgSettings)
      if (name == a.name) found = &a;
    if (!found) {
      std::fprintf(stderr, "unknown multigrid setting '%s'\n", name.c_str());
      return 2;
    }
    amgSettings.push_back(found);
  }
  if (amgSettings.empty()) amgSettings.push_back(nullptr);  // the programs as they are
  testsupport::TempDir temporary;
  const std::vector<std::string> kept = list("jobs", "");
  const std::string root = kept.empty() ? temporary.path() : kept.front();
  auto inRoot = [&](const std::string& name) { return root + "/" + name; };
  std::filesystem::create_directories(root);
  const std::string install = inRoot("install/");
  examplejob::writeInstallTree(install, testsupport::binaryPath("tools"));
  std::printf("Whole filling and packing runs (Cross-WLF, Tait; corner gate); wall times in s\n");
  std::printf("%-8s %9s %7s %8s %8s %6s %7s %9s %8s %7s %6s %s\n", "model", "triangles", "threads", "wall",
              "to-step1", "steps", "iters", "s/step", "peak MB", "B/tri", "status",
              "results (against the first thread count)");
  std::vector<PhaseRow> phaseRows;
  for (const std::string& model : models) {
    const bool shell = model != "surface";
    for (const int triangles : sizes) {
      const std::string base = inRoot(model + std::to_string(triangles) + "/part");
      ShellShape shape;
      int gate = 1;
      if (shell) {
        // The closed skin of a 10 x 10 x 0.2 cm plate: two faces of cells x cells squares and
        // a rim one square high; 4 cells² + 8 cells triangles.
        const int cells = static_cast<int>(std::lround(std::sqrt(triangles / 4.0 + 1.0) - 1.0));
        shape = thinBox(10.0, 10.0, 0.2, cells, cells, 1);
        if (model == "runner") {
          // A sprue of 20 segments, 0.6 cm wide, standing 5 cm on the middle of the top face;
          // the gate at its top.
          const int side = cells + 1;
          const int foot = side * side + (cells / 2) * side + cells / 2 + 1;
          gate = addRunner(shape, foot, 0.0, 0.0, 1.0, 5.0, 20, 0.6);
        }
        examplejob::writeJob(base);
        testsupport::writeFile(base + ".PG2", geometryFileText(shape));
        testsupport::writeFile(base + ".BC2", gateText(gate));
      } else {
        const int cells = static_cast<int>(std::lround(std::sqrt(triangles / 2.0)));
        shape = midPlanePlate(10.0, 10.0, cells, cells, 0.2);
        examplejob::writeSurfaceJob(base);
        testsupport::writeFile(base + ".PG1", geometryFileText(shape));
        testsupport::writeFile(base + ".BC1", gateText(gate));
      }
      const std::string program =
          testsupport::binaryPath(shell ? "fillsolver/fillsolver-shell" : "fillsolver/fillsolver-surface");
      const int count = static_cast<int>(shape.elements.size());
      std::map<std::string, std::uint64_t> firstHashes;
      for (const AmgSetting* amg : amgSettings)
      for (const int threads : threadCounts) {
        const RunFigures f = runOnce(program, base, install, threads, limit, amg, shell);
        const std::string setting = amg ? std::string(" ") + amg->name : "";
        phaseRows.push_back({model + " " + std::to_string(count) + " x" + std::to_string(threads) + setting, f});
        // Result files of every thread count against those of the first.
        const auto hashes = resultHashes(base);
        std::string differing;
        if (firstHashes.empty()) firstHashes = hashes;
        for (const auto& [name, hash] : hashes)
          if (firstHashes.count(name) == 0 || firstHashes[name] != hash) differing += " " + name;
        if (hashes.size() != firstHashes.size()) differing += " (other file set)";
        std::printf("%-8s %9d %7d %8.2f %8.2f %6d %7ld %9.4f %8.1f %7.0f %6d %s%s\n", model.c_str(), count,
                    threads, f.seconds, f.setupSeconds, f.steps, f.iterations,
                    f.steps > 0 ? (f.seconds - f.setupSeconds) / f.steps : 0.0, f.peakKb / 1024.0,
                    1024.0 * f.peakKb / count, f.status, differing.empty() ? " same" : differing.c_str(),
                    setting.c_str());
        std::fflush(stdout);
      }
    }
  }
  printPhaseTable(phaseRows);
  return 0;
}

// Figures of the filling solver's input and shell-model processing stages, run as the front
// end runs them: the real fillsolver-shell program on a job of a closed thin box with one
// inlet, once without a shell-model cache (the fresh processing: thickness passes, pairing,
// connector filter, cache write) and once more reading the cache it wrote. The ".TKS" file
// is written beforehand by the modelprep program, so the solver's figures hold only its own
// work; modelprep's time is shown beside them. Each run is ended once its first filling step
// is done (the run's phase figures, MOULDSIM_PHASE_TIMES, tell when): what follows is the
// filling, not these stages.
//
// Two series of about 1e4, 1e5 and 1e6 triangles:
//   bigger part   walls of 0.1 cm squares, the box growing from 10 x 2.5 to 100 x 25 cm;
//   finer mesh    one 10 x 2.5 x 0.2 cm box meshed with squares from 0.1 down to 0.01 cm.
// Each line: triangles, then for both runs the wall seconds to the end of the first step, the
// shell-model processing's own seconds (of which the copy of the mesh into the processing's
// record and back), and the peak resident memory; the growth exponent of the fresh run's
// processing time and memory against the line before (1 is linear). Below each filling line,
// the processing library alone under the warpage rules on the same box (fresh, then reading
// the cache it wrote): seconds of the processing and peak memory of the process that built
// the model and ran it.
//
// Arguments, both optional: the filling program to measure (another build's, to compare),
// and how many sizes of each series to run (1 to 3; default 3).
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "example_job.h"
#include "shell_processing.h"
#include "shell_shapes.h"

namespace {

struct Figures {
  double seconds = 0.0;
  double peakMegabytes = 0.0;
  int status = -1;
  double shellSeconds = 0.0, copySeconds = 0.0;  // the run's phase figures
};

std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The value of "name value" in a phase-figures text, 0 when the line is missing.
double phaseValue(const std::string& text, const std::string& name) {
  const std::size_t at = text.find(name + " ");
  return at == std::string::npos || (at > 0 && text[at - 1] != '\n') ? 0.0 : std::atof(text.c_str() + at + name.size() + 1);
}

// Runs a program with standard input and output closed to /dev/null and waits for it; the
// figures are its wall time and its peak resident memory. (The peak of a forked child
// includes what it shared with this process before its exec, so this process stays small:
// the job files are written by a child of their own.) With `phases`, the program writes its
// phase figures there, and it is ended once they show its first step done.
Figures run(const std::string& program, const std::vector<std::string>& words, const std::string& folder,
            const std::string& phases = "") {
  std::vector<std::string> argv = {program};
  argv.insert(argv.end(), words.begin(), words.end());
  std::vector<char*> pointers;
  for (std::string& w : argv) pointers.push_back(w.data());
  pointers.push_back(nullptr);
  Figures f;
  if (!phases.empty()) std::remove(phases.c_str());
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    if (chdir(folder.c_str()) != 0) _exit(127);
    if (!phases.empty()) setenv("MOULDSIM_PHASE_TIMES", phases.c_str(), 1);
    execv(program.c_str(), pointers.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (pid < 0) return f;
  std::string figures;
  for (;;) {
    const pid_t done = wait4(pid, &status, phases.empty() ? 0 : WNOHANG, &usage);
    if (done == pid) break;
    if (done < 0) return f;
    // The figures are rewritten after every step; a text that holds its last line is whole.
    const std::string text = readText(phases);
    if (text.find("solver_iterations") != std::string::npos) {
      figures = text;
      kill(pid, SIGKILL);
      if (wait4(pid, &status, 0, &usage) != pid) return f;
      break;
    }
    usleep(2000);
  }
  f.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  f.peakMegabytes = usage.ru_maxrss / 1024.0;  // kilobytes on Linux
  f.status = !figures.empty() ? 0 : WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  f.shellSeconds = phaseValue(figures, "shell_processing");
  f.copySeconds = phaseValue(figures, "shell_model_copy");
  return f;
}

void writeText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

struct Size {
  double lx, ly;  // cm
  int nx, ny;
};

// Writes the job of one size in a child process, so that the shape and its file text never
// enlarge this process. Returns the triangle count, -1 on failure.
int writeJobFiles(const std::string& base, const Size& z) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    close(pipeEnds[0]);
    examplejob::writeJob(base);
    const examplejob::ShellShape box = examplejob::thinBox(z.lx, z.ly, 0.2, z.nx, z.ny, 1);
    writeText(base + ".PG2", examplejob::geometryFileText(box));
    writeText(base + ".BC2", "[Gate_Info]\n     1  2  0.0  0.0  100.0  0.0  0.0  0.0\n[EOF]\n");
    int triangles = 0;
    for (const auto& e : box.elements) triangles += e.node3 != 0;
    const ssize_t written = write(pipeEnds[1], &triangles, sizeof triangles);
    _exit(written == sizeof triangles ? 0 : 1);
  }
  close(pipeEnds[1]);
  int triangles = -1;
  if (pid < 0 || read(pipeEnds[0], &triangles, sizeof triangles) != sizeof triangles) triangles = -1;
  close(pipeEnds[0]);
  int status = 0;
  if (pid > 0) waitpid(pid, &status, 0);
  return triangles;
}

// The processing library alone under the warpage rules on the box of one size, in a child
// process: the model built from the shape, the processing timed (fresh when the cache
// `cacheName` beside the job is missing, else reading it). The peak memory is the child's.
Figures warpageRun(const std::string& base, const Size& z, const std::string& cacheName) {
  int pipeEnds[2];
  Figures f;
  if (pipe(pipeEnds) != 0) return f;
  const pid_t pid = fork();
  if (pid == 0) {
    close(pipeEnds[0]);
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 1);
    const examplejob::ShellShape box = examplejob::thinBox(z.lx, z.ly, 0.2, z.nx, z.ny, 1);
    shellmodel::ShellModel model = examplejob::shellModelOf(box);
    MessageFiles messages;
    messages.reportPath = base + ".warp.KD2";
    messages.logMessagePath = base + ".warp.KLG2";
    Platform platform = makeSystemPlatform();
    shellmodel::ShellJob job{messages, platform, shellmodel::warpageShellRules(), base + cacheName, base + ".TKS", "",
                             base};
    const auto start = std::chrono::steady_clock::now();
    int status = 0;
    try {
      shellmodel::vShellModelProcessing(model, job);
    } catch (const RunStop& stop) {
      status = stop.status;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double sent[2] = {seconds, static_cast<double>(status)};
    const ssize_t written = write(pipeEnds[1], sent, sizeof sent);
    _exit(written == sizeof sent ? 0 : 1);
  }
  close(pipeEnds[1]);
  double got[2] = {0.0, -1.0};
  const bool read = pid > 0 && ::read(pipeEnds[0], got, sizeof got) == sizeof got;
  close(pipeEnds[0]);
  int status = 0;
  rusage usage{};
  if (pid > 0) wait4(pid, &status, 0, &usage);
  f.seconds = f.shellSeconds = got[0];
  f.peakMegabytes = usage.ru_maxrss / 1024.0;
  f.status = read ? static_cast<int>(got[1]) : -1;
  return f;
}

double exponent(double now, double before, double n, double nBefore) {
  return before > 0.0 && now > 0.0 ? std::log(now / before) / std::log(n / nBefore) : 0.0;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("OMP_NUM_THREADS", "8", 0);
  const std::string program = std::filesystem::absolute(argc > 1 ? argv[1] : MOULDSIM_FILLSOLVER_SHELL).string();
  const int sizeCount = argc > 2 ? std::max(1, std::min(3, std::atoi(argv[2]))) : 3;
  const std::filesystem::path root = std::filesystem::temp_directory_path() /
                                     ("shell_processing_bench." + std::to_string(getpid()));
  const std::string install = (root / "install").string() + "/";
  examplejob::writeInstallTree(install, MOULDSIM_TOOLS_DIR);

  struct Series {
    const char* name;
    std::vector<Size> sizes;
  };
  const Series series[] = {
      {"bigger part", {{10.0, 2.5, 100, 25}, {31.6, 7.9, 316, 79}, {100.0, 25.0, 1000, 250}}},
      {"finer mesh", {{10.0, 2.5, 100, 25}, {10.0, 2.5, 316, 79}, {10.0, 2.5, 1000, 250}}},
  };
  std::printf("%-12s %9s %9s | %8s %8s %7s %8s | %8s %8s %7s %8s | %6s %6s\n", "series", "triangles", "modelprep",
              "fresh s", "shell s", "copy s", "MB", "cached s", "shell s", "copy s", "MB", "exp(s)", "exp(MB)");
  for (const Series& s : series) {
    double lastTriangles = 0.0, lastSeconds = 0.0, lastMegabytes = 0.0;
    for (std::size_t k = 0; k < static_cast<std::size_t>(sizeCount); ++k) {
      const Size& z = s.sizes[k];
      const std::filesystem::path folder = root / "job";
      std::filesystem::remove_all(folder);
      std::filesystem::create_directories(folder);
      const std::string base = (folder / "part").string();
      const int triangles = writeJobFiles(base, z);
      if (triangles < 0) {
        std::printf("  (the job files could not be written)\n");
        continue;
      }

      const std::string modelPrepDir = install + "Software/R-Ivuru/modelprep";
      const Figures prep = run(modelPrepDir + "/modelprep.exe", {base, "1@", modelPrepDir, "2@"}, folder.string());
      const std::vector<std::string> words = {base, "1@", install, "2@"};
      const std::string phases = base + ".phases";
      const Figures fresh = run(program, words, folder.string(), phases);
      const Figures cached = run(program, words, folder.string(), phases);
      if (prep.status != 0 || fresh.status != 0 || cached.status != 0)
        std::printf("  (exit status: modelprep %d, fresh %d, cached %d)\n", prep.status, fresh.status, cached.status);
      std::printf("%-12s %9d %9.2f | %8.2f %8.3f %7.3f %8.0f | %8.2f %8.3f %7.3f %8.0f | %6.2f %6.2f\n", s.name,
                  triangles, prep.seconds, fresh.seconds, fresh.shellSeconds, fresh.copySeconds, fresh.peakMegabytes,
                  cached.seconds, cached.shellSeconds, cached.copySeconds, cached.peakMegabytes,
                  exponent(fresh.shellSeconds, lastSeconds, triangles, lastTriangles),
                  exponent(fresh.peakMegabytes, lastMegabytes, triangles, lastTriangles));
      const Figures warpFresh = warpageRun(base, z, ".warp.3DS");
      const Figures warpCached = warpageRun(base, z, ".warp.3DS");
      if (warpFresh.status != 0 || warpCached.status != 0)
        std::printf("  (warpage rules: status fresh %d, cached %d)\n", warpFresh.status, warpCached.status);
      std::printf("%-12s %9s %9s | %8s %8.3f %7s %8.0f | %8s %8.3f %7s %8.0f |\n", "  warpage", "", "", "",
                  warpFresh.shellSeconds, "", warpFresh.peakMegabytes, "", warpCached.shellSeconds, "",
                  warpCached.peakMegabytes);
      std::fflush(stdout);
      lastTriangles = triangles;
      lastSeconds = fresh.shellSeconds;
      lastMegabytes = fresh.peakMegabytes;
    }
  }
  std::filesystem::remove_all(root);
  return 0;
}

// Figures of the filling solver's input and shell-model processing stages, run as the front
// end runs them: the real fillsolver-shell program on a job of a closed thin box with one
// inlet, once without a shell-model cache (the fresh processing: thickness passes, pairing,
// connector filter, cache write) and once more reading the cache it wrote. The ".TKS" file
// is written beforehand by the modelprep program, so the solver's figures hold only its own
// work; modelprep's time is shown beside them.
//
// Two series of about 1e4, 1e5 and 1e6 triangles:
//   bigger part   walls of 0.1 cm squares, the box growing from 10 x 2.5 to 100 x 25 cm;
//   finer mesh    one 10 x 2.5 x 0.2 cm box meshed with squares from 0.1 down to 0.01 cm.
// Each line: triangles, wall seconds and peak resident memory of both runs, and the growth
// exponent of the fresh run's time and memory against the line before (1 is linear).
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "example_job.h"
#include "shell_shapes.h"

namespace {

struct Figures {
  double seconds = 0.0;
  double peakMegabytes = 0.0;
  int status = -1;
};

// Runs a program with standard input and output closed to /dev/null and waits for it; the
// figures are its wall time and its peak resident memory. (The peak of a forked child
// includes what it shared with this process before its exec, so this process stays small:
// the job files are written by a child of their own.)
Figures run(const std::string& program, const std::vector<std::string>& words, const std::string& folder) {
  std::vector<std::string> argv = {program};
  argv.insert(argv.end(), words.begin(), words.end());
  std::vector<char*> pointers;
  for (std::string& w : argv) pointers.push_back(w.data());
  pointers.push_back(nullptr);
  Figures f;
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    if (chdir(folder.c_str()) != 0) _exit(127);
    execv(program.c_str(), pointers.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (pid < 0 || wait4(pid, &status, 0, &usage) != pid) return f;
  f.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  f.peakMegabytes = usage.ru_maxrss / 1024.0;  // kilobytes on Linux
  f.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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

double exponent(double now, double before, double n, double nBefore) {
  return before > 0.0 && now > 0.0 ? std::log(now / before) / std::log(n / nBefore) : 0.0;
}

}  // namespace

int main() {
  setenv("OMP_NUM_THREADS", "8", 0);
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
  std::printf("%-12s %9s %10s %11s %9s %11s %9s %8s %8s\n", "series", "triangles", "modelprep", "fresh s",
              "fresh MB", "cached s", "cached MB", "exp(s)", "exp(MB)");
  for (const Series& s : series) {
    double lastTriangles = 0.0, lastSeconds = 0.0, lastMegabytes = 0.0;
    for (const Size& z : s.sizes) {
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
      const Figures fresh = run(MOULDSIM_FILLSOLVER_SHELL, words, folder.string());
      const Figures cached = run(MOULDSIM_FILLSOLVER_SHELL, words, folder.string());
      if (prep.status != 0 || fresh.status != 0 || cached.status != 0)
        std::printf("  (exit status: modelprep %d, fresh %d, cached %d)\n", prep.status, fresh.status, cached.status);
      std::printf("%-12s %9d %10.2f %11.2f %9.0f %11.2f %9.0f %8.2f %8.2f\n", s.name, triangles, prep.seconds,
                  fresh.seconds, fresh.peakMegabytes, cached.seconds, cached.peakMegabytes,
                  exponent(fresh.seconds, lastSeconds, triangles, lastTriangles),
                  exponent(fresh.peakMegabytes, lastMegabytes, triangles, lastTriangles));
      std::fflush(stdout);
      lastTriangles = triangles;
      lastSeconds = fresh.seconds;
      lastMegabytes = fresh.peakMegabytes;
    }
  }
  std::filesystem::remove_all(root);
  return 0;
}

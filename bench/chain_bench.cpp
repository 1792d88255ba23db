// The whole job chain on generated jobs of growing size, program by program in the order the
// front end starts them, each on what the one before wrote: pipe, chillsolver, fillsolver-shell,
// bendsolver-shell and solidbend (on its own copy of the job folder), chillsolver again on the
// filling results, fillsolver-shell again on the new wall temperatures, then the surface
// model: cool on a copy of the pipe results, fillsolver-surface, bendsolver-surface.
//
// Every program is a child process started as the front end starts it (base-path words, "1@",
// install words, "2@", "-cpu n"; pipe without an install folder), standard input at its end,
// console into a file. The chain runs once per thread count in the same folder, so that the
// result files of one run compare byte for byte with those of the other (the lines that carry
// a date, a release time, a CPU time or the thread count left out).
//
// The phases are the program's own: the console is read while the program runs and each line
// is stamped with the wall time it appeared at; a line that opens a stage of the program (its
// console heading) starts a phase, which lasts until the next such line.
//
// One table: per program and phase, wall time on each thread count, the speed-up, the growth of
// the time per doubling of the part triangles (t(n) / t(n/2), from the size before), peak
// resident memory, the program's iteration counts, for the boundary-element programs the peak
// memory against the 4 U² bytes of their dense single-precision matrix (U their unknowns as they
// print them), and whether the files the program wrote are the same on every thread count.
// Figures, not pass or fail.
//
// Arguments: "sizes=2000,4000,8000,16000,32000" (part triangles of the shell model, about; the
// default), "threads=1,8" (the default; the first is the reference of the comparison),
// "limit=<s>" (wall-time limit per program, 3600 by default: a program cut there shows status
// -9, and the chain goes on with the files it left; any other status but 0 ends the chain),
// "jobs=<folder>" (keeps the jobs and the consoles there, e.g. for a profiler; by default a
// temporary folder). A size whose dense boundary-element matrix does not fit into half the
// memory available now is skipped with a line saying so. A try in about 20 s: "sizes=200".
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bench_figures.h"
#include "chain_job.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

// ---- The job ------------------------------------------------------------------------------

// The chain job at a size: its base path (shell and surface model side by side) and the sizes
// of its models.
struct ChainJob {
  std::string base;
  int shellTriangles = 0, surfaceTriangles = 0, channelElements = 0;
};

ChainJob writeJobAt(const std::string& root, int triangles) {
  ChainJob job;
  job.base = examplejob::writeChainJob(root,
                                       {.triangles = triangles, .toolsBinaryDir = testsupport::binaryPath("tools")});
  const int m = examplejob::chainRefinement(triangles);
  job.shellTriangles = 8 * m * m + 12 * m;
  job.surfaceTriangles = 4 * m * m;
  job.channelElements = static_cast<int>(examplejob::chainChannelGeometry(std::max(1, m / 2)).elements.size());
  return job;
}

// ---- The programs and their phases --------------------------------------------------------

// A console line that opens a phase of a program: the phase lasts until the next such line.
struct PhaseMark {
  const char* text;   // a line holding this opens the phase
  const char* phase;
};

// The filling programs: input and set-up, the filling steps, packing, the results.
const std::vector<PhaseMark> kFillMarks = {
    {"analysis is beginning", "setup"},
    {"Time(s) Pres(Mpa)", "filling"},
    {"Packing process is beginning", "packing"},
    {"Post-filling stage results summary", "results"},
};
// The boundary-element cooling programs: input and the part side, the first assembly of the
// dense mould system, per mould/melt iteration the update of the system and its solve, the
// coolant march and the results of the iteration, the closing results.
const std::vector<PhaseMark> kCoolMarks = {
    {"Beginning of geometric processing", "first assembly"},
    {"Mold/Melt Iteration Number", "updates"},
    {"Total surface elements  ", "solves"},
    {"Mold/Melt Iteration Convergence Factor", "coolant, results"},
    {"Cooling stage results summary", "results"},
};
// The warpage programs: input and model, the search of the couplings, allocation, the element
// matrices, the in-mould and the demoulding solve, the results.
const std::vector<PhaseMark> kWarpMarks = {
    {"Searching processing", "search"},
    {"Allocate processing", "allocate"},
    {"Generating processing", "assembly"},
    {"Solving In-mold", "in-mould solve"},
    {"Solving Demolding", "demoulding solve"},
    {"Warpage stage results summary", "results"},
};
// The channel network: input, the manifolds.
const std::vector<PhaseMark> kPipeMarks = {
    {"analysis is beginning", "manifolds"},
};

// Where a program runs: the job folder, or the copy of it that solidbend gets.
enum class Folder { Job, SolidCopy };
enum class Counting { Fill, Cool, Warp, Pipe };

struct ChainStep {
  std::string label;
  const char* program;  // in the build tree
  Folder folder;
  bool install;
  const std::vector<PhaseMark>* marks;
  Counting counting;
};

const std::vector<ChainStep>& chainSteps() {
  static const std::vector<ChainStep> steps = {
      {"pipe", "pipe/pipe", Folder::Job, false, &kPipeMarks, Counting::Pipe},
      {"chillsolver", "chillsolver/chillsolver", Folder::Job, true, &kCoolMarks, Counting::Cool},
      {"fillsolver-shell", "fillsolver/fillsolver-shell", Folder::Job, true, &kFillMarks, Counting::Fill},
      {"bendsolver-shell", "bendsolver/bendsolver-shell", Folder::Job, true, &kWarpMarks, Counting::Warp},
      {"solidbend", "solidbend/solidbend", Folder::SolidCopy, true, &kWarpMarks, Counting::Warp},
      {"chillsolver 2", "chillsolver/chillsolver", Folder::Job, true, &kCoolMarks, Counting::Cool},
      {"fillsolver-shell 2", "fillsolver/fillsolver-shell", Folder::Job, true, &kFillMarks, Counting::Fill},
      {"cool", "cool/cool", Folder::Job, true, &kCoolMarks, Counting::Cool},
      {"fillsolver-surface", "fillsolver/fillsolver-surface", Folder::Job, true, &kFillMarks, Counting::Fill},
      {"bendsolver-surface", "bendsolver/bendsolver-surface", Folder::Job, true, &kWarpMarks, Counting::Warp},
  };
  return steps;
}

// ---- One program run ----------------------------------------------------------------------

struct StepFigures {
  bool ran = false;
  double seconds = 0.0;
  long peakKiB = 0;
  int status = -1;  // -9: cut at the time limit
  std::vector<std::pair<std::string, double>> phases;  // in the order they first came
  long iterations = 0, innerIterations = 0;            // see iterationText
  long unknowns = 0;                                   // of a boundary-element program, as printed
  std::map<std::string, std::uint64_t> written;        // files it wrote, their masked hashes
};

long lastNumber(const std::string& line) {
  long value = 0;
  std::istringstream in(line);
  for (std::string word; in >> word;) {
    char* end = nullptr;
    const long v = std::strtol(word.c_str(), &end, 10);
    if (end != word.c_str() && *end == '\0') value = v;
  }
  return value;
}

long numberAfter(const std::string& line, const char* key) {
  const size_t at = line.find(key);
  return at == std::string::npos ? 0 : std::strtol(line.c_str() + at + std::strlen(key), nullptr, 10);
}

// Counts a program's iterations from its console lines: the filling programs' step rows and
// pressure iterations (the row's last column), the cooling programs' mould/melt iterations and
// the mould solver's iterations summed over them (the last count printed before each outer
// test), pipe's network iterations summed over the manifolds; of the warpage programs, which
// print no solver iterations, the degrees of freedom.
struct IterationCounter {
  Counting counting;
  long lastInner = 0;
  void vLine(const std::string& line, StepFigures& f) {
    switch (counting) {
      case Counting::Fill:
        if (line.find('|') != std::string::npos) {
          std::istringstream in(line);
          long step = 0;
          if (in >> step) {
            ++f.iterations;
            f.innerIterations += lastNumber(line);
          }
        }
        break;
      case Counting::Cool:
        if (line.find("Mold/Melt Iteration Number") != std::string::npos) ++f.iterations;
        if (line.find("Mold Iteration No.") != std::string::npos) lastInner = numberAfter(line, "No.");
        if (line.find("Mold/Melt Iteration Convergence Factor") != std::string::npos) {
          f.innerIterations += lastInner;
          lastInner = 0;
        }
        if (line.find("Total surface elements  ") != std::string::npos) f.unknowns = numberAfter(line, "=");
        if (line.find("Unknowns=") != std::string::npos) f.unknowns = numberAfter(line, "Unknowns=");
        break;
      case Counting::Pipe:
        if (line.find("Pipe Iteration Convergence No.") != std::string::npos) f.iterations += numberAfter(line, "=");
        break;
      case Counting::Warp:
        if (line.find("Degree of freedom") != std::string::npos) f.iterations = numberAfter(line, "=");
        break;
    }
  }
};

std::string iterationText(Counting counting, const StepFigures& f) {
  char text[64] = "-";
  if (counting == Counting::Fill) std::snprintf(text, sizeof text, "%ld st/%ld it", f.iterations, f.innerIterations);
  if (counting == Counting::Cool) std::snprintf(text, sizeof text, "%ld out/%ld in", f.iterations, f.innerIterations);
  if (counting == Counting::Pipe) std::snprintf(text, sizeof text, "%ld", f.iterations);
  if (counting == Counting::Warp) std::snprintf(text, sizeof text, "%ld dof", f.iterations);
  return text;
}

// Runs `words` (program first) with standard input at its end and the console into
// `consolePath`, reading the console as it grows to time the phases.
StepFigures runStep(const std::vector<std::string>& words, const std::string& consolePath, double limitSeconds,
                    const ChainStep& step) {
  StepFigures f;
  f.ran = true;
  const auto start = std::chrono::steady_clock::now();
  // The thread count is the "-cpu" word's alone.
  const pid_t pid = spawnWithConsole(words, consolePath, {"OMP_NUM_THREADS"});
  if (pid < 0) return f;

  std::string phase = "input";
  double phaseStart = 0.0;
  std::map<std::string, double> sums;
  std::vector<std::string> order = {phase};
  IterationCounter counter{step.counting};
  std::ifstream console;
  std::string pending;
  auto readLines = [&](double now) {
    if (!console.is_open()) console.open(consolePath, std::ios::binary);
    if (!console.is_open()) return;
    console.clear();
    char buffer[65536];
    for (;;) {
      console.read(buffer, sizeof buffer);
      const std::streamsize got = console.gcount();
      if (got <= 0) break;
      pending.append(buffer, static_cast<size_t>(got));
    }
    size_t begin = 0;
    for (size_t end; (end = pending.find('\n', begin)) != std::string::npos; begin = end + 1) {
      const std::string line = pending.substr(begin, end - begin);
      counter.vLine(line, f);
      for (const PhaseMark& mark : *step.marks)
        if (line.find(mark.text) != std::string::npos) {
          sums[phase] += now - phaseStart;
          phase = mark.phase;
          phaseStart = now;
          if (std::find(order.begin(), order.end(), phase) == order.end()) order.push_back(phase);
          break;
        }
    }
    pending.erase(0, begin);
  };

  int status = 0;
  rusage usage{};
  bool cut = false;
  for (;;) {
    const pid_t done = wait4(pid, &status, WNOHANG, &usage);
    const double now = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    readLines(now);
    if (done == pid) {
      f.seconds = now;
      break;
    }
    if (limitSeconds > 0.0 && now > limitSeconds && !cut) {
      kill(pid, SIGKILL);
      cut = true;
    }
    struct timespec pause = {0, 10'000'000};
    nanosleep(&pause, nullptr);
  }
  sums[phase] += f.seconds - phaseStart;
  for (const std::string& name : order) f.phases.emplace_back(name, sums[name]);
  f.peakKiB = usage.ru_maxrss;
  f.status = cut ? -9 : WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return f;
}

// ---- Result files -------------------------------------------------------------------------

// A line that differs between two runs of the same job whatever the thread count: the date of
// a report or results head, the program's release time, a CPU time.
bool bTimeLine(const std::string& line) {
  static const char* const keys[] = {"Date/time", "Released Time", "CPU Time", "CPU time", "CPU-time",
                                     "processor available"};
  for (const char* key : keys)
    if (line.find(key) != std::string::npos) return true;
  return false;
}

// FNV-1a of a file with its time lines left out.
std::uint64_t maskedHash(const std::string& path) {
  std::istringstream in(testsupport::readFile(path));
  std::uint64_t h = 1469598103934665603ull;
  for (std::string line; std::getline(in, line);) {
    if (bTimeLine(line)) continue;
    for (unsigned char ch : line + "\n") h = (h ^ ch) * 1099511628211ull;
  }
  return h;
}

struct FileStamp {
  fs::file_time_type time;
  std::uintmax_t size = 0;
};

std::map<std::string, FileStamp> stamps(const std::string& folder) {
  std::map<std::string, FileStamp> out;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.is_regular_file()) out[entry.path().filename().string()] = {entry.last_write_time(), entry.file_size()};
  return out;
}

// ---- The chain ----------------------------------------------------------------------------

std::string copyFolder(const std::string& from, const std::string& to) {
  fs::remove_all(to);
  fs::copy(from, to, fs::copy_options::recursive);
  return to;
}

// Runs the chain on a fresh job at `root`; a status other than 0 (but a cut) ends it there.
std::vector<StepFigures> runChain(const std::string& root, const std::string& install, int triangles, int threads,
                                  double limitSeconds, ChainJob& job) {
  fs::remove_all(root + "/job");
  fs::remove_all(root + "/solid");
  job = writeJobAt(root, triangles);
  const std::string solidBase = root + "/solid/part";
  std::vector<StepFigures> figures;
  for (const ChainStep& step : chainSteps()) {
    // solidbend on its own copy of the job as the filling run left it (both warpage solvers
    // write the same files); cool on the pipe results of the same network.
    if (step.folder == Folder::SolidCopy) copyFolder(root + "/job", root + "/solid");
    if (step.label == "cool") fs::copy_file(job.base + ".PI2", job.base + ".PI1", fs::copy_options::overwrite_existing);
    const std::string base = step.folder == Folder::Job ? job.base : solidBase;
    const std::string folder = fs::path(base).parent_path().string();
    std::vector<std::string> words = {testsupport::binaryPath(step.program), base, "1@"};
    if (step.install) {
      words.push_back(install);
      words.push_back("2@");
    }
    words.push_back("-cpu");
    words.push_back(std::to_string(threads));
    std::string console = root + "/consoles/" + step.label + " x" + std::to_string(threads) + ".txt";
    std::replace(console.begin() + static_cast<long>(root.size()) + 10, console.end(), ' ', '-');
    const auto before = stamps(folder);
    std::fprintf(stderr, "  %d triangles, %d thread(s): %s ...\n", job.shellTriangles, threads, step.label.c_str());
    StepFigures f = runStep(words, console, limitSeconds, step);
    for (const auto& [name, stamp] : stamps(folder)) {
      const auto was = before.find(name);
      if (was == before.end() || was->second.time != stamp.time || was->second.size != stamp.size)
        f.written[name] = maskedHash(folder + "/" + name);
    }
    figures.push_back(f);
    // A program cut at the time limit leaves the files of its last finished stage, and the
    // programs after it still give their figures on them; any other failure ends the chain.
    if (f.status == -9) {
      std::printf("chain of %d triangles on %d thread(s): %s cut at the limit of %.0f s; the chain goes on with "
                  "the files it left\n",
                  job.shellTriangles, threads, step.label.c_str(), limitSeconds);
    } else if (f.status != 0) {
      std::printf("chain of %d triangles on %d thread(s) stopped: %s ended with status %d (console %s)\n",
                  job.shellTriangles, threads, step.label.c_str(), f.status, console.c_str());
      break;
    }
  }
  figures.resize(chainSteps().size());
  return figures;
}

// The memory available now (MemAvailable), bytes.
double dAvailableBytes() {
  std::ifstream meminfo("/proc/meminfo");
  std::string line;
  while (std::getline(meminfo, line))
    if (line.rfind("MemAvailable:", 0) == 0) return 1024.0 * std::stod(line.substr(13));
  return 0.0;
}

std::string uptimeText() {
  std::ifstream load("/proc/loadavg");
  std::string a, b, c;
  load >> a >> b >> c;
  return "load average " + a + ", " + b + ", " + c;
}

struct SizeRun {
  ChainJob job;
  std::vector<std::vector<StepFigures>> byThreads;  // [thread count][step]
};

double phaseSeconds(const StepFigures& f, const std::string& phase) {
  if (phase.empty()) return f.seconds;
  for (const auto& [name, seconds] : f.phases)
    if (name == phase) return seconds;
  return 0.0;
}

// The table of the sizes run so far.
void vPrintTable(FILE* out, const std::vector<SizeRun>& runs, const std::vector<int>& threadCounts) {
  std::fprintf(out, "%s at the end; wall times in s, memory in MB\n", uptimeText().c_str());
  std::fprintf(out,
               "dbl: time over the time of the size before (both whole runs), per doubling of the triangles; mem/4U2: peak memory "
               "over the 4 U^2 bytes of the dense matrix; share: the phase's part of the whole run on %d thread(s); "
               "results: files the program wrote, on every thread count against %d thread(s)\n",
               threadCounts.front(), threadCounts.front());
  std::fprintf(out, "%-18s %-17s %6s", "program", "phase", "tri");
  for (const int t : threadCounts) std::fprintf(out, " %8s", ("t" + std::to_string(t)).c_str());
  std::fprintf(out, " %6s", "speed");
  for (const int t : threadCounts) std::fprintf(out, " %6s", ("dbl" + std::to_string(t)).c_str());
  for (const int t : threadCounts) std::fprintf(out, " %8s", ("MB" + std::to_string(t)).c_str());
  std::fprintf(out, " %-16s %7s %s\n", "iterations", "mem/4U2", "results");
  const size_t last = threadCounts.size() - 1;
  for (size_t s = 0; s < chainSteps().size(); ++s) {
    const ChainStep& step = chainSteps()[s];
    // The phases in the order the largest run that got through the step shows them.
    std::vector<std::string> phases = {""};
    for (const SizeRun& run : runs)
      for (const auto& [name, seconds] : run.byThreads[0][s].phases)
        if (std::find(phases.begin(), phases.end(), name) == phases.end()) phases.push_back(name);
    for (const std::string& phase : phases) {
      // Per thread count the last size on which the program ended with 0: growth is measured
      // between whole runs only.
      std::vector<const SizeRun*> before(threadCounts.size(), nullptr);
      for (const SizeRun& run : runs) {
        const StepFigures& first = run.byThreads[0][s];
        if (!first.ran) continue;
        std::fprintf(out, "%-18s %-17s %6d", step.label.c_str(), phase.empty() ? "whole run" : phase.c_str(),
                    run.job.shellTriangles);
        for (const auto& byThreads : run.byThreads)
          std::fprintf(out, " %8.3f", byThreads[s].ran ? phaseSeconds(byThreads[s], phase) : 0.0);
        const double tFirst = phaseSeconds(first, phase), tLast = phaseSeconds(run.byThreads[last][s], phase);
        std::fprintf(out, " %6.2f", tLast > 0.0 ? tFirst / tLast : 0.0);
        for (size_t t = 0; t < run.byThreads.size(); ++t) {
          double growth = 0.0;
          if (before[t] && run.byThreads[t][s].status == 0) {
            const double was = phaseSeconds(before[t]->byThreads[t][s], phase);
            const double doublings = std::log2(double(run.job.shellTriangles) / before[t]->job.shellTriangles);
            if (was > 0.0 && doublings > 0.0)
              growth = std::pow(phaseSeconds(run.byThreads[t][s], phase) / was, 1.0 / doublings);
          }
          if (growth > 0.0) std::fprintf(out, " %6.2f", growth);
          else std::fprintf(out, " %6s", "-");
        }
        if (phase.empty()) {
          for (const auto& byThreads : run.byThreads) std::fprintf(out, " %8.1f", byThreads[s].peakKiB / 1024.0);
          // Every thread count's files against the first's: the names that differ or are missing.
          std::vector<std::string> differing;
          const auto& ref = first.written;
          for (size_t t = 1; t < run.byThreads.size(); ++t) {
            const auto& other = run.byThreads[t][s].written;
            for (const auto& [name, hash] : ref)
              if (other.count(name) == 0 || other.at(name) != hash) differing.push_back(name);
            for (const auto& [name, hash] : other)
              if (ref.count(name) == 0) differing.push_back(name);
          }
          std::sort(differing.begin(), differing.end());
          differing.erase(std::unique(differing.begin(), differing.end()), differing.end());
          std::string results = "same";
          for (size_t k = 0; k < differing.size(); ++k) results = (k == 0 ? "" : results + " ") + differing[k];
          if (results != "same") results = "differ: " + results;
          std::string status;
          for (size_t t = 0; t < run.byThreads.size(); ++t)
            if (run.byThreads[t][s].status != 0)
              status += " (status " + std::to_string(run.byThreads[t][s].status) + " on " +
                        std::to_string(threadCounts[t]) + ")";
          const long U = first.unknowns;
          char memory[16] = "-";
          if (U > 0) std::snprintf(memory, sizeof memory, "%.2f", 1024.0 * first.peakKiB / (4.0 * double(U) * U));
          std::fprintf(out, " %-16s %7s %s%s (%zu files)", iterationText(step.counting, first).c_str(), memory,
                      results.c_str(), status.c_str(), ref.size());
        } else if (first.seconds > 0.0) {
          std::fprintf(out, "  share %3.0f%%", 100.0 * tFirst / first.seconds);
        }
        std::fprintf(out, "\n");
        for (size_t t = 0; t < run.byThreads.size(); ++t)
          if (run.byThreads[t][s].status == 0) before[t] = &run;
      }
    }
  }
  std::fprintf(out, "\nFiles each program wrote (largest size):\n");
  if (!runs.empty())
    for (size_t s = 0; s < chainSteps().size(); ++s) {
      std::string names;
      for (const auto& [name, hash] : runs.back().byThreads[0][s].written) names += " " + name;
      std::fprintf(out, "  %-18s%s\n", chainSteps()[s].label.c_str(), names.c_str());
    }
}

}  // namespace

int main(int argc, char** argv) {
  auto list = [&](const char* key, const std::string& fallback) {
    return benchArgumentList(argc, argv, key, fallback);
  };
  std::vector<int> sizes, threadCounts;
  for (const auto& v : list("sizes", "2000,4000,8000,16000,32000")) sizes.push_back(std::stoi(v));
  for (const auto& v : list("threads", "1,8")) threadCounts.push_back(std::stoi(v));
  const double limit = std::stod(list("limit", "3600").front());
  testsupport::TempDir temporary;
  const std::vector<std::string> kept = list("jobs", "");
  const std::string root = kept.empty() ? temporary.path() : kept.front();
  fs::create_directories(root + "/consoles");
  const std::string install = root + "/install/";

  std::printf("Whole job chain on the example part at growing sizes; %s at the start\n", uptimeText().c_str());
  std::vector<SizeRun> runs;
  for (const int triangles : sizes) {
    // The dense matrices: chillsolver's of U ~ the part's triangles and the cooling elements,
    // cool's of two unknowns per mid-plane triangle; 4 bytes an entry. Half the memory
    // available now is the most this benchmark takes, the machine being shared.
    const int m = examplejob::chainRefinement(triangles);
    const int channels = static_cast<int>(examplejob::chainChannelGeometry(std::max(1, m / 2)).elements.size());
    const double chillU = 8.0 * m * m + 12.0 * m + 1 + channels, coolU = 2.0 * (4.0 * m * m + 1) + channels;
    const double chillBytes = 4.0 * chillU * chillU, coolBytes = 4.0 * coolU * coolU;
    const double available = dAvailableBytes();
    if (std::max(chillBytes, coolBytes) > 0.5 * available) {
      std::printf("size %d triangles skipped: chillsolver's dense matrix takes %.2f GB and cool's %.2f GB, %.2f GB "
                  "of memory available\n",
                  8 * m * m + 12 * m, chillBytes / 1e9, coolBytes / 1e9, available / 1e9);
      continue;
    }
    SizeRun run;
    for (const int threads : threadCounts)
      run.byThreads.push_back(runChain(root, install, triangles, threads, limit, run.job));
    runs.push_back(run);
    vPrintTable(stderr, runs, threadCounts);  // so far, in case a later size is cut
  }

  vPrintTable(stdout, runs, threadCounts);
  return 0;
}

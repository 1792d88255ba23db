#pragma once
// Figures the benchmarks print: wall time since a start and the peak resident memory, of this
// process or of a child that runs one case.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>

inline double dSeconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Peak resident set of this process (VmHWM), KiB.
inline long iPeakResidentKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return 0;
}

// Runs `work` in a child process with its standard output sent to /dev/null and returns what it
// returned (a plain record, copied through a pipe), or `failed` when the child gave nothing;
// `peakKiB` is the child's peak resident memory, so that one size never enlarges the next.
template <class Result, class Work>
Result runInChild(Work work, const Result& failed, long& peakKiB) {
  peakKiB = 0;
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return failed;
  const pid_t pid = fork();
  if (pid == 0) {
    close(pipeEnds[0]);
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 1);
    const Result sent = work();
    const ssize_t written = write(pipeEnds[1], &sent, sizeof sent);
    _exit(written == static_cast<ssize_t>(sizeof sent) ? 0 : 1);
  }
  close(pipeEnds[1]);
  Result result = failed;
  const bool got = pid > 0 && read(pipeEnds[0], &result, sizeof result) == static_cast<ssize_t>(sizeof result);
  close(pipeEnds[0]);
  int status = 0;
  rusage usage{};
  if (pid > 0) wait4(pid, &status, 0, &usage);
  peakKiB = usage.ru_maxrss;
  return got ? result : failed;
}

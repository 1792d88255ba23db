#pragma once
// Figures the benchmarks print: wall time since a start and the peak resident memory, of this
// process or of a child that runs one case.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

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

// The items of a "key=a,b,c" argument of a benchmark's command line (the last one given), or
// those of `fallback` when there is none.
inline std::vector<std::string> benchArgumentList(int argc, char** argv, const char* key, const std::string& fallback) {
  std::string text = fallback;
  const std::string prefix = std::string(key) + "=";
  for (int k = 1; k < argc; ++k)
    if (std::string(argv[k]).rfind(prefix, 0) == 0) text = argv[k] + prefix.size();
  std::vector<std::string> items;
  std::istringstream in(text);
  for (std::string item; std::getline(in, item, ',');) items.push_back(item);
  return items;
}

// Starts `words` (the program's path first) as a child process with standard input at its end
// and standard output and error into the file `consolePath`, in this process's environment
// changed by `changes`: "NAME=value" sets a variable, "NAME" alone removes it. Returns the
// child's id, or -1 when it could not be started; the caller waits for it (wait4 gives its
// peak memory).
inline pid_t spawnWithConsole(const std::vector<std::string>& words, const std::string& consolePath,
                              const std::vector<std::string>& changes) {
  std::vector<std::string> argWords = words;
  std::vector<char*> argv;
  for (auto& w : argWords) argv.push_back(w.data());
  argv.push_back(nullptr);
  auto nameOf = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    bool changed = false;
    for (const std::string& c : changes) changed = changed || nameOf(c) == nameOf(*e);
    if (!changed) env.emplace_back(*e);
  }
  for (const std::string& c : changes)
    if (c.find('=') != std::string::npos) env.push_back(c);
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, consolePath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = -1;
  const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return failed ? -1 : pid;
}

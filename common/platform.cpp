#include "platform.h"

#include <omp.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <thread>

#include "format.h"

extern char** environ;

namespace {
const auto kProcessStart = std::chrono::steady_clock::now();
}

Platform makeSystemPlatform() {
  Platform p;
  p.sleepMs = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
  p.clockMs = [] {
    return static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                      std::chrono::steady_clock::now() - kProcessStart)
                                      .count());
  };
  p.runProgram = iSpawnAndWait;
  p.readKey = [] { return std::getchar(); };
  return p;
}

std::string sExecutablePath() {
  char buf[PATH_MAX + 1];
  ssize_t n = readlink("/proc/self/exe", buf, PATH_MAX);
  if (n <= 0) return {};
  buf[n] = '\0';
  return buf;
}

std::string sFileModificationTime(const std::string& path) {
  struct stat st;
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return {};
  struct tm local;
  if (!localtime_r(&st.st_mtime, &local)) return {};
  return strFormat("%d/%d/%d %d:%d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                   local.tm_hour, local.tm_min);
}

std::string sLocalDateTime() {
  std::time_t now = std::time(nullptr);
  struct tm local;
  localtime_r(&now, &local);
  char buf[64];
  asctime_r(&local, buf);
  std::string text(buf);
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

int iProcessorCount() { return omp_get_num_procs(); }

int iMaxThreadCount() { return omp_get_max_threads(); }

bool bFileExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

void vDeleteFile(const std::string& path) { ::unlink(path.c_str()); }

bool bReadWholeFile(const std::string& path, std::string& bytes) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  // Only a regular file has an end: a device or a pipe in the place of the file (a link to
  // /dev/full or /dev/zero reads zeros for ever) is no file to read.
  struct stat st;
  if (::fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) {
    std::fclose(f);
    return false;
  }
  bytes.clear();
  char buffer[65536];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
  bool failed = std::ferror(f) != 0;
  std::fclose(f);
  return !failed;
}

bool bWriteWholeFile(const std::string& path, const void* bytes, size_t size) {
  // Written beside the file and renamed into its place: a reader finds the previous file
  // whole, or the new one whole, never one cut short by a full disk or a failed write.
  const std::string partial = path + ".part";
  FILE* f = std::fopen(partial.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes, 1, size, f) == size;
  ok = (std::fclose(f) == 0) && ok;
  ok = ok && std::rename(partial.c_str(), path.c_str()) == 0;
  if (!ok) std::remove(partial.c_str());
  return ok;
}

int iSpawnAndWait(const std::string& program, const std::vector<std::string>& argv) {
  std::vector<std::string> words = argv;
  if (words.empty()) words.push_back(program);
  std::vector<char*> cargv;
  for (auto& w : words) cargv.push_back(w.data());
  cargv.push_back(nullptr);
  std::fflush(stdout);
  pid_t pid = 0;
  if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, cargv.data(), environ) != 0) return -1;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool bOpenFailureIsLasting(int error, const char* mode) {
  // A folder in the place of the file, or a path through something that is no folder, stays
  // so; a missing file may still be on its way, but a file to be created whose folder is
  // missing cannot be.
  if (error == EISDIR || error == ENOTDIR) return true;
  return error == ENOENT && mode[0] != 'r';
}

FILE* pOpenWithRetry(const Platform& platform, const std::string& path, const char* mode,
                     int attempts, int intervalMs) {
  for (int attempt = 1; attempt <= attempts; ++attempt) {
    if (FILE* f = std::fopen(path.c_str(), mode)) return f;
    if (bOpenFailureIsLasting(errno, mode)) return nullptr;
    if (attempt < attempts) platform.sleepMs(intervalMs);
  }
  return nullptr;
}

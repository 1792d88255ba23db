// chain-step <figures file> <program> [<word>...]: starts <program> with the words (no shell),
// waits for it, and writes one line "<status> <wall seconds> <peak resident KiB>" to the
// figures file; exits with the program's status (255 when it could not start or was killed).
// The program inherits standard input, output and error. Its peak memory is the largest
// resident size among the children this process waited for: the one program.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "platform.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "Usage: chain-step <figures file> <program> [<word>...]\n");
    return 255;
  }
  const std::string program = argv[2];
  std::vector<std::string> words(argv + 2, argv + argc);
  const auto start = std::chrono::steady_clock::now();
  int status = iSpawnAndWait(program, words);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (status < 0) status = 255;
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  FILE* figures = std::fopen(argv[1], "w");
  if (!figures) {
    std::fprintf(stderr, "chain-step: cannot write %s\n", argv[1]);
    return 255;
  }
  std::fprintf(figures, "%d %.3f %ld\n", status, seconds, usage.ru_maxrss);
  std::fclose(figures);
  return status;
}

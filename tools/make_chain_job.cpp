// make-chain-job <folder> [<triangles>] [<tools binary folder>]: writes the chain job as
// <folder>/job/part.* (about <triangles> triangles on the shell model's box, 56 when not given)
// and the install tree as <folder>/install/, with the stand-in programs of the tools binary
// folder (by default the folder of this program).
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>

#include "chain_job.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 4) {
    std::fprintf(stderr, "Usage: make-chain-job <folder> [<triangles>] [<tools binary folder>]\n");
    return 1;
  }
  examplejob::ChainJobOptions options;
  if (argc > 2) {
    char* end = nullptr;
    const long triangles = std::strtol(argv[2], &end, 10);
    if (end == argv[2] || *end != '\0' || triangles <= 0 || triangles > 100000000) {
      std::fprintf(stderr, "make-chain-job: '%s' is not a triangle count\n", argv[2]);
      return 1;
    }
    options.triangles = static_cast<int>(triangles);
  }
  try {
    options.toolsBinaryDir = argc > 3 ? std::string(argv[3])
                                      : std::filesystem::canonical("/proc/self/exe").parent_path().string();
    examplejob::writeChainJob(argv[1], options);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make-chain-job: %s\n", e.what());
    return 1;
  }
  return 0;
}

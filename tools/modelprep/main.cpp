// modelprep: pairs the skins of a shell model and writes the wall thickness of every element
// of the job's part geometry into base + ".TKS".
//   modelprep "<base path>" 1@ "<modelprep directory>" 2@
#include <cstdio>
#include <string>
#include <vector>

#include "modelprep_job.h"

int main(int argc, char** argv) {
  const std::vector<std::string> words(argv + 1, argv + argc);
  std::string message;
  const int status = modelprep::iRunModelPrep(words, message);
  if (status != 0) std::fprintf(stderr, "modelprep: %s\n", message.c_str());
  return status;
}

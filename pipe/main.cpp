// pipe: coolant flow and pressure drop in the cooling-channel network of one job.
#include <string>
#include <vector>

#include "pipe_stages.h"

int main(int argc, char** argv) {
  PipeNetwork net;
  std::vector<std::string> words(argv + 1, argv + argc);
  return iPipeMain(net, words);
}

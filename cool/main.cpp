// cool: mould cooling analysis of a surface (mid-plane) model.
#include <string>
#include <vector>

#include "part_side.h"
#include "run/run_control.h"

int main(int argc, char** argv) {
  CoolModel model(kSurfaceCoolVariant);
  std::vector<std::string> words(argv + 1, argv + argc);
  return iChillsolverMain(model, words, vSurfaceCoolAnalysis);
}

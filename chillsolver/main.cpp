// chillsolver: mould cooling analysis of a shell model.
#include <string>
#include <vector>

#include "run/run_control.h"

int main(int argc, char** argv) {
  CoolModel model(kShellCoolVariant);
  std::vector<std::string> words(argv + 1, argv + argc);
  return iChillsolverMain(model, words);
}

// solidbend: warpage of a part meshed in solid cells, from the residual stress and the
// temperatures that the filling and cooling analyses left on its shell mesh.
#include <string>
#include <vector>

#include "run/run_control.h"

int main(int argc, char** argv) {
  SolidWarpModel run;
  std::vector<std::string> words(argv + 1, argv + argc);
  return iSolidBendMain(run, words);
}

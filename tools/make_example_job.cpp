// make-example-job <folder> [<tools binary folder>]: writes the example job as <folder>/job/part.*,
// its thermoset variant as <folder>/thermoset/part.*, its surface model as <folder>/surface/part.*, its solid model as <folder>/solid/part.* and the install tree as <folder>/install/.
#include <cstdio>
#include <exception>
#include <string>

#include "example_job.h"
#include "solid_shapes.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "Usage: make-example-job <folder> [<tools binary folder>]\n");
    return 1;
  }
  std::string folder = argv[1];
  std::string tools = argc > 2 ? argv[2] : "";
  try {
    examplejob::writeInstallTree(folder + "/install/", tools);
    examplejob::writeJob(folder + "/job/part");
    examplejob::writeThermosetJob(folder + "/thermoset/part");
    examplejob::writeSurfaceJob(folder + "/surface/part");
    examplejob::writeSolidJob(folder + "/solid/part");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make-example-job: %s\n", e.what());
    return 1;
  }
  return 0;
}

// Figures of the fibre orientation and the in-mould residual stress of the filling solver on
// a flat square plate of n x n squares of 0.1 cm (2 n² triangles, 0.2 cm wall, 6 gapwise
// layers), every node filled, pressure falling from the gated corner: one orientation step
// (the upwind march from the gate triangle to the far corner) and one residual-stress step of
// a cooling of 1 K. Each line: triangles, the shortest of three step times of each, the time
// per triangle, and the growth exponent of the orientation step against the line before
// (1 is linear).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "flow/fibre_orientation.h"
#include "flow/residual_stress.h"
#include "material/composite_properties.h"
#include "model/mesh_graph.h"
#include "model/model_allocation.h"

namespace {

void vPlate(FillRun& run, int n) {
  MeshModel& m = run.mesh;
  const int side = n + 1;
  m.nodeCount = side * side;
  m.elementCount = m.partElementCount = 2 * n * n;
  run.compute.layerCount = 6;
  run.compute.halfLayerMode = 1;
  run.process.fibreFilled = 1;
  run.process.residualStress = 1;
  run.process.fibreVolumeFraction = 0.2;
  MaterialData& md = run.material;
  md.viscosityModel[1] = 1;
  md.viscosityCoef[1][1] = 1000.0;
  md.modulusCount[1] = md.poissonCount[1] = md.expansionCount[1] = 2;
  md.modulus[1][1] = md.modulus[1][2] = 2.4e10;
  md.poissonRatio[1][1] = md.poissonRatio[1][2] = 0.38;
  md.expansionCoef[1][1] = md.expansionCoef[1][2] = 7e-5;
  vAllocateMeshArrays(run);
  vAllocateFieldArrays(run);
  auto node = [&](int i, int j) { return 1 + i + j * side; };
  for (int j = 0; j < side; ++j)
    for (int i = 0; i < side; ++i) {
      const int k = node(i, j);
      m.nodeX[k] = 0.1 * i;
      m.nodeY[k] = 0.1 * j;
      run.fields.equationIndex[k] = k;
      run.fields.pressure[k] = 1e7 - 1e5 * (m.nodeX[k] + m.nodeY[k]);
      run.fields.nodeState[k] = 2;
    }
  int e = 0;
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      const int a = node(i, j), b = node(i + 1, j), c = node(i, j + 1), d = node(i + 1, j + 1);
      for (const auto& t : {std::array<int, 3>{a, b, c}, std::array<int, 3>{b, d, c}}) {
        ++e;
        m.node1[e] = t[0], m.node2[e] = t[1], m.node3[e] = t[2];
        m.thickness[e] = 0.2;
        m.thicknessRatio[e] = 1.0;
      }
    }
  m.gateNodeCode[node(0, 0)] = 2;
  run.state.activeNodeCount = m.nodeCount;
  run.state.activeElementCount = m.elementCount;
  run.state.timeStep = 0.01;
  vElementAreaNormal(run);
  vNodeElementLists(run);
  vCompositeProperties(run);
  for (int l = 1; l <= run.compute.layerCount; ++l)
    for (int k = 1; k <= m.nodeCount; ++k) {
      run.fields.layerTemperatureOld[l][k] = 480.0f;
      run.fields.layerTemperature[l][k] = 479.0f;
    }
  run.state.packingTime = 100.0;
}

template <class F>
double dShortest(F&& step) {
  double best = 1e300;
  for (int r = 0; r < 3; ++r) {
    const auto start = std::chrono::steady_clock::now();
    step();
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  return best;
}

}  // namespace

int main() {
  std::printf("Fibre orientation and residual stress, one step each (flat plate, 6 layers)\n");
  std::printf("%10s %12s %14s %12s %14s %10s\n", "triangles", "fibre s", "fibre us/tri", "stress s", "stress us/tri",
              "exponent");
  double lastTime = 0.0, lastCount = 0.0;
  for (int n : {50, 100, 200, 300}) {
    FillRun run;
    vPlate(run, n);
    const double triangles = 2.0 * n * n;
    const double fibre = dShortest([&] { vFibreOrientation(run); });
    const double stress = dShortest([&] { vResidualStressStep(run); });
    if (run.fibre.fibreDoneCount != run.fibre.fibreTargetCount) std::printf("  (march incomplete)\n");
    std::printf("%10.0f %12.4f %14.3f %12.4f %14.3f", triangles, fibre, 1e6 * fibre / triangles, stress,
                1e6 * stress / triangles);
    if (lastCount > 0.0)
      std::printf(" %10.2f\n", std::log(fibre / lastTime) / std::log(triangles / lastCount));
    else
      std::printf(" %10s\n", "-");
    lastTime = fibre;
    lastCount = triangles;
  }
  return 0;
}

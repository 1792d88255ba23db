// The chain from the fibre orientation of the filling to the residual-stress profile that the
// warpage solvers read.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "elastic_pairs.h"
#include "fibre_fixture.h"
#include "flow/fibre_orientation.h"
#include "flow/residual_stress.h"
#include "material/composite_properties.h"
#include "residual_stress_profile.h"
#include "results/fibre_results.h"
#include "results/stress_profile.h"

namespace {

using fibrefixture::StripRun;

// A fibre-filled strip of three squares gated at the lower left corner: the orientation of
// ten filling steps, the gaps filled at the end of filling, then packing steps that cool every
// layer by 2 K. The stresses stay 0 while the holding time (5 s, plus a step and 0.01 s) has
// not passed, then grow with the cooling only; the profile carries non-zero resultants, the
// fibre orientation factor and flow directions turned to the fibres that pass the readers'
// unit-length and orthogonality checks.
TEST(FibreStressChain, ProfileCarriesOrientedStressesThatTheReadersAccept) {
  const int layers = 5;
  StripRun r(3, layers);
  FillRun& run = r.run;
  MeshModel& m = run.mesh;
  SolutionFields& f = run.fields;
  run.settings.residualStressPath = run.settings.baseName + ".RS2";
  vSetElasticPairs(run.material, 1, isotropicPairs(2.4e10, 0.38, 7e-5));
  run.process.fibreVolumeFraction = 0.15;
  run.process.holdingTime = 5.0;
  vCompositeProperties(run);

  // Pressure falling along the strip and slightly across it, all nodes filled.
  for (int i = 1; i <= m.nodeCount; ++i) {
    f.pressure[i] = 1e6 - 1e5 * m.nodeX[i] - 2e4 * m.nodeY[i];
    f.nodeState[i] = 2;
  }
  m.gateNodeCode[r.lower(0)] = 2;
  run.state.timeStep = 0.1;
  for (int step = 0; step < 10; ++step) vFibreOrientation(run);
  iFillFibreGaps(run);
  for (int i = 1; i <= m.nodeCount; ++i) {
    run.history.endOfFillPressure[i] = f.pressure[i];
    run.history.savedEquationIndex[i] = f.equationIndex[i];
  }

  run.state.timeStep = 1.0;
  double temperature = 480.0;
  for (int step = 1; step <= 10; ++step) {
    run.state.packingTime = step;
    for (int l = 1; l <= layers; ++l)
      for (int i = 1; i <= m.nodeCount; ++i) {
        f.layerTemperatureOld[l][i] = static_cast<float>(temperature);
        f.layerTemperature[l][i] = static_cast<float>(temperature - 2.0);
      }
    temperature -= 2.0;
    vResidualStressStep(run);
    for (int e = 1; e <= m.elementCount; ++e) {
      if (step <= 5) {  // the steps that end within the holding time of 5 s
        EXPECT_EQ(run.stress.stressResultant1[e], 0.0f) << step;
        EXPECT_EQ(run.stress.stressResultant2[e], 0.0f) << step;
      } else {
        EXPECT_GT(run.stress.stressResultant1[e], 0.0f) << step;  // tensile on cooling
        EXPECT_GT(run.stress.stressResultant2[e], 0.0f) << step;
      }
    }
  }
  // Five loaded steps of 2 K: the stresses grow linearly with the cooling.
  const float after = run.stress.stressResultant1[3];
  run.state.packingTime = 11.0;
  vResidualStressStep(run);
  EXPECT_NEAR(run.stress.stressResultant1[3], after * 6.0f / 5.0f, 1e-4 * after);

  vWriteResidualStressProfile(run);
  std::vector<InMoldStressRecord> read;
  ASSERT_EQ(eReadResidualStressProfile(run.settings, run.settings.residualStressPath, read), TransferFileRead::Read);
  ASSERT_EQ(read.size(), static_cast<size_t>(m.partElementCount));
  for (const InMoldStressRecord& rec : read) fibrefixture::expectCooledFibreRecord(rec);
  // The gate triangle's fibres lie across the flow d = (1, 0.2) / |(1, 0.2)|: its profile flow
  // direction is turned a right angle, and its factor is 1 - R = 0.5.
  const InMoldStressRecord gate = unitInMoldDirections(read[0]);
  EXPECT_NEAR(gate.flow.x * 1.0 + gate.flow.y * 0.2, 0.0, 1e-5);
  EXPECT_NEAR(gate.orientationFactor, 0.5, 1e-5);
}

}  // namespace

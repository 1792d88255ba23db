// Mass balance of a closed, pressurised cavity: raising the gate pressure of a full strip
// from p1 to p2 in one step of length Δt, the melt that enters through the gates equals the
// growth of the mass held by the node volumes, Q Δt = Σ_i V_i (ln ρ(p_i) - ln ρ(p1)), V_i the
// whole-gap node volumes the filling fills: exactly, for a small rise as for a rise from 1.5
// to 160 MPa, once the step has converged.
#include <gtest/gtest.h>

#include <cmath>

#include "flow/pressure_solution.h"
#include "flow_fixture.h"
#include "material_records.h"

namespace {

double lnDensity(const TaitCoefficients& tait, double p, double t) {
  double rho = 0.0, drho = 0.0, tt = 0.0;
  vTaitDensity(tait, p, t, tait.model, FibreMixing{}, rho, drho, tt);
  return std::log(rho);
}

TEST(CompressibilityMassBalance, GateFlowOfAClosedStripFillsTheNodeVolumes) {
  struct Case {
    double p1, p2;
  };
  for (const Case& c : {Case{1e7, 1.1e7}, Case{1.5e7, 1.6e9}}) {
    SCOPED_TRACE(c.p2);
    const double dt = 0.05, melt = 500.0;
    const int nx = 10;
    FlowRun f(stripMesh(10.0, 1.0, 0.2, nx), {.viscosity = 50.0, .meltTemperature = melt}, [](FillRun& r) {
      // The two-domain Tait form of an amorphous melt.
      r.material.tait[1] = {13, 0.97, 5.8e-4, 1.7e9, 4.5e-3, 0.97, 2.2e-4, 2.3e9, 3.0e-3, 378.15, 2.5e-8, 0, 0, 0};
    });
    vPrescribeFillState(f.run, [](int) { return 2; });
    InjectionState& st = f.run.state;
    st.unfilledNodeCount = 0;
    st.fillStepCount = 5;
    st.controlMode = 2;
    st.gatePressure = c.p2;
    st.timeStep = dt;
    const int nodes = 2 * (nx + 1);
    for (int i = 1; i <= nodes; ++i) {
      f.run.fields.equationIndex[i] = i;
      f.run.fields.pressure[i] = c.p1;
    }
    vSolvePressureStep(f.run);
    ASSERT_EQ(st.converged, 1);
    const TaitCoefficients& tait = f.run.material.tait[1];
    double stored = 0.0;  // the inlets' own volumes are fed by the machine, not through elements
    for (int i = 3; i <= nodes; ++i) {
      stored += f.run.fields.nodeVolume[i] * (lnDensity(tait, f.pressure(i), melt) - lnDensity(tait, c.p1, melt));
    }
    EXPECT_GT(stored, 0.0);
    // The flow is carried by pressure differences some 1e-4 of the pressure: the tolerance of
    // the iteration leaves about 1e-5 of it.
    EXPECT_NEAR(st.flowRate * dt, stored, 1e-4 * stored);
  }
}

}  // namespace

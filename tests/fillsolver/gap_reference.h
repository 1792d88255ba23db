#pragma once
// A reference for the gapwise temperature of a strip filled from one end: the steady 2-D
// (flow direction x gap) solution of the developed flow between two mould walls, marched
// along the flow on a fine grid. At every station the layer speeds are those of the melt's
// viscosity at the local temperatures under the pressure gradient that carries the flow per
// width Q / W (lubrication: no flow across the gap); the melt carries its heat along the flow
// (upwind in x), conducts it across the gap to the wall at its temperature and is heated by
// its shear, rho cp u dT/dx = lambda d²T/dz² + eta gammaDot². It holds where the melt has
// flowed past for longer than the conduction time of the layers that matter (upstream of the
// late-filled end of a fill).
#include <vector>

#include "input/material_data.h"

struct StripReferenceSpec {
  const MaterialData* material = nullptr;  // material 1: viscosity, density, cp, lambda
  double meltTemperature = 0.0;            // K, at the gate (x = 0)
  double wallTemperature = 0.0;            // K
  double gap = 0.2;                        // cm
  double flowPerWidth = 0.0;               // cm²/s: Q / W
  double pressure = 1e7;                   // dyn/cm², for the viscosity and the density
  int gapPoints = 201;                     // grid points from the mid-plane to the wall
  double step = 2e-3;                      // cm along the flow
  bool viscousHeating = true;
};

struct StripStation {
  double x = 0.0;
  std::vector<double> temperature;  // K at the gap points, mid-plane first, wall last
  double frozenFraction = 0.0;      // share of the half gap below `frozenBelow`
  double bulkTemperature = 0.0;     // K, speed-weighted gap mean
};

// The temperature profiles at the stations (cm from the gate, ascending); the frozen share
// counts the half gap colder than `frozenBelow` (K).
std::vector<StripStation> marchStrip(const StripReferenceSpec& spec, const std::vector<double>& stations,
                                     double frozenBelow);

// The profile of a station at `layers` equally spaced depths from the mid-plane to the wall
// (the layers of the filling solver), by linear interpolation.
std::vector<double> atLayers(const StripReferenceSpec& spec, const StripStation& station, int layers);

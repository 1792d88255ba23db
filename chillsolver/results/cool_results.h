#pragma once
// The results of one mould/melt iteration, rewritten on every iteration so the files on disk
// always hold the last finished one:
//   - the part temperature at ejection of every part triangle (plate) and runner (cylinder):
//     the through-thickness transient against its relaxed wall until the cooling time;
//   - the wall heat flux of every equation, (T_wall − T_fluid) h (the mould exterior towards
//     the ambient air), and the heat rate the channels carry off;
//   - both fields smoothed five times over the nodes;
//   - node results (surface- or volume-weighted means of the elements at the node) in the
//     cooling results file ".CR2", the mould-wall temperature file ".WL2" for the filling
//     solver and the cooling part-temperature file ".CT2" for the warpage solvers;
//   - the results summary (codes 25101-25111) on the iteration that converges.
// The surface build (mid-plane part triangles between two mould faces, `m.twoSided()`) writes
// the two-sided forms instead: eject temperatures of the half thickness next to each face, the
// flux of each face's equation, no smoothing, node results of both faces in ".CR1" (eight
// items), the summary with the face differences, ".WL1" with both faces and ".CT1" with both
// halves (connectors included in both).
#include <string>
#include <vector>

#include "cool_cycle_model.h"
#include "message.h"

// `elementEjectTemperature` of every element (K); the mould exterior gets 0.
void vPartTemperatureAtEject(CoolCycleModel& m, MessageFiles& files);

// One pass: node means (from a count of 1e-20) of the part triangles and runners, then each of
// them the mean of its nodes; cooling surfaces back at their coolant temperature.
void vSmoothEjectTemperature(CoolCycleModel& m, int nodeCount);

// `equationHeatFlux` of every equation (erg/(s·cm²)) and `channelHeatRate` (erg/s).
void vElementHeatFlux(CoolCycleModel& m);

// One pass over the fluxes of part triangles, cooling surfaces and runners.
void vSmoothHeatFlux(CoolCycleModel& m, int nodeCount);

// Node results 1..N (index 0 unused): cooling time (s), part temperature (°C), mould
// temperature (°C), heat flux (J/(cm²·s)). A node no part triangle, cooling surface, runner or
// channel touches holds 0 in every column.
// The surface build gathers both faces of a mid-plane triangle (a runner or channel is its one
// wall on both): part temperature the volume mean of the two halves, mould temperature and
// heat flux the area means of the faces' means, the differences the area means of |face 1 −
// face 2|, and each face's own area mean (index 0 face 1); the cooling time is volume-weighted
// without a cap. The shell build leaves the difference and face fields empty.
struct CoolNodeResults {
  std::vector<double> coolingTime, partTemperature, mouldTemperature, heatFlux;
  std::vector<double> temperatureDifference, fluxDifference;  // K, J/(cm²·s)
  std::vector<double> faceTemperature[2], faceFlux[2];        // °C, J/(cm²·s)
  std::vector<bool> visited;
};
CoolNodeResults coolNodeResults(const CoolCycleModel& m);

int iResultNodeCount(const CoolCycleModel& m);

// ".CR2": four items per node; ".CR1": eight, the last two with both faces' values.
std::string sCoolResultsText(const CoolCycleModel& m, const CoolNodeResults& r, const std::string& dateTime);

// The summary lines (only on the converging iteration). The surface build adds the face
// differences (25104, 25109) and gives fluxes in kBtu/(in²·s) besides J/(cm²·s).
void vCoolResultsSummary(const CoolCycleModel& m, const CoolNodeResults& r, MessageFiles& files);

// The rows of ".WL2"/".WL1" (°C) and ".CT2"/".CT1" (K): one per part-file element in part-file
// order, the part triangles and runners with their own values, the connectors with the mean of
// their two nodes. Index 0 of the pairs is face 1 (the top face of the readers), 1 face 2; the
// shell build and runners repeat their one value; a connector takes its nodes' mean mould
// temperature on both faces (the surface build: `nodeMouldTemperature`).
struct TemperatureProfiles {
  std::vector<int> position;
  std::vector<bool> connector;
  std::vector<std::array<double, 2>> wallCelsius, partKelvin;
};
TemperatureProfiles temperatureProfiles(const CoolCycleModel& m, const CoolNodeResults& r);

// The whole stage of one iteration, in the form of the model's build (`m.variant`). Reads
// `wallTemperature` (this iteration's solve), `relaxedWallTemperature`, the film coefficients
// (both faces of a mid-plane triangle), `elementCoolingTime`, `coolingTime`, `outerConverged`;
// writes the eject temperatures, `equationHeatFlux`, `channelHeatRate` (and in the surface build
// `elementSecondEjectTemperature`, `nodeMouldTemperature`) and the three result files. A file
// that cannot be written stops the run (status 1).
void vWriteCoolResults(CoolCycleModel& m, MessageFiles& files);

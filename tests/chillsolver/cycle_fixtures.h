#pragma once
// Cooling-cycle models for the part-cycle and results tests: part triangles and runners of given
// sizes in a mould at given temperatures, every element its own equation.
#include <cmath>
#include <string>
#include <vector>

#include "cool_cycle_model.h"
#include "test_support.h"

namespace cyclefixtures {

constexpr double kKelvin = 273.15;
// A polymer of diffusivity 1e-3 cm²/s: k = 2e4 erg/(s·cm·K), c = 2e7 erg/(g·K), ρ = 1 g/cm³.
constexpr double kPolymerConductivity = 2e4;
constexpr double kPolymerDiffusivity = 1e-3;

// Melt 230 °C, eject 100 °C, coolant and ambient 40 °C, filling 1 s, cooling 10 s.
inline CoolCycleModel baseModel(const testsupport::TempDir& dir) {
  CoolCycleModel m;
  m.coolingControlMode = 1;
  m.meltTemperature = 230 + kKelvin;
  m.ejectTemperature = 100 + kKelvin;
  m.coolantTemperature = m.ambientTemperature = 40 + kKelvin;
  m.fillingTime = 1;
  m.coolingTime = 10;
  m.halfGridPoints = 21;
  m.polymerConductivity = kPolymerConductivity;
  m.polymerHeatCapacity = 2e7;
  m.polymerDensity = 1;
  m.mouldConductivity = 3e6;
  m.mouldHeatCapacity = 4.6e6;
  m.mouldDensity = 7.8;
  m.basePath = dir.file("job");
  m.historyPath = m.basePath + ".CX2";
  m.resultsPath = m.basePath + ".CR2";
  m.wallTemperaturePath = m.basePath + ".WL2";
  m.partTemperaturePath = m.basePath + ".CT2";
  return m;
}

// Appends one element as its own equation with wall temperature `wall` (K).
inline int addElement(CoolCycleModel& m, int kind, std::array<int, 3> nodes, double size, double length,
                      double fluid, double wall) {
  const int e = m.elementCount();
  m.elementKind.push_back(kind);
  m.elementNodes.push_back(nodes);
  m.elementSize.push_back(size);
  m.elementLength.push_back(static_cast<float>(length));
  m.elementFluidTemperature.push_back(static_cast<float>(fluid));
  m.elementEquation.push_back(static_cast<int>(m.wallTemperature.size()));
  m.elementFilePosition.push_back(e + 1);
  m.elementFilmCoefficient.push_back(0.0f);
  m.elementCoolingTime.push_back(0.0f);
  m.wallTemperature.push_back(static_cast<float>(wall));
  m.relaxedWallTemperature.push_back(static_cast<float>(wall));
  if (kind == kPartTriangle || kind == kRunner) ++m.partElementCount;
  if (kind == kRunner) ++m.runnerCount;
  return e;
}

inline int addTriangle(CoolCycleModel& m, double halfThickness, double wall, std::array<int, 3> nodes = {1, 2, 3},
                       double area = 1.0) {
  return addElement(m, kPartTriangle, nodes, halfThickness, area, m.meltTemperature, wall);
}

// Series mean of a plate of half thickness b cooled from θ0 = 1 at a wall at 0 (α t / b² = Fo).
inline double plateSeriesMean(double fo) {
  double s = 0;
  for (int k = 0; k < 200; ++k) {
    const double a = (2 * k + 1) * M_PI / 2;
    s += 2 / (a * a) * std::exp(-a * a * fo);
  }
  return s;
}

// Series mean of a cylinder of radius R (α t / R² = Fo): Σ 4 / λ² exp(−λ² Fo), J0(λ) = 0.
inline double cylinderSeriesMean(double fo) {
  const double roots[] = {2.404825558, 5.520078110, 8.653727913, 11.791534439, 14.930917708,
                          18.071063967, 21.211636630, 24.352471531};
  double s = 0;
  for (double l : roots) s += 4 / (l * l) * std::exp(-l * l * fo);
  return s;
}

// A results file's text without its " Date/time : " line.
inline std::string withoutDateLine(std::string text) {
  const size_t at = text.find(" Date/time : ");
  if (at != std::string::npos) text.erase(at, text.find('\n', at) + 1 - at);
  return text;
}

}  // namespace cyclefixtures

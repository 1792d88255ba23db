/*
 * Marches a temperature profile across the half gap downstream in small steps and records it at
 * each requested station. Each step first finds the pressure gradient that carries the prescribed
 * flow through the current profile, which fills the speeds and heating of one reused column, and
 * then solves a tridiagonal system for the next profile. The gradient found becomes the starting
 * guess of the next search. A separate function resamples a recorded profile onto another number
 * of layers.
 */
#include "gap_reference.h"

#include <algorithm>
#include <cmath>

#include "material/material_models.h"

namespace {

// Points run from the mid-plane, z = 0, to the wall. Speed and heating must already have the size
// of z, as dDevelopedFlow writes them by index.
struct Column {
  std::vector<double> z, speed, heating;  // cm, cm/s, erg/(cm³ s)
};

// Shear rate of the melt at temperature T under shear stress tau.
double dShearRate(const StripReferenceSpec& s, double T, double tau, double* eta) {
  double viscosity = 0.0, index = 1.0;
  vViscosity(*s.material, 1, s.pressure, T, tau, s.material->viscosityModel[1], viscosity, index);
  if (eta) *eta = viscosity;
  return tau / viscosity;
}

// Flow per width of the half gap, ∫ z gammaDot dz (= ∫ u dz), under the gradient G.
double dHalfFlow(const StripReferenceSpec& s, const Column& c, const std::vector<double>& T, double G) {
  // The two integrals agree by parts because the speed is zero at the wall, so the flow is known
  // without building the speeds.
  double sum = 0.0;
  const size_t n = c.z.size();
  for (size_t i = 0; i + 1 < n; ++i) {
    const double f0 = c.z[i] * dShearRate(s, T[i], G * c.z[i], nullptr);
    const double f1 = c.z[i + 1] * dShearRate(s, T[i + 1], G * c.z[i + 1], nullptr);
    sum += 0.5 * (f0 + f1) * (c.z[i + 1] - c.z[i]);
  }
  return sum;
}

// Layer speeds and shear heating of the gradient that carries half the flow per width in
// the half gap (bisection on log G, bracketed around the last station's gradient).
double dDevelopedFlow(const StripReferenceSpec& s, const std::vector<double>& T, double lastG, Column& c) {
  const double wanted = 0.5 * s.flowPerWidth;
  // The flow per width must be positive, as the search works on ratios. A last gradient of 100
  // gives the bracket 25 to 400, and about 35 halvings of its log width reach the tolerance.
  double lo = lastG > 0.0 ? lastG / 4.0 : 1.0, hi = lastG > 0.0 ? lastG * 4.0 : 1e12;
  while (dHalfFlow(s, c, T, lo) > wanted) lo /= 4.0;
  while (dHalfFlow(s, c, T, hi) < wanted) hi *= 4.0;
  for (int k = 0; k < 60 && hi / lo > 1.0 + 1e-10; ++k) {
    const double mid = std::sqrt(lo * hi);
    (dHalfFlow(s, c, T, mid) < wanted ? lo : hi) = mid;
  }
  const double G = std::sqrt(lo * hi);
  const size_t n = c.z.size();
  std::vector<double> rate(n);
  for (size_t i = 0; i < n; ++i) {
    double eta = 0.0;
    rate[i] = dShearRate(s, T[i], G * c.z[i], &eta);
    c.heating[i] = s.viscousHeating ? eta * rate[i] * rate[i] : 0.0;
  }
  c.speed[n - 1] = 0.0;
  // Summed from the wall inwards, because the wall is where the speed is known.
  for (size_t i = n - 1; i-- > 0;) c.speed[i] = c.speed[i + 1] + 0.5 * (rate[i] + rate[i + 1]) * (c.z[i + 1] - c.z[i]);
  return G;
}

double dFrozenShare(const std::vector<double>& T, double below) {
  const size_t n = T.size();
  double cold = 0.0;
  for (size_t i = 0; i + 1 < n; ++i) {
    // The share of the interval [i, i+1] below the limit, by linear interpolation.
    const double a = T[i], b = T[i + 1];
    // With a limit of 390, an interval from 400 to 380 counts (390 - 380) / 20 = 0.5. In that
    // mixed case the ends differ, so the divisor is not zero.
    if (a < below && b < below) cold += 1.0;
    else if (a < below || b < below) cold += (below - std::min(a, b)) / std::fabs(a - b);
  }
  return cold / static_cast<double>(n - 1);
}

}  // namespace

std::vector<StripStation> marchStrip(const StripReferenceSpec& s, const std::vector<double>& stations,
                                     double frozenBelow) {
  const int n = s.gapPoints;
  const double H = 0.5 * s.gap, dz = H / (n - 1);
  Column c;
  c.z.resize(static_cast<size_t>(n));
  c.speed.assign(static_cast<size_t>(n), 0.0);
  c.heating.assign(static_cast<size_t>(n), 0.0);
  for (int i = 0; i < n; ++i) c.z[static_cast<size_t>(i)] = i * dz;
  std::vector<double> T(static_cast<size_t>(n), s.meltTemperature);
  T.back() = s.wallTemperature;
  const MaterialData& mat = *s.material;
  double rho = 0.0, drho = 0.0, transition = 0.0;
  // Density, specific heat and conductivity are fixed here for the whole march; the viscosity
  // follows the local temperature.
  vTaitDensity(mat.tait[1], s.pressure, s.meltTemperature, mat.tait[1].model, FibreMixing{}, rho, drho, transition);
  const double cp = dSelectedSpecificHeat(mat, 1, mat.specificHeatModel[1]);
  const double lambda = dSelectedConductivity(mat, 1, mat.conductivityModel[1]);

  std::vector<StripStation> out;
  double x = 0.0, G = 0.0;
  std::vector<double> lower(static_cast<size_t>(n)), diag(static_cast<size_t>(n)), upper(static_cast<size_t>(n)),
      rhs(static_cast<size_t>(n));
  for (double station : stations) {
    while (x < station - 1e-12) {
      // With a step of 0.002, a station at 0.005 is reached by 0.002, 0.002 and 0.001.
      const double dx = std::min(s.step, station - x);
      // Taking the speeds and heating from the profile before the step keeps the system linear in
      // the new temperatures.
      G = dDevelopedFlow(s, T, G, c);
      // Implicit across the gap: rho cp u (T - T_prev) / dx = lambda T'' + heating, the
      // mid-plane mirrored, the wall held.
      const double k = lambda / (dz * dz);
      for (int i = 0; i < n - 1; ++i) {
        const size_t j = static_cast<size_t>(i);
        const double a = rho * cp * c.speed[j] / dx;
        diag[j] = a + 2.0 * k;
        lower[j] = i == 0 ? 0.0 : -k;
        upper[j] = i == 0 ? -2.0 * k : -k;
        rhs[j] = a * T[j] + c.heating[j];
      }
      // The wall is no unknown, so its term moves to the right-hand side of the last row. That row
      // must not be the mirror row, hence at least three gap points.
      rhs[static_cast<size_t>(n) - 2] += k * s.wallTemperature;
      for (int i = 1; i < n - 1; ++i) {
        const size_t j = static_cast<size_t>(i);
        const double m = lower[j] / diag[j - 1];
        // No pivoting is needed: speeds are not negative, so the diagonal is at least as large as
        // the off-diagonals together.
        diag[j] -= m * upper[j - 1];
        rhs[j] -= m * rhs[j - 1];
      }
      T[static_cast<size_t>(n) - 2] = rhs[static_cast<size_t>(n) - 2] / diag[static_cast<size_t>(n) - 2];
      for (int i = n - 3; i >= 0; --i) {
        const size_t j = static_cast<size_t>(i);
        T[j] = (rhs[j] - upper[j] * T[j + 1]) / diag[j];
      }
      x += dx;
    }
    // The column still holds the speeds from before the last step, or zeros for a station at 0, so
    // they are renewed for the bulk mean.
    G = dDevelopedFlow(s, T, G, c);
    double su = 0.0, sut = 0.0;
    for (int i = 0; i + 1 < n; ++i) {
      const size_t j = static_cast<size_t>(i);
      su += 0.5 * (c.speed[j] + c.speed[j + 1]);
      sut += 0.5 * (c.speed[j] * T[j] + c.speed[j + 1] * T[j + 1]);
    }
    out.push_back({station, T, dFrozenShare(T, frozenBelow), su > 0.0 ? sut / su : T.front()});
  }
  return out;
}

std::vector<double> atLayers(const StripReferenceSpec& s, const StripStation& station, int layers) {
  const int n = s.gapPoints;
  std::vector<double> out(static_cast<size_t>(layers));
  for (int j = 0; j < layers; ++j) {
    const double at = static_cast<double>(j) * (n - 1) / (layers - 1);
    // The cap keeps i + 1 in range at the wall: 201 points and 5 layers give at = 200, i = 199 and
    // w = 1. At least two layers are needed.
    const int i = std::min(static_cast<int>(at), n - 2);
    const double w = at - i;
    out[static_cast<size_t>(j)] =
        (1.0 - w) * station.temperature[static_cast<size_t>(i)] + w * station.temperature[static_cast<size_t>(i) + 1];
  }
  return out;
}

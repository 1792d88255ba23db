#include "channel_law.h"

#include <cmath>
#include <numbers>

namespace {

const double kLn10 = std::log(10.0);

// x = 1/sqrt(f) of the smooth-pipe law at Reynolds number `re`: the root of
// g(x) = x + 4 log10(x) - (4 log10(re) - 0.4). g is increasing and concave, so Newton from a
// point with g < 0 climbs to the root without overshooting.
double dSmoothLawRoot(double re) {
  const double target = 4.0 * std::log10(re) - 0.4;
  double x = 1.0;
  while (x + 4.0 * std::log10(x) >= target) x *= 0.5;
  for (int i = 0; i < 100; ++i) {
    double g = x + 4.0 * std::log10(x) - target;
    double step = g / (1.0 + 4.0 / (x * kLn10));
    x -= step;
    if (std::fabs(step) <= 1e-15 * x) break;
  }
  return x;
}

}  // namespace

double dTransitionReynolds() {
  // With f = 16/Re, x = sqrt(Re/16) and the law reads x - 4 log10(x) = 4 log10(16) - 0.4; the
  // upper of its two roots (right of the minimum at x = 4/ln 10) is the transition.
  static const double re = [] {
    const double target = 4.0 * std::log10(16.0) - 0.4;
    double x = 20.0;
    for (int i = 0; i < 100; ++i) {
      double step = (x - 4.0 * std::log10(x) - target) / (1.0 - 4.0 / (x * kLn10));
      x -= step;
      if (std::fabs(step) <= 1e-15 * x) break;
    }
    return 16.0 * x * x;
  }();
  return re;
}

double dFanningFriction(double re) {
  if (re < dTransitionReynolds()) return 16.0 / re;
  double x = dSmoothLawRoot(re);
  return 1.0 / (x * x);
}

ChannelLaw makeChannelLaw(double length, double diameter, double density, double viscosity) {
  const double pi = std::numbers::pi;
  ChannelLaw law;
  law.laminarResistance = 128.0 * viscosity * length / (pi * std::pow(diameter, 4));
  law.turbulentFactor = 32.0 * density * length / (pi * pi * std::pow(diameter, 5));
  law.reynoldsPerFlow = 4.0 * density / (viscosity * pi * diameter);
  law.transitionDrop = law.laminarResistance * dTransitionReynolds() / law.reynoldsPerFlow;
  return law;
}

double dChannelDrop(const ChannelLaw& law, double q) {
  if (q <= 0.0) return 0.0;
  const double re = law.reynoldsPerFlow * q;
  if (re < dTransitionReynolds()) return law.laminarResistance * q;
  return law.turbulentFactor * dFanningFriction(re) * q * q;
}

FlowAndSlope channelFlow(const ChannelLaw& law, double dp) {
  if (dp <= law.transitionDrop) return {dp / law.laminarResistance, 1.0 / law.laminarResistance};
  const double r = std::sqrt(dp / law.turbulentFactor);
  const double w = 4.0 * std::log10(law.reynoldsPerFlow * r) - 0.4;  // 1/sqrt(f)
  return {r * w, r / (2.0 * dp) * (w + 4.0 / kLn10)};
}

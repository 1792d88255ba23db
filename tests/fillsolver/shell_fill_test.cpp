// Shell models filled by the shell build against the surface model of the same part and the
// Hele-Shaw values: a closed thin box meshes both skins of a 0.2 cm wall and its side walls;
// the set-up pairs the skins with connectors, and the melt must fill both skins together at
// the part's flow, pressure and fill time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "flow_fixture.h"

namespace {

constexpr double kGap = 0.2, kEta = 1000.0, kFlow = 4.0;

// Half-gap fluidity of the 9-layer trapezoid sum, S = H³/3 (1 + 1/128) / eta.
double heleShawFluidity() { return 0.1 * 0.1 * 0.1 / 3.0 * (1.0 + 1.0 / 128.0) / kEta; }

int nodeAt(const FillRun& run, double x, double y, double z) {
  const MeshModel& m = run.mesh;
  for (int i = 1; i <= m.modelNodeCount; ++i) {
    if (std::fabs(m.nodeX[i] - x) < 1e-9 && std::fabs(m.nodeY[i] - y) < 1e-9 && std::fabs(m.nodeZ[i] - z) < 1e-9) return i;
  }
  return 0;
}

// The end of a fill, and the inlet pressure at 90 % of the volume (between the rows around it):
// once the front reaches the far end, the last nodes take the whole flow and the inlet
// pressure of a mesh rises by a local term of its own. The pressure gradient along the strip
// is taken between x = 2 and 6 cm on its centre line (the mean over the nodes there, both skins
// of a shell) in the first step past 90 %, away from the gate and the front.
struct FillEnd {
  double time = 0.0, filledVolume = 0.0, cavityVolume = 0.0, pressureAt90 = 0.0, gradientAt90 = 0.0;
};

FillEnd fillEnd(FlowRun& f, double width) {
  double gradient = 0.0;
  const auto steps = vRunSteps(f.run, 10000, [&](const FillRun& r) {
    if (gradient != 0.0 || r.state.filledVolume < 0.9 * r.state.cavityVolume) return;
    auto centre = [&](double x) {
      double sum = 0.0;
      int count = 0;
      for (int i = 1; i <= r.mesh.modelNodeCount; ++i) {
        if (std::fabs(r.mesh.nodeX[i] - x) > 1e-9 || std::fabs(r.mesh.nodeY[i] - width / 2.0) > 1e-9) continue;
        sum += r.fields.pressure[static_cast<std::size_t>(r.fields.equationIndex[i])];
        ++count;
      }
      return sum / count;
    };
    gradient = (centre(2.0) - centre(6.0)) / 4.0;
  });
  EXPECT_EQ(f.run.history.fillEnded, 1);
  FillEnd out{steps.back().time, steps.back().filledVolume, f.run.state.cavityVolume, 0.0, gradient};
  for (size_t k = 1; k < steps.size(); ++k) {
    const double a = steps[k - 1].filledVolume / out.cavityVolume, b = steps[k].filledVolume / out.cavityVolume;
    if (a <= 0.9 && b > 0.9) {
      const double w = (0.9 - a) / (b - a);
      out.pressureAt90 = (1.0 - w) * steps[k - 1].inletPressure + w * steps[k].inletPressure;
    }
  }
  return out;
}

// Strips 10 cm long, W/h = 5, 10 and 20 (the last a 10 x 4 plate), gated along the end x = 0
// (both skins and the end wall), Newtonian, 4 cm³/s: the shell model's inlet pressure at 90 %
// of the volume and its fill time are the surface model's within 3 %; the pressure gradient
// along the strip is the Hele-Shaw dp/dx = Q / (2 W S) within 2.5 % in both models, and the
// inlet pressure the Hele-Shaw p = Q x_f / (2 W S) of the front at x_f = 9 cm within 6 % for
// the surface model (the volume counts the front nodes, filled at half their volume, up to
// half a cell ahead of x_f) and 8 % for the shell, whose gate row adds the end wall and takes
// the flow in equal shares per inlet node (its corner nodes hold the least volume); the fill
// time is V / Q and the injected volume is the cavity's.
TEST(ShellFill, EndGatedStripsGiveTheSurfaceModelsPressureAndFillTime) {
  for (double width : {1.0, 2.0, 4.0}) {
    examplejob::ShellShape box = examplejob::thinBox(10.0, width, kGap, 20, static_cast<int>(width / 0.5), 1);
    for (std::size_t i = 0; i < box.nodes.size(); ++i)
      if (box.nodes[i][0] == 0.0) box.boundaryCodes[i] = 2;
    FlowRun shell(shellMesh(box), {.viscosity = kEta, .flowRate = kFlow}, shellModel(box));
    const FillEnd s = fillEnd(shell, width);
    examplejob::ShellShape plate = examplejob::midPlanePlate(10.0, width, 20, static_cast<int>(width / 0.5), kGap);
    for (std::size_t i = 0; i < plate.nodes.size(); ++i)
      if (plate.nodes[i][0] == 0.0) plate.boundaryCodes[i] = 2;
    FlowRun surface(shellMesh(plate), {.viscosity = kEta, .flowRate = kFlow});
    const FillEnd m = fillEnd(surface, width);

    const double part = 10.0 * width * kGap;
    const double heleShaw = kFlow * 9.0 / (2.0 * width * heleShawFluidity());
    EXPECT_NEAR(s.filledVolume, s.cavityVolume, 1e-9 * s.cavityVolume) << "W " << width;
    EXPECT_NEAR(s.time, part / kFlow, 0.005 * part / kFlow) << "W " << width;
    EXPECT_NEAR(s.time, m.time, 0.03 * m.time) << "W " << width;
    EXPECT_NEAR(s.pressureAt90, m.pressureAt90, 0.03 * m.pressureAt90) << "W " << width;
    EXPECT_NEAR(s.gradientAt90, heleShaw / 9.0, 0.025 * heleShaw / 9.0) << "W " << width;
    EXPECT_NEAR(m.gradientAt90, heleShaw / 9.0, 0.025 * heleShaw / 9.0) << "W " << width;
    EXPECT_NEAR(s.pressureAt90, heleShaw, 0.08 * heleShaw) << "W " << width;
    EXPECT_NEAR(m.pressureAt90, heleShaw, 0.06 * heleShaw) << "W " << width;
  }
}

// A 10 x 10 plate gated at the centre of one skin: the melt crosses to the other skin through
// the connectors and both skins fill together, at the surface model's fill times (within 5 %,
// read before the end-of-fill smoothing) for a Newtonian and a Cross-WLF melt. For the
// Newtonian melt the front follows the point-source law r² = Q t / (π h) (fitted slope within
// 5 %) and the inlet pressure grows as Q / (4 π S) ln r_f (within 5 % between r_f = 2 and 4).
TEST(ShellFill, CentreGatedPlateFillsBothSkinsAtTheSurfaceModelsTimes) {
  for (const bool newtonian : {true, false}) {
    examplejob::ShellShape box = examplejob::thinBox(10.0, 10.0, kGap, 20, 20, 1);
    examplejob::ShellShape plate = examplejob::midPlanePlate(10.0, 10.0, 20, 20, kGap);
    auto centre = [](const examplejob::ShellShape& shape, double z) {
      for (std::size_t i = 0; i < shape.nodes.size(); ++i)
        if (shape.nodes[i][0] == 5.0 && shape.nodes[i][1] == 5.0 && shape.nodes[i][2] == z) return i;
      return shape.nodes.size();
    };
    box.boundaryCodes[centre(box, kGap)] = 2;
    plate.boundaryCodes[centre(plate, 0.0)] = 2;
    const auto melt = newtonian ? std::function<void(FillRun&)>() : std::function<void(FillRun&)>(vExampleCrossWlf);
    FlowRun shell(shellMesh(box), {.viscosity = kEta, .flowRate = kFlow}, shellModel(box, melt));
    FlowRun surface(shellMesh(plate), {.viscosity = kEta, .flowRate = kFlow}, melt);
    // The fill times as the front sets them (the end of fill smooths them for the results).
    std::vector<float> shellTimes, surfaceTimes;
    const auto steps = vRunSteps(shell.run, 10000, [&](const FillRun& r) {
      if (r.history.fillEnded == 0) shellTimes = r.fields.nodeFillTime;
    });
    vRunSteps(surface.run, 10000, [&](const FillRun& r) {
      if (r.history.fillEnded == 0) surfaceTimes = r.fields.nodeFillTime;
    });
    double sumT = 0.0, sumR2 = 0.0, sumTT = 0.0, sumTR2 = 0.0;
    for (int r = 1; r <= 4; ++r) {
      double gated = 0.0, other = 0.0, mid = 0.0;
      for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
        gated += shellTimes[static_cast<size_t>(nodeAt(shell.run, 5 + r * dx, 5 + r * dy, kGap))] / 4.0;
        other += shellTimes[static_cast<size_t>(nodeAt(shell.run, 5 + r * dx, 5 + r * dy, 0.0))] / 4.0;
        mid += surfaceTimes[static_cast<size_t>(nodeAt(surface.run, 5 + r * dx, 5 + r * dy, 0.0))] / 4.0;
      }
      EXPECT_NEAR(other, gated, 0.05 * gated) << "r " << r << (newtonian ? " Newtonian" : " Cross-WLF");
      EXPECT_NEAR(gated, mid, 0.05 * mid) << "r " << r << (newtonian ? " Newtonian" : " Cross-WLF");
      sumT += gated;
      sumR2 += r * r;
      sumTT += gated * gated;
      sumTR2 += gated * r * r;
    }
    if (!newtonian) continue;
    const double slope = (4.0 * sumTR2 - sumT * sumR2) / (4.0 * sumTT - sumT * sumT);
    EXPECT_NEAR(slope, kFlow / (std::numbers::pi * kGap), 0.05 * kFlow / (std::numbers::pi * kGap));
    // The inlet pressure of the steps whose front radius (from the filled volume of one skin)
    // lies nearest 2 and 4 cm.
    auto nearest = [&](double radius) {
      const StepRecord* best = &steps.front();
      double gap = 1e30;
      for (const StepRecord& r : steps) {
        const double rf = std::sqrt(kFlow * r.time / (std::numbers::pi * kGap));
        if (r.unfilled > 0 && std::fabs(rf - radius) < gap) {
          gap = std::fabs(rf - radius);
          best = &r;
        }
      }
      return std::pair{std::sqrt(kFlow * best->time / (std::numbers::pi * kGap)), best->inletPressure};
    };
    const auto [r2, p2] = nearest(2.0);
    const auto [r4, p4] = nearest(4.0);
    const double logSlope = kFlow / (4.0 * std::numbers::pi * heleShawFluidity());
    EXPECT_NEAR((p4 - p2) / std::log(r4 / r2), logSlope, 0.05 * logSlope);
  }
}

// The strip of 2 cm gated along its end (both skins and the end wall) on cells of 0.5 and
// 0.25 cm. The inlet nodes are gate-region nodes, and the processing joins each of them
// across the wall to the node facing it: the same x and y on the other skin, one gap away.
// A connector to a node a cell down the strip would feed that node straight from the gate.
// Then the front of a Newtonian melt stays straight: every node of a row across the width,
// on both skins, fills in the same step (their fill times within a tenth of the time the
// front takes to cross a cell).
TEST(ShellFill, EndGatedStripFillsEachRowAcrossTheWidthTogether) {
  const double width = 2.0;
  for (const int cells : {20, 40}) {
    SCOPED_TRACE(std::to_string(cells) + " cells");
    examplejob::ShellShape box = examplejob::thinBox(10.0, width, kGap, cells, cells / 5, 1);
    for (std::size_t i = 0; i < box.nodes.size(); ++i)
      if (box.nodes[i][0] == 0.0) box.boundaryCodes[i] = 2;
    FlowRun shell(shellMesh(box), {.viscosity = kEta, .flowRate = kFlow}, shellModel(box));
    const MeshModel& m = shell.run.mesh;
    int links = 0;
    for (int e = 1; e <= m.elementCount; ++e) {
      if (m.gateRegionLink[e] != 1) continue;
      ++links;
      const int a = std::abs(m.node1[e]), b = std::abs(m.node2[e]);
      EXPECT_NEAR(m.nodeX[a], m.nodeX[b], 1e-9) << "connector " << e;
      EXPECT_NEAR(m.nodeY[a], m.nodeY[b], 1e-9) << "connector " << e;
      EXPECT_NEAR(std::fabs(m.nodeZ[a] - m.nodeZ[b]), kGap, 1e-9) << "connector " << e;
    }
    EXPECT_GT(links, 0);

    std::vector<float> times;
    vRunSteps(shell.run, 10000, [&](const FillRun& r) {
      if (r.history.fillEnded == 0) times = r.fields.nodeFillTime;
    });
    const double dx = 10.0 / cells, crossing = dx / (kFlow / (width * kGap));
    for (int c = 0; c < cells; ++c) {
      double first = 1e30, last = -1e30;
      for (int i = 1; i <= m.modelNodeCount; ++i) {
        if (std::fabs(m.nodeX[i] - c * dx) > 1e-9) continue;
        first = std::min(first, static_cast<double>(times[static_cast<std::size_t>(i)]));
        last = std::max(last, static_cast<double>(times[static_cast<std::size_t>(i)]));
      }
      EXPECT_LT(last - first, 0.1 * crossing) << "x " << c * dx;
    }
  }
}

}  // namespace

#pragma once
// Whole cooling models for the outer-iteration tests: the mould-system input of a thin-box case
// and the cooling-cycle model over the same elements (node numbers found by position, part
// nodes first, then channel, cooling-surface and mould-exterior nodes).
#include <algorithm>
#include <map>
#include <tuple>

#include "cool_analysis.h"
#include "cycle_fixtures.h"
#include "mould_fixtures.h"

namespace analysisfixtures {

using cyclefixtures::kKelvin;

struct CoolCase {
  mouldfixtures::ThinBoxCase box;
  bool mirrored = false;  // the half y < ly / 2 and its mirror image (the box needs an even square count)
  double coolantC = 30;
  double channelFilm = 5000;  // erg/(s·cm²·K)
};

struct CoolJob {
  MouldSystemInput mould;
  CoolCycleModel model;
};

// The elements on the side y < plane and their mirror images in y = plane (node order of the
// triangles reversed, so that every normal keeps pointing the same way relative to the steel).
inline std::vector<BoundaryElement> mirroredAboutY(const std::vector<BoundaryElement>& all, double plane) {
  std::vector<BoundaryElement> half, out;
  for (const BoundaryElement& b : all)
    if (elementCentroid(b).y < plane) half.push_back(b);
  out = half;
  for (BoundaryElement b : half) {
    for (Vec3& p : b.node) p.y = 2 * plane - p.y;
    b.normal.y = -b.normal.y;
    if (bTriangleKind(b.kind)) std::swap(b.node[1], b.node[2]);
    out.push_back(b);
  }
  // The element order the mould system expects: part triangles, runners, channels, cooling
  // surfaces, mould exterior.
  auto rank = [](int kind) {
    return kind == kPartTriangle ? 0 : kind == kRunner ? 1 : kind == kChannel ? 2 : kind == kCoolingSurface ? 3 : 4;
  };
  std::stable_sort(out.begin(), out.end(),
                   [&](const BoundaryElement& a, const BoundaryElement& b) { return rank(a.kind) < rank(b.kind); });
  mouldfixtures::renumber(out);
  return out;
}

inline CoolJob coolJob(const testsupport::TempDir& dir, const CoolCase& c) {
  CoolJob job;
  std::vector<BoundaryElement> elements = mouldfixtures::thinBoxModel(c.box);
  if (c.mirrored) elements = mirroredAboutY(elements, c.box.ly / 2);
  job.mould = mouldfixtures::mouldInput(elements, c.coolantC + kKelvin, c.coolantC + kKelvin);
  CoolCycleModel& m = job.model = cyclefixtures::baseModel(dir);
  m.coolantTemperature = m.ambientTemperature = c.coolantC + kKelvin;
  m.processCoolant = {50, 4.18e7, 6e4, 1.0, 0.01};
  const std::vector<BoundaryElement>& el = job.mould.elements;
  std::map<std::tuple<long, long, long>, int> numbers;
  auto key = [](Vec3 p) { return std::make_tuple(std::lround(p.x * 1e6), std::lround(p.y * 1e6), std::lround(p.z * 1e6)); };
  int count = 0;
  auto group = [](int kind) { return kind == kPartTriangle || kind == kRunner ? 0 : kind == kChannel ? 1 : kind == kCoolingSurface ? 2 : 3; };
  int groupNodes[4] = {0, 0, 0, 0};
  for (int g = 0; g < 4; ++g)
    for (const BoundaryElement& b : el)
      if (group(b.kind) == g)
        for (int k = 0; k < (bTriangleKind(b.kind) ? 3 : 2); ++k)
          if (numbers.emplace(key(b.node[k]), count + 1).second) {
            ++count;
            ++groupNodes[g];
          }
  m.partNodeCount = groupNodes[0];
  m.channelNodeCount = groupNodes[1];
  m.coolingSurfaceNodeCount = groupNodes[2];
  for (size_t q = 0; q < el.size(); ++q) {
    const BoundaryElement& b = el[q];
    std::array<int, 3> nodes{numbers[key(b.node[0])], numbers[key(b.node[1])], 0};
    if (bTriangleKind(b.kind)) nodes[2] = numbers[key(b.node[2])];
    const bool part = b.kind == kPartTriangle || b.kind == kRunner;
    const double size = b.kind == kPartTriangle ? c.box.lz / 2 : b.radius;
    const double fluid = part ? m.meltTemperature : c.coolantC + kKelvin;
    const int e = cyclefixtures::addElement(m, b.kind, nodes, size, b.size, fluid, (c.coolantC + 20) + kKelvin);
    if (b.kind == kChannel) m.elementFilmCoefficient[static_cast<size_t>(e)] = static_cast<float>(c.channelFilm);
  }
  return job;
}

inline CoolAnalysisSettings analysisSettings(int limit, double tolerance) {
  CoolAnalysisSettings s;
  s.outerIterationLimit = limit;
  s.outerTolerance = tolerance;
  s.outerRelaxation = 1;
  s.solverChoice = 1;
  s.solverIterationLimit = 500;
  s.solverTolerance = 1e-6;
  return s;
}

}  // namespace analysisfixtures

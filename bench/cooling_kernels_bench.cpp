// Figures of the boundary-element kernels on a thin-box part 10 x 5 x 0.5 cm (0.25 cm cells,
// 3680 triangles) with four straight channels of radius 0.3 cm (40 elements each) beneath it
// in a box of 12 triangles: 3852 elements.
//   - time per pair by receiver and source kind and rule (best of three passes over the
//     pairs of that kind, one thread);
//   - ring evaluations: time per evaluation over the rings the model's line pairs see, and at
//     the median number of series terms; terms per series (median, 99th percentile, largest);
//     pairs whose series did not settle (C2004);
//   - the kernel loop over all pairs (G and H of every pair, rows in parallel) on 1, 2, 4 and
//     8 threads, with its speed-up.
// Usage: cooling_kernels_bench [cells along x, default 40]
#include <omp.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "influence_row.h"
#include "kernel_fixtures.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

struct PairSet {
  std::vector<const BoundaryElement*> receivers, sources;
};

// Best of three: nanoseconds per pair of the matrix kernel over all receiver-source pairs.
double nanosecondsPerPair(const PairSet& set, const QuadratureTables& tables, double& guard) {
  double best = 1e30;
  for (int pass = 0; pass < 3; ++pass) {
    const auto start = Clock::now();
    for (const BoundaryElement* r : set.receivers)
      for (const BoundaryElement* s : set.sources) {
        const Influence i = vInfluence(*r, *s, tables);
        guard += i.G + i.H;
      }
    best = std::min(best, seconds(start));
  }
  return 1e9 * best / (static_cast<double>(set.receivers.size()) * set.sources.size());
}

double percentile(std::vector<int> values, double p) {
  if (values.empty()) return 0;
  const std::size_t k = static_cast<std::size_t>(p * (values.size() - 1));
  std::nth_element(values.begin(), values.begin() + k, values.end());
  return values[k];
}

}  // namespace

int main(int argc, char** argv) {
  const int cells = argc > 1 ? std::atoi(argv[1]) : 40;
  const auto model = kernelfixtures::thinBoxMould(10, 5, 0.5, cells, cells / 2, 2, 4, 40).elements;
  std::vector<const BoundaryElement*> triangles, lines, parts;
  for (const BoundaryElement& e : model) {
    (bTriangleKind(e.kind) ? triangles : lines).push_back(&e);
    if (e.kind == kPartTriangle) parts.push_back(&e);
  }
  std::printf("model: %zu elements (%zu triangles, %zu line elements); machine shared, figures indicative\n",
              model.size(), triangles.size(), lines.size());
  double guard = 0;

  // Per pair by kind. Triangle pairs: 400 part receivers spread over the part, all triangles.
  std::vector<const BoundaryElement*> someParts;
  for (std::size_t k = 0; k < parts.size(); k += parts.size() / 400 + 1) someParts.push_back(parts[k]);
  struct KindCase {
    const char* name;
    PairSet set;
    int linePoints, trianglePoints;
  };
  const KindCase kinds[] = {
      {"triangle at triangle, 4 points", {someParts, triangles}, 4, 4},
      {"triangle at triangle, 13 points", {someParts, triangles}, 4, 13},
      {"line at triangle, 4 points", {someParts, lines}, 4, 4},
      {"line at triangle, 6 points", {someParts, lines}, 6, 4},
      {"triangle at line, 4 x 4 points", {lines, someParts}, 4, 4},
      {"triangle at line, 4 x 13 points", {lines, someParts}, 4, 13},
      {"line at line, 16 rings", {lines, lines}, 4, 4},
      {"line at line, 36 rings", {lines, lines}, 6, 4},
  };
  std::printf("\n%-34s %12s\n", "pair (source at receiver)", "ns per pair");
  for (const KindCase& k : kinds)
    std::printf("%-34s %12.1f\n", k.name,
                nanosecondsPerPair(k.set, vSetQuadratureTables(k.linePoints, k.trianglePoints), guard));

  // Rings of the line sources seen from every triangle receiver's centroid and every line
  // receiver's rule points (4-point line rule).
  const QuadratureTables tables = vSetQuadratureTables(4, 13);
  struct Ring {
    Vec3 x, y, s;
    double r;
  };
  std::vector<Ring> rings;
  for (const BoundaryElement& receiver : model)
    for (const BoundaryElement* source : lines) {
      std::vector<Vec3> points;
      if (bTriangleKind(receiver.kind)) {
        points.push_back(elementCentroid(receiver));
      } else {
        if (bReceiverOnSourceAxis(receiver, *source)) continue;
        for (int k = 1; k <= tables.line.count; ++k)
          points.push_back(vQuadraturePoint(tables.line, k, receiver.node[0], receiver.node[1]));
      }
      for (Vec3 x : points)
        for (int p = 1; p <= tables.line.count; ++p)
          rings.push_back({x, vQuadraturePoint(tables.line, p, source->node[0], source->node[1]), source->normal,
                           source->radius});
    }
  std::vector<int> terms;
  terms.reserve(2 * rings.size());
  int unsettledRings = 0;
  for (const Ring& g : rings) {
    const double k2 = vRingGeometry(g.x, g.y, g.s, g.r).k2;
    const SeriesSum first = vHypergeometricSeries(0.5, 0.5, 1.0, k2), second = vHypergeometricSeries(-0.5, 0.5, 1.0, k2);
    terms.push_back(first.lastTerm + 1);
    terms.push_back(second.lastTerm + 1);
    unsettledRings += first.unsettled || second.unsettled;
  }
  auto start = Clock::now();
  for (const Ring& g : rings) guard += vRingFluxKernel(g.x, g.y, g.s, g.r).h;
  const double perRing = 1e9 * seconds(start) / rings.size();
  // The median ring: repeat the rings whose first series has the median length.
  const int median = static_cast<int>(percentile(terms, 0.5));
  std::vector<Ring> medianRings;
  for (std::size_t i = 0; i < rings.size() && medianRings.size() < 10000; ++i)
    if (terms[2 * i] == median) medianRings.push_back(rings[i]);
  start = Clock::now();
  for (int pass = 0; pass < 20; ++pass)
    for (const Ring& g : medianRings) guard += vRingFluxKernel(g.x, g.y, g.s, g.r).h;
  const double perMedianRing = medianRings.empty() ? 0 : 1e9 * seconds(start) / (20.0 * medianRings.size());
  std::printf("\nring evaluations (two series): %zu, mean %.1f ns, at the median series length %.1f ns\n",
              rings.size(), perRing, perMedianRing);
  std::printf("terms per series: median %.0f, 99th percentile %.0f, largest %d; rings unsettled %d\n",
              percentile(terms, 0.5), percentile(terms, 0.99), *std::max_element(terms.begin(), terms.end()),
              unsettledRings);

  // The kernel loop over all pairs on 1, 2, 4, 8 threads; pairs that did not settle counted
  // per row (no shared writes).
  const int n = static_cast<int>(model.size());
  std::vector<double> rowSum(n);
  std::vector<int> rowUnsettled(n);
  double oneThread = 0;
  std::printf("\nall %d x %d pairs (4-point line, 13-point triangle rule)\n%8s %10s %10s %9s\n", n, n, "threads",
              "seconds", "ns/pair", "speed-up");
  for (int threads : {1, 2, 4, 8}) {
    start = Clock::now();
#pragma omp parallel for schedule(dynamic, 4) num_threads(threads)
    for (int i = 0; i < n; ++i) {
      double sum = 0;
      int unsettled = 0;
      for (int j = 0; j < n; ++j) {
        const Influence pair = vInfluence(model[i], model[j], tables);
        sum += pair.G + pair.H;
        unsettled += pair.unsettled;
      }
      rowSum[i] = sum;
      rowUnsettled[i] = unsettled;
    }
    const double t = seconds(start);
    if (threads == 1) oneThread = t;
    std::printf("%8d %10.3f %10.1f %9.2f\n", threads, t, 1e9 * t / (double(n) * n), oneThread / t);
  }
  int pairsUnsettled = 0;
  for (int i = 0; i < n; ++i) pairsUnsettled += rowUnsettled[i];
  std::printf("pairs reported as C2004: %d\n", pairsUnsettled);
  for (double s : rowSum) guard += s;
  std::printf("(checksum %.6e)\n", guard);
  return 0;
}

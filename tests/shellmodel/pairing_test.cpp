#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "element_pairing.h"
#include "shell_geometry.h"
#include "shell_model_fixture.h"
#include "thickness_passes.h"

namespace {

// The pairing as its rules read, with every search a scan of the whole model: corner nodes
// from all triangles holding the node, "already joined" from all elements, the crossing test
// against all triangles. The library's searches must give the same connectors in the same
// order.
void vReferencePairing(ShellModel& m) {
  const int elementCount = m.elementCount;
  std::fill(m.connectorCount.begin(), m.connectorCount.end(), 0);
  auto holds = [&](int e, int node) {
    return std::abs(m.node1[e]) == node || std::abs(m.node2[e]) == node || std::abs(m.node3[e]) == node;
  };
  for (int i = 1; i <= m.nodeCount; ++i) {
    m.cornerNode[i] = 0;
    int first = 0;
    for (int e = 1; e <= elementCount; ++e) {
      if (!bIsTriangle(m, e) || !holds(e, i)) continue;
      if (first == 0)
        first = e;
      else if (std::fabs(dot(unitNormal(m, first), unitNormal(m, e))) <= 0.8)
        m.cornerNode[i] = 1;
    }
  }
  const double reach = 3.0 * m.typicalThickness;
  auto joined = [&](int a, int b) {
    for (int e = 1; e <= m.elementCount; ++e) {
      if (bIsTriangle(m, e) ? holds(e, a) && holds(e, b)
                            : m.elementType[e] < 0 && ((std::abs(m.node1[e]) == a && std::abs(m.node2[e]) == b) ||
                                                       (std::abs(m.node1[e]) == b && std::abs(m.node2[e]) == a)))
        return true;
    }
    return false;
  };
  auto crosses = [&](int a, int b) {
    const Vec3 mid = 0.5 * (nodePosition(m, a) + nodePosition(m, b));
    for (int g = 1; g <= elementCount; ++g) {
      if (!bIsTriangle(m, g)) continue;
      const Vec3 offset = triangleCentroid(m, g) - mid;
      const double d = norm(offset);
      if (!(d < reach) || vPointInTriangleBox(m, g, mid.x, mid.y, mid.z) == 0) continue;
      if (d == 0.0 || std::fabs(dot((1.0 / d) * offset, unitNormal(m, g))) < 0.001) return true;
    }
    return false;
  };
  for (int pass = 1; pass <= 3; ++pass) {
    for (int e = 1; e <= elementCount; ++e) {
      if (!bIsTriangle(m, e) || m.thickElement[e] != 0) continue;
      const int p = m.pairedElement[e];
      if (p <= 0 || !bIsTriangle(m, p) || m.thickElement[p] != 0) continue;
      const double cosine = std::fabs(dot(unitNormal(m, e), unitNormal(m, p)));
      for (int a : {std::abs(m.node1[e]), std::abs(m.node2[e]), std::abs(m.node3[e])}) {
        int b = 0;
        double delta = reach;
        for (int q : {std::abs(m.node1[p]), std::abs(m.node2[p]), std::abs(m.node3[p])}) {
          if (m.connectorCount[q] <= 2 && nodeDistance(m, a, q) <= delta) {
            delta = nodeDistance(m, a, q);
            b = q;
          }
        }
        if (b == 0) continue;
        const bool ca = m.cornerNode[a] == 1, cb = m.cornerNode[b] == 1;
        int from = a, to = b;
        bool take = false;
        double limit = 2.0 * m.thickness[e];
        if (pass == 1) {
          take = ca && cb && m.connectorCount[a] == 0 && m.connectorCount[b] == 0 && m.nodeThicknessClass[a] != 2 &&
                 m.nodeThicknessClass[b] != 2 && cosine > 0.70711;
          limit = 3.0 * m.thickness[e];
        } else if (pass == 2 && ca != cb) {
          from = ca ? a : b;
          to = ca ? b : a;
          take = m.connectorCount[from] <= 1 && m.connectorCount[to] == 0 &&
                 !(m.nodeThicknessClass[from] == 2 && m.nodeThicknessClass[to] < 1) && cosine >= 0.7;
        } else if (pass == 3) {
          take = !ca && !cb && m.connectorCount[a] == 0 && m.connectorCount[b] == 0 && cosine >= 0.8;
        }
        if (!take || delta > limit || !(delta < 0.2 * m.maxExtent) || joined(from, to) || crosses(from, to)) continue;
        const int c = ++m.elementCount;
        vResizeShellElements(m, c);
        m.node1[c] = from;
        m.node2[c] = to;
        m.elementType[c] = pass == 3 ? -2 : -1;
        ++m.connectorCount[from];
        ++m.connectorCount[to];
      }
    }
  }
}

// The model of `shape` through the ".TKS" input, the thickness passes and the alignment, as
// the processing leaves it for the pairing.
ShellModel modelBeforePairing(ShellModelJob& job, ShellJob& j) {
  ShellModel m = job.model();
  const std::vector<ModelPrepRecord> records = modelPrepRecords(j, m.elementCount, ModelPrepOutput::Matching, m.elementCount);
  for (int k = 1; k <= m.elementCount; ++k) {
    m.pairedElement[k] = iPairedElementOf(records[static_cast<std::size_t>(k - 1)], m.partElementCount);
    m.thickness[k] = records[static_cast<std::size_t>(k - 1)].thickness;
  }
  for (int pass = 0; pass < 5; ++pass) vFillMissingThickness(m);
  vCorrectThickElements(m);
  vCorrectThicknessOutliers(m);
  vLimitThicknessRange(m);
  vCheckPairAlignment(m);
  return m;
}

TEST(ShellModelPairing, PlatesAndClosedBoxGiveTheSameConnectorsUnderBothRuleSets) {
  struct Shape {
    const char* what;
    examplejob::ShellShape shape;
    std::size_t connectors;
  };
  // The plates join all 25 facing node pairs; the box, whose side walls are measured across
  // it and flagged thick, only the 9 interior nodes of its large faces.
  const Shape shapes[] = {{"parallel plates", examplejob::parallelPlates(10.0, 4, 0.2), 25},
                          {"closed thin box", examplejob::thinBox(10.0, 10.0, 0.2, 4, 4, 1), 9}};
  for (const Shape& s : shapes) {
    SCOPED_TRACE(s.what);
    std::vector<std::vector<std::array<int, 3>>> lists;
    for (const NamedRules& r : kRuleSets) {
      ShellModelJob job(s.shape);
      ShellModel m = job.model();
      ShellJob j = job.job(r.rules);
      vRunModelPrep(m, j);
      lists.push_back(connectors(m));
    }
    EXPECT_EQ(lists[0].size(), s.connectors);
    EXPECT_EQ(lists[0], lists[1]);
  }
}

TEST(ShellModelPairing, FastSearchesEqualTheFullScansOnPerturbedBoxes) {
  // Closed boxes 6 x 4 x 0.3 cm of 0.5 cm squares whose nodes are moved at random by up to
  // a fifth of a square (a tenth of the wall across it), so that alignments, reaches and
  // corners vary; modelprep pairs the perturbed skins.
  for (unsigned seed : {1u, 2u, 3u, 4u}) {
    SCOPED_TRACE(seed);
    examplejob::ShellShape box = examplejob::thinBox(6.0, 4.0, 0.3, 12, 8, 1);
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> step(-1.0, 1.0);
    for (auto& p : box.nodes) {
      p[0] += 0.1 * step(random);
      p[1] += 0.1 * step(random);
      p[2] += 0.03 * step(random);
    }
    ShellModelJob job(box);
    ShellJob j = job.job(fillingShellRules());
    ShellModel fast = modelBeforePairing(job, j);
    ShellModel full = fast;
    vPairOppositeElements(fast, j);
    vReferencePairing(full);
    EXPECT_GT(fast.elementCount, fast.partElementCount + 50);
    EXPECT_EQ(connectors(fast), connectors(full));
    EXPECT_EQ(fast.cornerNode, full.cornerNode);
    EXPECT_EQ(fast.connectorCount, full.connectorCount);
  }
}

}  // namespace

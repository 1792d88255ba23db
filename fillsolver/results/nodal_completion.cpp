// Gate temperatures, completion of the nodes the front left, and smoothing of the node fields.
#include "results/nodal_completion.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <vector>

#include "model/mesh_graph.h"

namespace {

constexpr float kNotComputed = 273.0f;  // K: a node temperature at or below it was never computed

// The node slots of element e: three for a triangle, two for a two-node element.
int iElementNodes(const MeshModel& m, int e, std::array<int, 3>& nodes) {
  // Node numbers can carry a sign, so only their magnitude is used as an index. A zero third slot
  // marks a two-node element; that slot is still returned as 0, so callers must loop to the
  // returned count and not over the whole array.
  nodes = {std::abs(m.node1[e]), std::abs(m.node2[e]), std::abs(m.node3[e])};
  return nodes[2] == 0 ? 2 : 3;
}

// Both vectors are indexed by element number, with entry 0 unused. An entry is the part of the
// element that falls to one of its nodes, not the element total.
struct ElementShares {
  std::vector<double> area, volume;
};

// Area and volume shares of elements 1..elements; a link element has none.
ElementShares elementShares(const MeshModel& m, int elements) {
  ElementShares s;
  s.area.assign(static_cast<size_t>(elements) + 1, 0.0);
  s.volume.assign(static_cast<size_t>(elements) + 1, 0.0);
  for (int e = 1; e <= elements; ++e) {
    // The shares stay at 0 here, which is the mark vSmoothPass uses to leave the element out of
    // the node sums.
    if (m.elementType[e] < 0) continue;
    const double size = m.elementSize[e], h = m.thickness[e];
    if (m.node3[e] != 0) {
      // The three nodes split the triangle evenly: size 6 and thickness 2 give an area share of 2
      // and a volume share of 4.
      s.area[e] = size / 3.0;
      s.volume[e] = size * h / 3.0;
    } else {
      // A two-node element counts as a cylinder with the thickness as diameter and the size as
      // length. Half its lateral surface and half its volume go to each end: diameter 2 and length
      // 10 give about 31.4 and 15.7.
      s.area[e] = std::numbers::pi * h * size / 2.0;
      s.volume[e] = std::numbers::pi / 8.0 * h * h * size;
    }
  }
  return s;
}

// One smoothing pass of node field f (the value of node k at position pos(k)) over elements
// 1..elements with the element shares and node weights given. `floorValue`, when set,
// replaces node values of 273 K or less before they enter an element mean.
template <class T, class Position>
void vSmoothPass(FillRun& run, int n, int elements, const std::vector<double>& share, const std::vector<double>& weight,
                 std::vector<T>& f, Position pos, std::vector<double>& sum, const float* floorValue = nullptr) {
  // The pass runs in two stages: all element means go to elementScratch first, and only then are
  // node values rebuilt from them. No mean therefore sees a value already smoothed in the same
  // pass, and the result does not depend on element order.
  const MeshModel& m = run.mesh;
  SolutionFields& fl = run.fields;
  std::array<int, 3> nodes{};
  for (int e = 1; e <= elements; ++e) {
    const int c = iElementNodes(m, e, nodes);
    double s = 0.0;
    for (int i = 0; i < c; ++i) {
      T& v = f[static_cast<size_t>(pos(nodes[i]))];
      // The replacement is written into the field itself, not only into the mean, so a node that
      // the last loop leaves alone keeps the floor value afterwards.
      if (floorValue && v <= kNotComputed) v = static_cast<T>(*floorValue);
      s += static_cast<double>(v);
    }
    fl.elementScratch[e] = s / c;
  }
  std::fill(sum.begin(), sum.begin() + n + 1, 0.0);
  for (int e = 1; e <= elements; ++e) {
    if (share[e] == 0.0) continue;
    const int c = iElementNodes(m, e, nodes);
    for (int i = 0; i < c; ++i) {
      const int k = nodes[i];
      // The element range may reach nodes beyond n, for which sum has no room. The weight test is
      // written as a negation so that a NaN weight is refused along with zero and negative ones,
      // before the division below.
      if (k > n || fl.nodeState[k] < 1 || !(weight[k] > 0.0)) continue;
      // The result is a true weighted mean when the node weight equals the sum of the shares
      // around the node. Shares 2 and 1 with weight 3 and element means 10 and 16 give 20/3 + 16/3
      // = 12.
      sum[k] += fl.elementScratch[e] * share[e] / weight[k];
    }
  }
  // Nodes without a positive weight keep their value. A node with a weight that received no
  // contribution is set to 0, so node states must be up to date before smoothing.
  for (int k = 1; k <= n; ++k)
    if (weight[k] > 0.0) f[static_cast<size_t>(pos(k))] = static_cast<T>(sum[k]);
}

// For fields stored by node number. Pressure is stored by equation number and needs its own
// position function.
auto nodePosition() {
  return [](int k) { return k; };
}

// Passes of the float node fields: area-weighted or volume-weighted.
void vSmoothNodeField(FillRun& run, int n, int elements, const std::vector<double>& share,
                      const std::vector<double>& weight, std::vector<float>& f, int passes, std::vector<double>& sum,
                      const float* floorValue = nullptr) {
  // Each pass starts from the result of the one before, so every extra pass lets a value spread
  // one element further.
  for (int p = 0; p < passes; ++p) vSmoothPass(run, n, elements, share, weight, f, nodePosition(), sum, floorValue);
}

// Equation numbers of completed nodes. A node keeps the number it holds when no other node
// holds it; otherwise it takes the lowest number that no node holds. Numbers live in the
// pressure arrays, which grow should every position be taken.
class EquationNumbers {
 public:
  // Counts how many nodes hold each number. Zero, negative and out-of-range numbers count as not
  // held. The counts stay right only while equation numbers change through numberFor alone.
  explicit EquationNumbers(SolutionFields& f) : f_(f), holders_(f.pressure.size(), 0) {
    for (size_t k = 1; k < f.equationIndex.size(); ++k) {
      const int q = f.equationIndex[k];
      if (q > 0 && static_cast<size_t>(q) < holders_.size()) ++holders_[static_cast<size_t>(q)];
    }
  }

  // If nodes 5 and 8 both hold number 3, the call for node 5 finds two holders, gives up its claim
  // and takes a free number; the later call for node 8 finds one holder and keeps 3. The caller
  // must then store the pressure at the returned number.
  int numberFor(int k) {
    const int q = f_.equationIndex[k];
    const bool held = q > 0 && static_cast<size_t>(q) < holders_.size();
    if (held && holders_[static_cast<size_t>(q)] == 1) return q;
    if (held) --holders_[static_cast<size_t>(q)];
    while (next_ < holders_.size() && holders_[next_] > 0) ++next_;
    // All positions from 1 up are taken, so one is added. The pressure arrays are only ever
    // lengthened here, never cut; references to their elements do not survive this call.
    if (next_ >= holders_.size()) {
      const size_t size = holders_.size() + 1;
      holders_.resize(size, 0);
      for (auto* v : {&f_.pressure, &f_.previousPressure, &f_.pressureWork}) v->resize(std::max(v->size(), size), 0.0);
    }
    holders_[next_] = 1;
    f_.equationIndex[k] = static_cast<int>(next_);
    return f_.equationIndex[k];
  }

 private:
  SolutionFields& f_;
  std::vector<int> holders_;  // nodes holding each equation number
  // The search never has to step back: a count is lowered only when it is above one, so a number
  // once passed stays held. Position 0 is never handed out.
  size_t next_ = 1;
};

// Uniform grid of the node coordinates for the nearest filled node: nodes are inserted as
// they become sources, a query visits rings of cells around the node's cell until no nearer
// node can lie further out. Of equally near nodes the lowest-numbered is taken.
class NearestNodeGrid {
 public:
  NearestNodeGrid(const MeshModel& m, int n) : m_(m) {
    double hi[3] = {-1e300, -1e300, -1e300};
    for (int k = 1; k <= n; ++k) {
      const double p[3] = {m.nodeX[k], m.nodeY[k], m.nodeZ[k]};
      for (int a = 0; a < 3; ++a) {
        lo_[a] = std::min(lo_[a], p[a]);
        hi[a] = std::max(hi[a], p[a]);
      }
    }
    double extent = 0.0;
    for (int a = 0; a < 3; ++a) extent = std::max(extent, hi[a] - lo_[a]);
    // The longest side gets about the cube root of n cells: 900 nodes give 10. The cells are
    // cubes, so shorter sides get fewer, and a flat part has a single layer.
    const double perAxis = std::max(1.0, std::ceil(std::cbrt(static_cast<double>(std::max(n, 1)))));
    // When all nodes coincide the extent is 0, and a cell size of 1 keeps the divisions valid.
    cell_ = extent > 0.0 ? extent / perAxis : 1.0;
    for (int a = 0; a < 3; ++a) count_[a] = std::max(1, static_cast<int>((hi[a] - lo_[a]) / cell_) + 1);
    cells_.resize(static_cast<size_t>(count_[0]) * count_[1] * count_[2]);
  }

  void insert(int k) { cells_[index(cellOf(k))].push_back(k); }

  // The nearest inserted node to node k, or 0 when none lies within the start distance.
  int nearest(int k) const {
    const std::array<int, 3> c = cellOf(k);
    // The largest cell count is enough rings to cover the whole grid from any starting cell.
    const int rings = std::max({count_[0], count_[1], count_[2]});
    int best = 0;
    // This is a squared distance, like d below, so the start distance is 1e10 in coordinate units.
    double bestD = 1e20;
    for (int r = 0; r <= rings; ++r) {
      for (int i = c[0] - r; i <= c[0] + r; ++i)
        for (int j = c[1] - r; j <= c[1] + r; ++j)
          for (int l = c[2] - r; l <= c[2] + r; ++l) {
            // Only the shell of ring r is visited; the cells inside it were searched in earlier
            // rings.
            if (std::max({std::abs(i - c[0]), std::abs(j - c[1]), std::abs(l - c[2])}) != r) continue;
            if (i < 0 || j < 0 || l < 0 || i >= count_[0] || j >= count_[1] || l >= count_[2]) continue;
            for (int q : cells_[index({i, j, l})]) {
              const double dx = m_.nodeX[q] - m_.nodeX[k], dy = m_.nodeY[q] - m_.nodeY[k], dz = m_.nodeZ[q] - m_.nodeZ[k];
              const double d = dx * dx + dy * dy + dz * dz;
              // The tie rule makes the result independent of the order in which nodes were
              // inserted.
              if (d < bestD || (d == bestD && best != 0 && q < best)) {
                bestD = d;
                best = q;
              }
            }
          }
      // Nodes of the further rings lie at least r cells away.
      const double reach = r * cell_;
      // With cell size 2, after ring 1 a squared distance of 3 ends the search (3 < 4), while 5
      // goes on to ring 2. The comparison is strict, so an equally near node with a lower number
      // further out is not missed. Ring 0 never ends the search.
      if (best != 0 && bestD < reach * reach) break;
    }
    return best;
  }

 private:
  std::array<int, 3> cellOf(int k) const {
    const double p[3] = {m_.nodeX[k], m_.nodeY[k], m_.nodeZ[k]};
    std::array<int, 3> c{};
    // The clamp keeps a node on the upper edge of the box inside the last cell when the division
    // rounds.
    for (int a = 0; a < 3; ++a) c[a] = std::clamp(static_cast<int>((p[a] - lo_[a]) / cell_), 0, count_[a] - 1);
    return c;
  }
  size_t index(const std::array<int, 3>& c) const {
    return (static_cast<size_t>(c[2]) * count_[1] + c[1]) * count_[0] + c[0];
  }

  const MeshModel& m_;
  double lo_[3] = {1e300, 1e300, 1e300};
  double cell_ = 1.0;
  int count_[3] = {1, 1, 1};
  std::vector<std::vector<int>> cells_;
};

// The gapwise node results gathered from neighbours and copied from the nearest node.
std::vector<std::vector<float>*> gatheredFields(SolutionFields& f, bool twoMaterial) {
  // The pointers refer to the live arrays, so writing through them changes the solution fields
  // directly.
  std::vector<std::vector<float>*> fields = {&f.bulkTemperature,   &f.shearStress,        &f.shearRate,
                                             &f.centralTemperature, &f.frontTemperature,  &f.averageTemperature,
                                             &f.frozenFraction,     &f.averageDensity};
  if (twoMaterial) fields.push_back(&f.thicknessMean);
  return fields;
}

// Step 2: neighbour completion in sweeps.
void vCompleteFromNeighbours(FillRun& run, int n, EquationNumbers& numbers) {
  // Only nodes in state -1 are filled. A completed node gets state 2 at once and serves as a
  // source for higher-numbered nodes in the same sweep, so the result depends on node numbering.
  MeshModel& m = run.mesh;
  SolutionFields& f = run.fields;
  const int layers = run.compute.layerCount;
  const int elements = run.state.activeElementCount;
  if (m.nodeElementList.rowCount() < n) vNodeElementLists(run);
  const CompressedRows& list = m.nodeElementList;
  const std::vector<std::vector<float>*> fields = gatheredFields(f, run.process.twoMaterial == 1);
  std::vector<double> sum(fields.size()), iterate(static_cast<size_t>(layers) + 1), old(static_cast<size_t>(layers) + 1);
  std::array<int, 3> nodes{};

  // An upper limit on the sweeps, for example 10 for 95 nodes. Nodes not reached by then are left
  // to vCompleteFromNearest.
  const int sweeps = n / 10 + 1;
  for (int sweep = 0; sweep < sweeps; ++sweep) {
    int filled = 0;
    for (int k = 1; k <= n; ++k) {
      if (f.nodeState[k] == -1) {
        double count = 0.0, pressure = 0.0;
        std::fill(sum.begin(), sum.end(), 0.0);
        std::fill(iterate.begin(), iterate.end(), 0.0);
        std::fill(old.begin(), old.end(), 0.0);
        for (int entry : list.row(k)) {
          const int e = std::abs(entry);
          // The node lists can name elements beyond the active ones; these must not contribute.
          if (e > elements) continue;
          const int c = iElementNodes(m, e, nodes);
          bool source = false;
          for (int i = 0; i < c; ++i) source = source || f.nodeState[nodes[i]] >= 1;
          if (!source) continue;
          for (int i = 0; i < c; ++i) {
            const int s = nodes[i];
            if (f.nodeState[s] < 1) continue;
            // A neighbour counts once per shared element. With triangles k-a-b and k-b-c and
            // values 10, 20 and 40 at a, b and c, node k gets (10 + 20 + 20 + 40) / 4 = 22.5, not
            // the plain mean 23.3.
            count += 1.0;
            for (size_t q = 0; q < fields.size(); ++q) sum[q] += (*fields[q])[s];
            pressure += f.previousPressure[f.equationIndex[s]];
            for (int j = 1; j <= layers; ++j) {
              iterate[j] += f.layerTemperatureIterate[j][s];
              old[j] += f.layerTemperatureOld[j][s];
            }
          }
        }
        // The count is a sum of ones, so this asks for at least one filled neighbour; otherwise
        // the node waits for a later sweep.
        if (count > 1e-5) {
          for (size_t q = 0; q < fields.size(); ++q) (*fields[q])[k] = static_cast<float>(sum[q] / count);
          for (int j = 1; j <= layers; ++j) {
            f.layerTemperature[j][k] = f.layerTemperatureIterate[j][k] = static_cast<float>(iterate[j] / count);
            f.layerTemperatureOld[j][k] = static_cast<float>(old[j] / count);
          }
          run.state.unfilledNodeCount -= 1;
          f.nodeState[k] = 2;
          f.nodeFillTime[k] = static_cast<float>(run.state.time);
          f.fillOrderCount += 1;
          // The number is fetched before the pressure arrays are indexed because the call may
          // enlarge them.
          const int q = numbers.numberFor(k);
          f.pressure[q] = f.previousPressure[q] = f.pressureWork[q] = pressure / count;
        }
      }
      if (f.nodeState[k] >= 1) ++filled;
    }
    if (filled >= n) break;
  }
}

// Step 3: the nodes still unfilled copy the nearest filled node.
void vCompleteFromNearest(FillRun& run, int n, EquationNumbers& numbers) {
  SolutionFields& f = run.fields;
  const int layers = run.compute.layerCount;
  const bool twoMaterial = run.process.twoMaterial == 1;
  bool open = false;
  for (int k = 1; k <= n && !open; ++k) open = f.nodeState[k] != 2;
  if (open) {
    // The grid is built only when some node is not in state 2. It starts with the nodes in state 2
    // or above.
    NearestNodeGrid grid(run.mesh, n);
    for (int k = 1; k <= n; ++k)
      if (f.nodeState[k] >= 2) grid.insert(k);
    std::vector<std::vector<float>*> copied = {&f.bulkTemperature,    &f.frozenFraction,     &f.averageDensity,
                                               &f.centralTemperature, &f.averageTemperature, &f.frontTemperature};
    if (twoMaterial) copied.push_back(&f.thicknessMean);
    for (int k = 1; k <= n; ++k) {
      if (f.nodeState[k] == 2) continue;
      const int j = grid.nearest(k);
      // Without any source in the grid the node keeps the values it has.
      if (j == 0) continue;
      for (std::vector<float>* v : copied) (*v)[k] = (*v)[j];
      for (int l = 1; l <= layers; ++l) {
        f.layerTemperatureIterate[l][k] = f.layerTemperatureIterate[l][j];
        f.layerTemperature[l][k] = f.layerTemperature[l][j];
        f.layerTemperatureOld[l][k] = f.layerTemperatureOld[l][j];
      }
      // The source pressure is taken by value before numberFor runs, since that call may
      // reallocate the array.
      const double p = f.pressure[f.equationIndex[j]];
      const int q = numbers.numberFor(k);
      f.pressure[q] = f.previousPressure[q] = f.pressureWork[q] = p;
      f.nodeState[k] = 2;
      // From here on the node is itself a source for the nodes that follow.
      grid.insert(k);
    }
  }
  // The smoothing passes skip nodes with a state below 1, so all nodes are marked filled before
  // they run.
  for (int k = 1; k <= n; ++k) f.nodeState[k] = 2;
}

// Step 4: fill-time passes in which every element at a node weighs the same.
void vSmoothFillTimes(FillRun& run, int n, std::vector<double>& sum) {
  const MeshModel& m = run.mesh;
  SolutionFields& f = run.fields;
  const int elements = run.state.activeElementCount;
  std::array<int, 3> nodes{};
  // Link elements are counted as well, unlike in vSmoothPass. Only active elements take part, and
  // the count must cover the same elements as the sum below, or the weights would not add up to
  // one.
  std::vector<int> elementsAt(static_cast<size_t>(n) + 1, 0);
  for (int e = 1; e <= elements; ++e) {
    const int c = iElementNodes(m, e, nodes);
    for (int i = 0; i < c; ++i)
      if (nodes[i] <= n) ++elementsAt[nodes[i]];
  }
  for (int pass = 0; pass < 2; ++pass) {
    for (int e = 1; e <= elements; ++e) {
      const int c = iElementNodes(m, e, nodes);
      double s = 0.0;
      for (int i = 0; i < c; ++i) s += f.nodeFillTime[nodes[i]];
      f.elementScratch[e] = s / c;
    }
    std::fill(sum.begin(), sum.begin() + n + 1, 0.0);
    for (int e = 1; e <= elements; ++e) {
      const int c = iElementNodes(m, e, nodes);
      for (int i = 0; i < c; ++i) {
        const int k = nodes[i];
        // A node between two elements with mean times 1.0 and 2.0 gets 0.5 + 1.0 = 1.5.
        if (k <= n && f.nodeState[k] >= 1) sum[k] += f.elementScratch[e] / elementsAt[k];
      }
    }
    for (int k = 1; k <= n; ++k)
      if (elementsAt[k] > 0) f.nodeFillTime[k] = static_cast<float>(sum[k]);
  }
}

}  // namespace

// Gate nodes get the melt temperature in every layer, then the mean gate wall temperature in the
// last one. The link loop comes second, so it averages these new profiles when a gate node is the
// end of a link.
void vFixGateTemperatures(FillRun& run) {
  const MeshModel& m = run.mesh;
  SolutionFields& f = run.fields;
  const int n = run.state.activeNodeCount;
  const int layers = run.compute.layerCount;
  const float melt = static_cast<float>(run.process.meltTemperature[1]);
  const float gateWall = static_cast<float>(0.5 * (m.gateWallTemperature[0] + m.gateWallTemperature[1]));
  for (int i = 1; i <= n; ++i) {
    if (m.gateNodeCode[i] < 1) continue;
    for (int j = 1; j <= layers; ++j) f.layerTemperature[j][i] = melt;
    f.layerTemperature[layers][i] = gateWall;
  }
  // Both ends receive the same mean: 480 and 500 both become 490.
  auto average = [](float& a, float& b) { a = b = static_cast<float>(0.5 * a + 0.5 * b); };
  for (int e = 1; e <= run.state.activeElementCount; ++e) {
    // Only link elements, which have a negative type, go further. A node shared by several links
    // is averaged once for each, in element order.
    if (m.elementType[e] >= 0) continue;
    const int a = std::abs(m.node1[e]), b = std::abs(m.node2[e]);
    for (int j = 1; j <= layers; ++j) {
      average(f.layerTemperatureIterate[j][a], f.layerTemperatureIterate[j][b]);
      average(f.layerTemperature[j][a], f.layerTemperature[j][b]);
    }
    for (std::vector<float>* v : {&f.bulkTemperature, &f.averageTemperature, &f.centralTemperature,
                                  &f.frontTemperature, &f.shearStress, &f.shearRate, &f.frozenFraction,
                                  &f.averageDensity, &f.thicknessMean})
      average((*v)[a], (*v)[b]);
  }
}

// The order matters: states are reset first, completion then fills the open nodes, and smoothing
// comes last because it needs a value and a filled state at every node.
void vCompleteNodalResults(FillRun& run, int mode) {
  const MeshModel& m = run.mesh;
  SolutionFields& f = run.fields;
  const int n = run.state.activeNodeCount;

  for (int k = 1; k <= n; ++k) {
    if (m.gateNodeCode[k] < 0 && f.nodeFillTime[k] < 1e-10f) f.nodeFillTime[k] = static_cast<float>(run.state.time);
    // States 1 and 100 become -1, so these nodes do not act as sources and have their results
    // rebuilt from their neighbours.
    if (f.nodeState[k] == 1 || f.nodeState[k] == 100) f.nodeState[k] = -1;
  }
  // One object serves both completion steps, so numbers given out in the first count as taken in
  // the second. It must be created before either step changes an equation number.
  EquationNumbers numbers(f);
  vCompleteFromNeighbours(run, n, numbers);
  vCompleteFromNearest(run, n, numbers);

  std::vector<double> sum(static_cast<size_t>(n) + 1, 0.0);
  vSmoothFillTimes(run, n, sum);

  // Smoothing runs over all mesh elements, whereas completion and the fill-time passes used the
  // active ones. Nodes above n are read for the element means but not updated.
  const int elements = m.elementCount;
  const ElementShares share = elementShares(m, elements);
  // Pressure is smoothed in mode 1 only, and is reached through the equation number of each node.
  if (mode == 1)
    for (int p = 0; p < 5; ++p)
      vSmoothPass(run, n, elements, share.area, m.nodeArea, f.pressure, [&](int k) { return f.equationIndex[k]; }, sum);
  for (std::vector<float>* v : {&f.bulkTemperature, &f.averageTemperature, &f.centralTemperature})
    vSmoothNodeField(run, n, elements, share.area, m.nodeArea, *v, 4, sum);
  // Shear, density and frozen fraction are weighted by volume, so shares and node weights must
  // both be volumes; mixing them with areas would scale the values.
  vSmoothNodeField(run, n, elements, share.volume, f.nodeVolume, f.shearStress, 2, sum);
  vSmoothNodeField(run, n, elements, share.volume, f.nodeVolume, f.shearRate, 4, sum);
  vSmoothNodeField(run, n, elements, share.volume, f.nodeVolume, f.averageDensity, 2, sum);
  vSmoothNodeField(run, n, elements, share.volume, f.nodeVolume, f.frozenFraction, 2, sum);
  if (run.process.twoMaterial == 1) vSmoothNodeField(run, n, elements, share.volume, f.nodeVolume, f.thicknessMean, 2, sum);
}

// Does not complete nodes or change their states. The mould temperature stands in for values never
// computed: nodes at 500, 500 and 0 K with a 320 K mould give an element mean of 440 instead of
// 333.
void vSmoothNodalTemperatures(FillRun& run) {
  const MeshModel& m = run.mesh;
  SolutionFields& f = run.fields;
  const int n = run.state.activeNodeCount;
  const int elements = m.elementCount;
  const ElementShares share = elementShares(m, elements);
  const float mould = static_cast<float>(run.process.mouldTemperature);
  std::vector<double> sum(static_cast<size_t>(n) + 1, 0.0);
  for (std::vector<float>* v : {&f.bulkTemperature, &f.averageTemperature, &f.centralTemperature})
    vSmoothNodeField(run, n, elements, share.area, m.nodeArea, *v, 4, sum, &mould);
}

// The field must be indexed by node number and reach every node of the mesh elements, not just the
// active ones. No floor is applied, so values of 273 or less enter the means as they are.
void vSmoothAreaWeighted(FillRun& run, std::vector<float>& field, int passes) {
  const int n = run.state.activeNodeCount;
  const int elements = run.mesh.elementCount;
  std::vector<double> sum(static_cast<size_t>(n) + 1, 0.0);
  vSmoothNodeField(run, n, elements, elementShares(run.mesh, elements).area, run.mesh.nodeArea, field, passes, sum);
}

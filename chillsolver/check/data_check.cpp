// The data-check stage: flow and pipe results, numbering, start values, sizes, normals,
// orientation and the coolant film coefficients.
#include "check/data_check.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <numbers>
#include <numeric>
#include <utility>

#include "centroid_bins.h"
#include "file_handle.h"
#include "flow_results_file.h"
#include "labelled_input.h"
#include "pipe_results.h"
#include "pipe_section.h"
#include "check/element_geometry.h"
#include "vec3.h"

namespace {

bool bRegularFile(const std::string& path) {
  // The overload with an error code reports a missing or unreadable path as false instead of
  // throwing.
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

// Channel elements in element order, their record numbers 1, 2, ...
template <class Visit>
void forEachChannel(const CoolModel& m, Visit&& visit) {
  // The record number is the index into `channelCoolant`. It depends only on the order of the
  // channel elements, so separate walks give an element the same record as long as no kind changes
  // in between.
  int record = 0;
  for (int e = 1; e <= m.elementCount; ++e)
    if (m.elementKind[e] == kChannelKind) visit(e, ++record);
}

// Swapping the second and third node turns the direction the triangle is run in and keeps its
// first node. The stored normal is negated with it, so nodes and normal stay in step; the normals
// must therefore exist before this is called.
void vReverse(CoolModel& m, int e) {
  std::swap(m.elementNodes[1][e], m.elementNodes[2][e]);
  for (auto& n : m.elementNormal) n[static_cast<std::size_t>(e)] = -n[static_cast<std::size_t>(e)];
}

// Gives a channel the process coolant. With `outright` false, a temperature or flow rate already
// set (1e-8 or more) is kept and only an unset one is filled; with true both are overwritten. The
// four material properties are replaced in either case.
void vProcessCoolant(CoolModel& m, int e, int record, bool outright) {
  ChannelCoolant& c = m.channelCoolant[static_cast<std::size_t>(record)];
  const CoolMaterial& d = m.material;
  if (outright || m.elementFluidTemperature[e] < 1e-8f)
    m.elementFluidTemperature[e] = static_cast<float>(m.process.coolantTemperature);
  if (outright || c.flowRate < 1e-8f) c.flowRate = static_cast<float>(m.process.processCoolantFlowRate);
  c.heatCapacity = static_cast<float>(d.coolantHeatCapacity);
  c.conductivity = static_cast<float>(d.coolantConductivity);
  c.density = static_cast<float>(d.coolantDensity);
  c.viscosity = static_cast<float>(d.coolantViscosity);
}

// A row of ".PI2" that holds a usable coolant: the channel network solver writes zero rows
// for elements no manifold reaches, and those would give the element no film coefficient.
bool bUsableRow(const ChannelFlowResult& r) {
  // The upper bound lies just under the largest float, so the later narrowing to single precision
  // cannot overflow. The finite test also turns away NaN and infinity.
  auto positive = [](double v) { return std::isfinite(v) && v > 0.0 && v <= 3.4e38; };
  return positive(r.flowRate) && positive(r.heatCapacity) && positive(r.conductivity) && positive(r.density) &&
         positive(r.viscosity) && std::isfinite(r.coolantTemperature) && std::fabs(r.coolantTemperature) < 1e30;
}

// Fills the pipe lists from slot 1, with slot 0 a dummy. The lists are reset first, so a missing
// file, section or count leaves zero pipes rather than those of an earlier call.
void vReadPipes(CoolModel& m) {
  m.pipeCount = 0;
  m.pipeInletNode.assign(1, 0);
  m.pipeInletTemperature.assign(1, 0.0);
  FileHandle file(std::fopen(m.names.processPath.c_str(), "r"));
  if (!file || !bFindSectionLine(file.get(), kPipeSectionName)) return;
  int count = 0;
  if (!bReadPipeCount(file.get(), count) || count < 0) return;
  vLogMessage(m.files, 1, "   Number of pipe= %d\n", count);
  PipeSpec pipe;
  for (int k = 1; k <= count; ++k) {
    if (!bReadPipeLine(file.get(), pipe)) {
      vLogMessage(m.files, 1, "\n ** Warning **  Pipe line %d of %d cannot be read: the pipes end before it\n", k, count);
      break;
    }
    int inlet = 0;
    if (pipe.inletNode >= 1 && pipe.inletNode <= m.channelNodeCount) {
      // Channel nodes are stored after the part nodes: with 500 part nodes, inlet node 3 of the
      // file becomes node 503.
      inlet = m.partNodeCount + pipe.inletNode;
    } else {
      vLogMessage(m.files, 1, "\n ** Warning **  Pipe %d: inlet node %d is no channel node; the pipe is not marched\n",
                  pipe.pipeNumber, pipe.inletNode);
    }
    // A pipe with a bad inlet is still stored, with node 0, so that list index and line number in
    // the section stay equal.
    m.pipeInletNode.push_back(inlet);
    m.pipeInletTemperature.push_back(pipe.coolantTemperature + 273.15);
    // Raised line by line, so that after an unreadable line the count matches the entries really
    // stored.
    m.pipeCount = k;
  }
}

}  // namespace

void vPrintElementSummary(CoolModel& m) {
  MessageFiles& f = m.files;
  if (m.variant.midPlanePart) {
    // The mid-plane total has no cooling-surface term, unlike the shell total further down. Cold
    // runners are not counted on their own in either branch but come from all runners less the hot
    // ones.
    vLogMessage(f, 1, "   Total elements                  =%6d \n", m.partElementCount + m.channelElementCount);
    vLogMessage(f, 1, "   Part surface elements           =%6d \n", m.partElementCount);
    vLogMessage(f, 1, "     Triangular  elements          =%6d \n", m.partTriangleCount);
    vLogMessage(f, 1, "     Cold Runner elements          =%6d \n", m.runnerCount - m.hotRunnerCount);
    vLogMessage(f, 1, "     Hot Runner  elements          =%6d \n", m.hotRunnerCount);
    vLogMessage(f, 1, "     Connector   elements          =%6d \n", m.connectorCount);
    vLogMessage(f, 1, "   Cooling system elements         =%6d \n", m.channelElementCount);
    vLogMessage(f, 1, "     Channel  elements             =%6d \n", m.channelCount);
    vLogMessage(f, 1, "     Baffle   elements             =%6d \n", m.baffleCount);
    vLogMessage(f, 1, "     Bubbler  elements             =%6d \n", m.bubblerCount);
    vLogMessage(f, 1, "     Neutral  elements             =%6d \n\n", m.neutralChannelCount);
    vLogMessage(f, 2, "<br>\n");
    return;
  }
  vLogMessage(f, 1, "   Total elements                  =%6d \n",
              m.coolingSurfaceElementCount + m.channelElementCount + m.partElementCount);
  vLogMessage(f, 1, "   Part surface elements           =%6d \n", m.partElementCount);
  vLogMessage(f, 1, "     Triangular  elements  No.     =%6d \n", m.partTriangleCount);
  vLogMessage(f, 1, "     Cold runner elements  No.     =%6d \n", m.runnerCount - m.hotRunnerCount);
  vLogMessage(f, 1, "     Hot runner  elements  No.     =%6d \n", m.hotRunnerCount);
  vLogMessage(f, 1, "   Cooling system elements         =%6d \n", m.coolingSurfaceElementCount + m.channelElementCount);
  vLogMessage(f, 1, "     Cooling Triangle elements  No.=%6d \n", m.coolingSurfaceElementCount);
  vLogMessage(f, 1, "     Channel elements              =%6d \n", m.channelCount);
  vLogMessage(f, 1, "     Baffle  elements              =%6d \n", m.baffleCount);
  vLogMessage(f, 1, "     Bubbler elements              =%6d \n", m.bubblerCount);
  vLogMessage(f, 2, "<br>\n");
}

// Sets the melt temperature of part triangles and runners, either from the nodal filling results
// or, when these are absent, unreadable or of the wrong length, from the process melt temperature
// for all of them. The two sources are not mixed on a bad file: the fallback covers the whole
// part.
void vReadFlowResults(CoolModel& m) {
  MessageFiles& f = m.files;
  const CoolProcessData& p = m.process;
  auto processMelt = [&] {
    for (int e = 1; e <= m.elementCount; ++e)
      if (m.elementKind[e] == kPartTriangleKind || m.elementKind[e] == kRunnerKind)
        m.elementFluidTemperature[e] = static_cast<float>(p.meltTemperature);
  };
  // The surface build reads no filling results: every part element starts at the melt.
  if (m.variant.midPlanePart) {
    processMelt();
    return;
  }
  std::vector<double> rows;
  if (!bRegularFile(m.names.flowResultsPath) ||
      eReadFlowResults(m.names.flowResultsPath, rows) != TransferFileRead::Read) {
    vLogMessage(f, 1, "   ** FLOW results file 'filename.FT1/FT2/FT3' does not exist\n");
    processMelt();
    return;
  }
  vLogMessage(f, 1, "   * FLOW results file 'filename.FT1/FT2/FT3' existed *\n");
  // A temperature that is not finite ends the rows: the count check then applies.
  const auto broken = std::find_if(rows.begin(), rows.end(), [](double t) { return !std::isfinite(t); });
  // Cutting at the first bad value makes the length test fail: with 100 part nodes and a NaN in
  // row 40, 39 rows remain and the whole part falls back to the melt temperature.
  rows.erase(broken, rows.end());
  if (static_cast<int>(rows.size()) != m.partNodeCount) {
    vLogMessage(f, 1,
                "\n !! Warning D6002 !! Inconsistent part-melt temp. element number is detected. Check element number "
                "in 'filename.FT1/FT2/FT3' \n");
    processMelt();
    return;
  }
  // Lower limit of the melt, half a kelvin above ejection, so that an element still has some
  // cooling to do before it reaches the ejection temperature.
  const float floorT = static_cast<float>(p.ejectTemperature + 0.5);
  for (int e = 1; e <= m.elementCount; ++e) {
    const int kind = m.elementKind[e];
    if (kind != kPartTriangleKind && kind != kRunnerKind) continue;
    const int nodes = bTriangleElement(m, e) ? 3 : 2;
    double sum = 0.0;
    // Row n - 1 belongs to node n. The element takes the plain mean of its nodes: 500, 510 and 520
    // give 510.
    for (int k = 0; k < nodes; ++k) sum += rows[static_cast<std::size_t>(m.elementNodes[k][e] - 1)];
    float t = static_cast<float>(sum / nodes);
    if (t <= floorT) t = floorT;
    // After the lower limit this can only hold when ejection plus 0.5 is itself below the coolant;
    // the element then takes the melt temperature.
    if (t < static_cast<float>(p.coolantTemperature)) t = static_cast<float>(p.meltTemperature);
    m.elementFluidTemperature[e] = t;
  }
}

// Settles the coolant of each channel from the pipe results or the process data, then the coolant
// temperature of the whole process, then the pipe list. Channels covered by a usable row take its
// values; how the others are filled depends on whether the file is absent, has the wrong row count
// or merely lacks their row.
void vReadPipeResults(CoolModel& m) {
  MessageFiles& f = m.files;
  for (int e = 1; e <= m.elementCount; ++e)
    if (m.elementKind[e] == kCoolingSurfaceKind)
      m.elementFluidTemperature[e] = static_cast<float>(m.process.coolantTemperature + 0.1);
  // Without channels the pipe list is not read either; the cooling surfaces above have their
  // temperature by now.
  if (m.hasChannels != 1) return;

  // Stored channel element and record of each channel-file position.
  const int C = m.channelElementCount;
  // Translates a position in the channel file to element and record. Positions that no channel
  // element claims keep {0, 0}, which the row loop uses to skip them.
  std::vector<std::pair<int, int>> atPosition(static_cast<std::size_t>(C) + 1, {0, 0});
  forEachChannel(m, [&](int e, int record) {
    // File positions count the part elements first: with 1200 of them, file position 1203 is
    // channel position 3.
    atPosition[static_cast<std::size_t>(m.elementFilePosition[e] - m.partElementCount)] = {e, record};
  });

  const std::string& path = m.names.pipeResultsPath;
  PipeResultsFile pipe;
  if (bRegularFile(path)) pipe = readPipeResults(path, C);
  if (pipe.status == PipeResultsStatus::Absent) {
    // With no results file, flow rates and temperatures already in the model are kept and only
    // unset ones are filled.
    forEachChannel(m, [&](int e, int record) { vProcessCoolant(m, e, record, false); });
  } else {
    vLogMessage(f, 1, "   ** PIPE results file 'filename.PI1/PI2/PI3' existed *\n");
    if (pipe.status == PipeResultsStatus::CountMismatch) {
      vLogMessage(f, 1,
                  "\n ** Warning **  The pipe results file holds %d rows for %d channel-file elements: every channel "
                  "takes the process coolant\n",
                  pipe.rowCount, C);
      // A file of the wrong length cannot be matched to the elements row by row, so none of it is
      // used and values already in the model are overwritten as well.
      forEachChannel(m, [&](int e, int record) { vProcessCoolant(m, e, record, true); });
    } else {
      const int skipped = pipe.rowCount - static_cast<int>(pipe.rows.size());
      if (skipped > 0)
        vLogMessage(f, 1, "\n ** Warning **  %d rows of the pipe results file name no channel-file element\n", skipped);
      std::vector<char> taken(static_cast<std::size_t>(C) + 1, 0);
      int missing = 0;
      for (const ChannelFlowResult& r : pipe.rows) {
        // The row's element number is used as an index without a check here, so the reader has to
        // hand over only rows within 0 to C. If two rows name one element, the later usable one
        // overwrites the earlier.
        const auto [e, record] = atPosition[static_cast<std::size_t>(r.element)];
        if (e == 0) continue;  // a neutral element
        if (!bUsableRow(r)) {
          ++missing;
          continue;
        }
        // Marked only after the row has passed the test, so a channel with an unusable row is
        // later filled from the process data like one with no row.
        taken[static_cast<std::size_t>(r.element)] = 1;
        m.elementFluidTemperature[e] = static_cast<float>(r.coolantTemperature + 273.15);
        ChannelCoolant& c = m.channelCoolant[static_cast<std::size_t>(record)];
        c.flowRate = static_cast<float>(r.flowRate);
        c.heatCapacity = static_cast<float>(r.heatCapacity);
        c.conductivity = static_cast<float>(r.conductivity);
        c.density = static_cast<float>(r.density);
        c.viscosity = static_cast<float>(r.viscosity);
      }
      if (missing > 0)
        vLogMessage(f, 1,
                    "\n ** Warning **  %d rows of the pipe results file hold no usable coolant: their channels take "
                    "the process coolant\n",
                    missing);
      bool anyTaken = false;
      double lowest = 0.0;
      forEachChannel(m, [&](int e, int record) {
        const int position = m.elementFilePosition[e] - m.partElementCount;
        if (!taken[static_cast<std::size_t>(position)]) {
          vProcessCoolant(m, e, record, true);
        } else {
          // The first channel taken sets the minimum, since the initial 0.0 would otherwise win
          // over any temperature in kelvin.
          lowest = anyTaken ? std::min(lowest, static_cast<double>(m.elementFluidTemperature[e]))
                            : static_cast<double>(m.elementFluidTemperature[e]);
          anyTaken = true;
        }
      });
      // The lowest coolant over the channels; those on the process values bring the process's.
      if (anyTaken) {
        bool anyProcess = false;
        forEachChannel(m, [&](int e, int) {
          if (!taken[static_cast<std::size_t>(m.elementFilePosition[e] - m.partElementCount)]) anyProcess = true;
        });
        // Has to follow the filling above, because vProcessCoolant reads this same field. Example:
        // rows giving 290 K and 295 K with a process coolant of 288 K yield 290 K if all channels
        // have rows, but 288 K if one had to take the process values.
        m.process.coolantTemperature = anyProcess ? std::min(lowest, m.process.processCoolantTemperature) : lowest;
      }
    }
  }
  vReadPipes(m);
}

// Maps elements to equations and marks the side each equation stands for; slot 0 is unused. In the
// mid-plane build a triangle, a channel and a triangle get equations 1 and 2, 3, then 4 and 5,
// with side marks 2, 1, 0, 2, 1 and a melt-side count of 4.
void vNumberUnknowns(CoolModel& m) {
  const std::size_t n = static_cast<std::size_t>(m.elementCount) + 1;
  if (m.variant.midPlanePart) {
    // A mid-plane triangle faces the mould on both sides: equation e + 1 for its first face
    // (side mark 2), e + 2 for its second (mark 1); every other element one equation (mark 0).
    m.elementEquation.assign(n, 0);
    m.elementSecondEquation.assign(n, 0);
    // Sized for one extra equation per part triangle, so the marks can be written while numbering;
    // it is trimmed to the real count after the loop.
    m.equationSide.assign(n + static_cast<std::size_t>(m.partTriangleCount), 0);
    m.meltSideCount = 0;
    int q = 0;
    for (int e = 1; e <= m.elementCount; ++e) {
      const int kind = m.elementKind[e];
      m.elementEquation[e] = ++q;
      if (kind == kPartTriangleKind) {
        m.elementSecondEquation[e] = ++q;
        m.equationSide[static_cast<std::size_t>(q - 1)] = 2;
        m.equationSide[static_cast<std::size_t>(q)] = 1;
        m.meltSideCount += 2;
      } else if (kind == kRunnerKind) {
        ++m.meltSideCount;
      }
    }
    m.equationSide.resize(static_cast<std::size_t>(q) + 1);
    m.equationCapacity = q;
    return;
  }
  m.elementEquation.assign(n, 0);
  m.equationSide.assign(n, 0);
  m.meltSideCount = 0;
  for (int e = 1; e <= m.elementCount; ++e) {
    const int kind = m.elementKind[e];
    // In the shell build equation and element number are the same, so the capacity is simply the
    // element count.
    m.elementEquation[e] = e;
    m.equationSide[e] = kind == kPartTriangleKind || kind == kCoolingSurfaceKind ? 1 : 0;
    if (kind == kPartTriangleKind || kind == kRunnerKind || kind == kCoolingSurfaceKind) ++m.meltSideCount;
  }
  m.equationCapacity = m.elementCount;
}

// Start values are stored by equation, not by element, so the numbering must be done first; the
// coolant must also be settled, since channels and cooling surfaces start at their own fluid
// temperature.
void vInitialWallTemperatures(CoolModel& m) {
  m.relaxedWallTemperature.assign(static_cast<std::size_t>(m.equationCapacity) + 1, 0.0f);
  const CoolProcessData& p = m.process;
  // The surface build starts part faces and runners at the process coolant, the shell build
  // at the (pipe-lowered) coolant, part skins 10 K above it.
  const bool midPlane = m.variant.midPlanePart;
  const double coolant = midPlane ? p.processCoolantTemperature : p.coolantTemperature;
  for (int e = 1; e <= m.elementCount; ++e) {
    float t = 0.0f;
    switch (m.elementKind[e]) {
      case kMouldExteriorKind: t = static_cast<float>(p.ambientTemperature); break;
      case kChannelKind:
      case kCoolingSurfaceKind: t = m.elementFluidTemperature[e]; break;
      case kRunnerKind: t = static_cast<float>(coolant); break;
      case kPartTriangleKind: t = static_cast<float>(midPlane ? coolant : coolant + 10.0); break;
      default: break;
    }
    m.relaxedWallTemperature[static_cast<std::size_t>(m.elementEquation[e])] = t;
    // Both faces of a mid-plane triangle start equal; without this the second face would start at
    // 0 K.
    if (midPlane && m.elementKind[e] == kPartTriangleKind)
      m.relaxedWallTemperature[static_cast<std::size_t>(m.elementSecondEquation[e])] = t;
  }
}

// Needs the mould normals already turned outwards, otherwise nodes inside would count as outside.
// A finding only raises the error flag, so the remaining nodes are still checked and the run is
// stopped later by the caller.
void vCheckCavityInMold(CoolModel& m) {
  MessageFiles& f = m.files;
  std::vector<int> faces;
  for (int e = 1; e <= m.elementCount; ++e)
    if (m.elementKind[e] == kMouldExteriorKind) faces.push_back(e);
  // Every part node against every outward mould face: once per node and face it lies beyond.
  for (int n = 1; n <= m.partNodeCount; ++n) {
    const Vec3 p = nodePosition(m, n);
    for (int e : faces) {
      const Vec3 c = (1.0 / 3.0) * (elementVertex(m, e, 0) + elementVertex(m, e, 1) + elementVertex(m, e, 2));
      const Vec3 normal{m.elementNormal[0][e], m.elementNormal[1][e], m.elementNormal[2][e]};
      // The product is the node's signed distance from the plane of the face, positive outside. A
      // node on the surface, or less than 0.01 beyond it, passes.
      if (dot(p - c, normal) >= 0.01) {
        vLogMessage(f, 1, "\n !! Error D4017 !!  Cavity out of mold surface\n");
        m.inputErrorFlag = 1;
      }
    }
  }
}

// `elementLength` holds two quantities: the area of a triangle and the length of a line element.
// Code that reads it has to know the kind of the element.
void vElementSizes(CoolModel& m) {
  m.elementLength.assign(static_cast<std::size_t>(m.elementCount) + 1, 0.0f);
  for (int e = 1; e <= m.elementCount; ++e) {
    m.elementLength[e] = static_cast<float>(bTriangleElement(m, e) ? dHeronArea(elementVertex(m, e, 0), elementVertex(m, e, 1), elementVertex(m, e, 2))
                                                            : norm(elementVertex(m, e, 1) - elementVertex(m, e, 0)));
  }
}

void vElementNormals(CoolModel& m) {
  for (auto& n : m.elementNormal) n.assign(static_cast<std::size_t>(m.elementCount) + 1, 0.0f);
  for (int e = 1; e <= m.elementCount; ++e) {
    const Vec3 p1 = elementVertex(m, e, 0), p2 = elementVertex(m, e, 1);
    // The triangle normal is the reverse of the right-hand one: (0,0,0), (1,0,0), (0,1,0) has the
    // cross product (0,0,1) and gets (0,0,-1). A line element gets its axis, from first to second
    // node.
    Vec3 n = bTriangleElement(m, e) ? -1.0 * cross(p2 - p1, elementVertex(m, e, 2) - p2) : p2 - p1;
    const double length = norm(n);
    // A collapsed element keeps a zero normal instead of a division by zero.
    if (length > 0.0) n = (1.0 / length) * n;
    m.elementNormal[0][e] = static_cast<float>(n.x);
    m.elementNormal[1][e] = static_cast<float>(n.y);
    m.elementNormal[2][e] = static_cast<float>(n.z);
  }
}

// Makes the normals of each closed surface point into the region it encloses. Triangles are joined
// into components over shared edges, each component is tested for being closed and evenly ordered,
// and its signed volume then decides whether all its triangles are turned. Components are judged
// apart, so one body can be reversed while its neighbour stays.
void vCountInvertedElements(CoolModel& m) {
  // The triangles before the mould exterior: part triangles and cooling surfaces.
  std::vector<int> tris;
  for (int e = 1; e <= m.elementCount; ++e) {
    const int kind = m.elementKind[e];
    if ((kind == kPartTriangleKind || kind == kCoolingSurfaceKind) && bTriangleElement(m, e)) tris.push_back(e);
  }
  // Edges as (smaller node, larger node) keys with the triangle and the direction it runs them.
  struct EdgeUse {
    std::uint64_t key;
    int triangle;  // index into tris
    bool forward;  // runs from the smaller node to the larger
  };
  std::vector<EdgeUse> edges;
  edges.reserve(tris.size() * 3);
  for (std::size_t t = 0; t < tris.size(); ++t) {
    for (int k = 0; k < 3; ++k) {
      const int a = m.elementNodes[k][tris[t]], b = m.elementNodes[(k + 1) % 3][tris[t]];
      // With the smaller node in the upper half, both triangles at an edge build the same key
      // whichever way they run it: 7 to 3 and 3 to 7 both give (3, 7), the first with `forward`
      // false.
      const auto lo = static_cast<std::uint64_t>(std::min(a, b)), hi = static_cast<std::uint64_t>(std::max(a, b));
      edges.push_back({(lo << 32) | hi, static_cast<int>(t), a < b});
    }
  }
  // Sorting puts all uses of an edge side by side, and the triangle index as second key makes the
  // order among them the same on each run.
  std::sort(edges.begin(), edges.end(), [](const EdgeUse& x, const EdgeUse& y) {
    return x.key != y.key ? x.key < y.key : x.triangle < y.triangle;
  });
  // Components joined across shared edges (union-find).
  std::vector<int> parent(tris.size());
  std::iota(parent.begin(), parent.end(), 0);
  // Follows the parents to the root and shortens the path on the way by pointing each visited
  // entry at its grandparent, which keeps later lookups quick.
  auto root = [&](int i) {
    while (parent[static_cast<std::size_t>(i)] != i) i = parent[static_cast<std::size_t>(i)] = parent[static_cast<std::size_t>(parent[static_cast<std::size_t>(i)])];
    return i;
  };
  std::vector<char> open(tris.size(), 0), inconsistent(tris.size(), 0);
  for (std::size_t i = 0; i < edges.size();) {
    std::size_t j = i;
    while (j < edges.size() && edges[j].key == edges[i].key) ++j;
    for (std::size_t k = i + 1; k < j; ++k) parent[static_cast<std::size_t>(root(edges[k].triangle))] = root(edges[i].triangle);
    // In a closed surface an edge has exactly two uses: one is a free rim, three or more a
    // branching. Two evenly ordered neighbours run their common edge in opposite directions, so
    // equal directions mean a mismatch. Marking one triangle is enough, since the marks are
    // gathered per component below.
    if (j - i != 2) open[static_cast<std::size_t>(edges[i].triangle)] = 1;
    else if (edges[i].forward == edges[i + 1].forward) inconsistent[static_cast<std::size_t>(edges[i].triangle)] = 1;
    i = j;
  }
  // Per component: closed and consistent, and the volume its right-hand normals enclose (> 0:
  // they point out of the region, and n = -(right-hand normal) points into it).
  std::vector<double> volume(tris.size(), 0.0);
  std::vector<char> componentOpen(tris.size(), 0), componentInconsistent(tris.size(), 0);
  for (std::size_t t = 0; t < tris.size(); ++t) {
    // Roots are final only after all edges have been joined, hence the separate pass.
    const std::size_t r = static_cast<std::size_t>(root(static_cast<int>(t)));
    const int e = tris[t];
    // Signed volume of the tetrahedron from the origin to the triangle. Over a closed, evenly
    // ordered surface the parts outside cancel, so the sum is the enclosed volume wherever the
    // origin lies.
    volume[r] += dot(elementVertex(m, e, 0), cross(elementVertex(m, e, 1), elementVertex(m, e, 2))) / 6.0;
    componentOpen[r] |= open[t];
    componentInconsistent[r] |= inconsistent[t];
  }
  bool warned = false;
  long reversed = 0;
  for (std::size_t t = 0; t < tris.size(); ++t) {
    const std::size_t r = static_cast<std::size_t>(root(static_cast<int>(t)));
    bool reverse = true;  // an open surface: every triangle reversed
    // An open component and a closed but unevenly ordered one both keep the default and are
    // reversed; their volume sum is not used. The warning is given once, however many components
    // it concerns.
    if (!componentOpen[r] && componentInconsistent[r]) {
      if (!warned)
        vLogMessage(m.files, 1, "\n ** Warning **  A closed part or cooling surface is not consistently ordered: its "
                                "triangles are reversed as they stand\n");
      warned = true;
    } else if (!componentOpen[r]) {
      // A negative volume means the right-hand normals point inwards and the stored ones outwards,
      // so the triangles are turned. A volume of exactly zero leaves them as they are.
      reverse = volume[r] < 0.0;
    }
    if (reverse) {
      vReverse(m, tris[t]);
      ++reversed;
    }
  }
  m.invertedElementCount = reversed;
  vLogMessage(m.files, 0, " No. of element for requiring inverse direction= %ld\n", reversed);
}

// Turns each mould face away from the centre of the box, taken as the plain mean of the face
// centroids. Each face is judged by itself, without regard to its neighbours.
void vOrientMoldBox(CoolModel& m) {
  Vec3 centre{};
  int count = 0;
  auto centroid = [&](int e) { return (1.0 / 3.0) * (elementVertex(m, e, 0) + elementVertex(m, e, 1) + elementVertex(m, e, 2)); };
  for (int e = 1; e <= m.elementCount; ++e) {
    if (m.elementKind[e] != kMouldExteriorKind) continue;
    centre = centre + centroid(e);
    ++count;
  }
  // Without mould faces there is nothing to turn, and the mean below would divide by zero.
  if (count == 0) return;
  centre = (1.0 / count) * centre;
  for (int e = 1; e <= m.elementCount; ++e) {
    if (m.elementKind[e] != kMouldExteriorKind) continue;
    const Vec3 n{m.elementNormal[0][e], m.elementNormal[1][e], m.elementNormal[2][e]};
    // Reversing a face only swaps two of its nodes, so its centroid and the centre found above
    // stay valid through the loop.
    if (dot(n, centroid(e) - centre) <= 0.0) vReverse(m, e);
  }
}

// Film coefficient of turbulent pipe flow by the Dittus-Boelter form, h = 0.023 k / D · Re^0.8 ·
// Pr^n, where D is twice the element radius and n comes from the build variant. The range warnings
// only report: the formula is applied either way.
void vChannelFilmCoefficient(CoolModel& m) {
  MessageFiles& f = m.files;
  vOpenMessageFile(f, FileOpenKind::Added);
  forEachChannel(m, [&](int e, int record) {
    const ChannelCoolant& c = m.channelCoolant[static_cast<std::size_t>(record)];
    const double r = m.elementSize[e];
    const double pr = static_cast<double>(c.heatCapacity) * c.viscosity / c.conductivity;
    if (pr > 120.0 || pr < 0.7)
      vLogMessage(f, 1, " ** Warning D3002 **  Cooling channel Pr= %5.2le out of range: Pr=0.7 ~ 120\n", pr);
    // Same as 4 ρ Q / (π D μ) with D = 2 r. For water-like values ρ = 1, Q = 100, r = 0.5 and μ =
    // 0.01 it gives about 12700, well above the warning limit.
    const double re = 2.0 * c.density * c.flowRate / (std::numbers::pi * r * c.viscosity);
    if (re <= 4000.0)
      vLogMessage(f, 1, " ** Warning D3001 **  Channel elm. #%5d  Renolds Number=%2.1le is less than 4000. \n", record, re);
    m.elementFilmCoefficient[e] =
        static_cast<float>(0.023 * c.conductivity * std::pow(re, 0.8) * std::pow(pr, m.variant.channelPrandtlExponent) / (2.0 * r));
  });
  vCloseMessageFile(f);
}

// Shrinks channels that lie very close to a part or cooling surface. The measure is t = L r / d²
// to the nearest such centroid; where it reaches the threshold, the radius is reduced until t
// equals the threshold. Only surfaces are binned, so changing one channel does not affect the
// others.
void vAdjustNearPartChannels(CoolModel& m) {
  // Only centroids closer than sqrt(L r / threshold) can give t >= threshold: binned in cubes
  // of the largest such reach, the search around a channel is local.
  const double threshold = m.variant.nearPartThreshold;
  std::vector<int> channels;
  double reach = 0.0;
  forEachChannel(m, [&](int e, int) {
    channels.push_back(e);
    reach = std::max(reach, std::sqrt(m.elementLength[e] * m.elementSize[e] / threshold));
  });
  // Also keeps a zero reach from becoming the bin size.
  if (channels.empty() || !(reach > 0.0)) return;
  CentroidBins bins(reach);
  for (int e = 1; e <= m.elementCount; ++e) {
    const int kind = m.elementKind[e];
    if ((kind == kPartTriangleKind || kind == kCoolingSurfaceKind) && bTriangleElement(m, e))
      bins.add(e, (1.0 / 3.0) * (elementVertex(m, e, 0) + elementVertex(m, e, 1) + elementVertex(m, e, 2)));
  }
  for (int e : channels) {
    const Vec3 c = 0.5 * (elementVertex(m, e, 0) + elementVertex(m, e, 1));
    const double L = m.elementLength[e], r = m.elementSize[e];
    double bestT = -1.0, bestD = 0.0;
    int bestElement = 0;
    bins.forEachNear(c, [&](int item, Vec3 p) {
      // The added 0.01 keeps the divisor above zero when the centroids coincide. It only lowers t,
      // so the search reach worked out above still holds.
      const double d = norm(c - p) + 0.01;
      const double t = L * r / (d * d);
      // On equal t the later element wins.
      if (t > bestT || (t == bestT && item > bestElement)) {
        bestT = t;
        bestD = d;
        bestElement = item;
      }
    });
    // Also leaves the loop body when no surface was found, as the measure is then still -1.
    if (bestT < threshold) continue;
    // With L = 4, r = 0.5, d = 1 and a threshold of 1, t is 2 and the new radius 1 · 1 / 4 = 0.25.
    // The coefficient is doubled in return, so radius times coefficient, and with it the heat per
    // kelvin and length, is unchanged.
    const float newRadius = static_cast<float>(threshold * bestD * bestD / L);
    m.elementFilmCoefficient[e] = static_cast<float>(m.elementFilmCoefficient[e] * (r / newRadius));
    m.elementSize[e] = newRadius;
  }
}

// Runs the stages in the order their data depend on each other. Input errors are collected in a
// flag and stop the run only at the end, so that one run can report several of them.
void vCheckCoolDataStructure(CoolModel& m) {
  vCheckResultsOfOtherRuns(m);
  vCheckGeometry(m);
  vPrepareBoundaryElements(m);
  vPrepareChannels(m);
  if (m.inputErrorFlag > 0) vStopRun(false, 1);
}

void vCheckResultsOfOtherRuns(CoolModel& m) {
  m.gaussSeidelStage = 1;
  // Control mode 1 discards the given cooling time and starts from 1.0.
  if (m.process.coolingControlMode == 1) m.process.coolingTime = 1.0;
  vPrintElementSummary(m);
  vLogMessage(m.files, 0, "\n # Check data structure: geometry, parameter ......\n");
  // Goes before the pipe results because it compares the melt with the process coolant
  // temperature, which the pipe results may replace.
  vReadFlowResults(m);
  vReadPipeResults(m);
}

void vCheckGeometry(CoolModel& m) {
  // The surface build sizes its elements before the checks.
  if (m.variant.midPlanePart) vElementSizes(m);
  vCheckAspectRatio(m);
  vCheckElementOverlap(m);
  vCheckChannelIntersection(m);
}

// The order matters: start values need the equation numbers, turning a triangle negates a normal
// that must already be there, and the cavity check relies on the outward mould normals.
void vPrepareBoundaryElements(CoolModel& m) {
  vNumberUnknowns(m);
  vInitialWallTemperatures(m);
  if (!m.variant.midPlanePart) vElementSizes(m);
  vElementNormals(m);
  // Mid-plane triangles face the mould on both sides: there is no inside to turn them to.
  if (!m.variant.midPlanePart) vCountInvertedElements(m);
  vOrientMoldBox(m);
  if (m.variant.midPlanePart) vCheckCavityInMold(m);
}

// The near-part step comes second because it rescales the coefficient found here, which has to be
// based on the true radius.
void vPrepareChannels(CoolModel& m) {
  vChannelFilmCoefficient(m);
  vAdjustNearPartChannels(m);
}

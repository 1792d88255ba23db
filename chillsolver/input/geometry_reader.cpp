// Readers of the cooling geometry: part (".PG2"), channels (".CG2"), cooling surfaces
// (".CS2") and mould box (".MG2", or the default box), stored in the one numbering of the
// model. Element node numbers are checked as they are read: the shell processing and the
// geometry checks index the node arrays with them.
#include <algorithm>
#include <cmath>
#include <string>

#include "channel_geometry.h"
#include "file_handle.h"
#include "input/working_files.h"
#include "labelled_input.h"
#include "part_geometry_file.h"
#include "settings_frame.h"
#include "text_fields.h"

namespace {

constexpr const char* kPartNotFound = "\n !! Error D1020 !!  Part geometry file 'filename.PG1/PG2/PG3 not found \n";
constexpr const char* kChannelNotFound =
    "\n !! Error D1021 !!  Channel geometry file 'filename.CG1/CG2/CG3 not found \n";
constexpr const char* kSurfaceNotFound =
    "\n !! Error D1021 !!  Cooling surface geometry file 'filename.CG1/CG2/CG3 not found \n";

// Every number of a record takes at least two bytes: a header count beyond what the rest of
// the file can hold comes from a damaged header, and nothing is sized by it.
constexpr long long kRecordMinBytes = 10;

double dSingle(double v) { return static_cast<double>(static_cast<float>(v)); }

[[noreturn]] void vUnreadable(CoolModel& m, const std::string& path, const char* what, int position) {
  vLogMessage(m.files, 1, "\n !! Error !!  %s %d of '%s' cannot be read\n", what, position, path.c_str());
  vStopRun();
}

void vCheckCounts(CoolModel& m, FILE* file, const std::string& path, int elements, int nodes, bool elementsRequired) {
  const long long bytes = llBytesToEnd(file);
  const bool fits = elements >= (elementsRequired ? 1 : 0) && nodes >= 0 &&
                    (static_cast<long long>(elements) + nodes) * kRecordMinBytes <= bytes + kRecordMinBytes;
  if (!fits) {
    vLogMessage(m.files, 1, "\n !! Error !!  The header of '%s' gives %d elements and %d nodes, which the file cannot hold\n",
                path.c_str(), elements, nodes);
    vStopRun();
  }
}

// The readers take the counts of their header again: a file that changed since the header
// pass would not fit the arrays sized from it.
void vCheckUnchanged(CoolModel& m, const std::string& path, int elements, int nodes, int headerElements, int headerNodes) {
  if (elements == headerElements && nodes == headerNodes) return;
  vLogMessage(m.files, 1, "\n !! Error !!  The header of '%s' changed during the run\n", path.c_str());
  vStopRun();
}

FileHandle openChecked(CoolModel& m, const std::string& path, const char* notFound) {
  FileHandle file(pOpenRequiredInput(m.files, m.platform, path, notFound));
  vCheckTitleFormat(m.files, file.get());
  return file;
}

void vPartHeader(CoolModel& m, FILE* file, PartGeometryHeader& h) {
  if (!bReadPartGeometryHeader(file, h)) vUnreadable(m, m.names.partGeometryPath, "Header line", 1);
  vCheckCounts(m, file, m.names.partGeometryPath, h.elementCount, h.nodeCount, true);
}

// Header of a channel, cooling-surface or mould-box file: counts and two factors.
void vOtherHeader(CoolModel& m, FILE* file, const std::string& path, ChannelGeometryHeader& h) {
  if (!bReadChannelHeader(file, h)) vUnreadable(m, path, "Header line", 1);
  vCheckCounts(m, file, path, h.elementCount, h.nodeCount, false);
}

// A triangle line of the cooling-surface and mould-box files: number, three nodes, then
// `reals` reals after which the rest of the line is skipped (the surface's thickness, type
// and two reals; the mould's one real).
struct TriangleLine {
  int nodes[3] = {0, 0, 0};
  double thickness = 0;
};
bool bReadTriangleLine(FILE* file, bool surface, TriangleLine& t) {
  std::string line;
  if (!bReadFieldLine(file, line)) return false;
  TextFields f(line);
  int number = 0, type = 0;
  double unused = 0;
  if (!(f.bNextInt(number) && f.bNextInt(t.nodes[0]) && f.bNextInt(t.nodes[1]) && f.bNextInt(t.nodes[2]))) return false;
  if (!surface) return f.bNextReal(unused);
  return f.bNextReal(t.thickness) && f.bNextInt(type) && f.bNextReal(unused) && f.bNextReal(unused);
}

// A node number of an element line outside its file's nodes: the element's number in the
// model and the node's as it would be stored.
void vCheckElementNode(CoolModel& m, int element, int node, int fileNodes, int shift) {
  if (node >= 1 && node <= fileNodes) return;
  vLogMessage(m.files, 1, "\n !! error D4012 !!  Elm. # %5d has error node(# %5d), not in node coord.\n", element,
              node + shift);
  vStopRun();
}

int iStoreNode(CoolModel& m, double x, double y, double z, double factor) {
  const int n = ++m.nodeCount;
  m.nodeX[n] = dSingle(factor * x);
  m.nodeY[n] = dSingle(factor * y);
  m.nodeZ[n] = dSingle(factor * z);
  return n;
}

void vAddToSums(CoolModel& m, int n) {
  m.coordinateSum[0] += m.nodeX[n];
  m.coordinateSum[1] += m.nodeY[n];
  m.coordinateSum[2] += m.nodeZ[n];
}

int iStoreElement(CoolModel& m, int kind, int n1, int n2, int n3, double size) {
  const int e = ++m.storedElementCount;
  m.elementKind[e] = kind;
  m.elementNodes[0][e] = n1;
  m.elementNodes[1][e] = n2;
  m.elementNodes[2][e] = n3;
  m.elementSize[e] = size;
  return e;
}

void vReadChannelNodes(CoolModel& m, FILE* file, const std::string& path, int count, std::vector<ChannelNodeRecord>& out) {
  out.resize(static_cast<std::size_t>(count));
  for (int b = 1; b <= count; ++b)
    if (!bReadChannelNode(file, out[static_cast<std::size_t>(b - 1)])) vUnreadable(m, path, "Node line", b);
}

}  // namespace

void vReadGeometryHeaders(CoolModel& m) {
  ChannelGeometryHeader h;
  if (FileHandle mould{std::fopen(m.names.mouldGeometryPath.c_str(), "r")}) {
    vCheckTitleFormat(m.files, mould.get());
    vOtherHeader(m, mould.get(), m.names.mouldGeometryPath, h);
    m.mouldElementCount = h.elementCount;
    m.mouldNodeCount = h.nodeCount;
  } else {
    m.mouldElementCount = 12;
    m.mouldNodeCount = 8;
  }
  {
    FileHandle part = openChecked(m, m.names.partGeometryPath, kPartNotFound);
    PartGeometryHeader ph;
    vPartHeader(m, part.get(), ph);
    m.partElementCount = ph.elementCount;
    m.partNodeCount = ph.nodeCount;
  }
  m.coolingSurfaceElementCount = m.coolingSurfaceNodeCount = 0;
  if (m.hasCoolingSurface == 1) {
    FileHandle file = openChecked(m, m.names.coolingSurfacePath, kSurfaceNotFound);
    vOtherHeader(m, file.get(), m.names.coolingSurfacePath, h);
    m.coolingSurfaceElementCount = h.elementCount;
    m.coolingSurfaceNodeCount = h.nodeCount;
  }
  m.channelElementCount = m.channelNodeCount = 0;
  if (m.hasChannels == 1) {
    FileHandle file = openChecked(m, m.names.channelGeometryPath, kChannelNotFound);
    vOtherHeader(m, file.get(), m.names.channelGeometryPath, h);
    m.channelElementCount = h.elementCount;
    m.channelNodeCount = h.nodeCount;
  }
  m.headerNodeTotal = m.mouldNodeCount + m.partNodeCount + m.coolingSurfaceNodeCount + m.channelNodeCount;
  m.headerElementTotal = m.mouldElementCount + m.partElementCount + m.coolingSurfaceElementCount + m.channelElementCount;
  m.storedElementCount = m.equationCapacity = m.headerElementTotal;
  // A mid-plane part line may be a triangle of two equations: every one is counted twice.
  if (m.variant.midPlanePart) m.equationCapacity += m.partElementCount;
}

void vAllocateModel(CoolModel& m) {
  const std::size_t e = static_cast<std::size_t>(m.headerElementTotal) + 1;
  const std::size_t n = static_cast<std::size_t>(m.headerNodeTotal) + 1;
  for (auto* v : {&m.elementKind, &m.elementFilePosition, &m.elementNodes[0], &m.elementNodes[1], &m.elementNodes[2],
                  &m.pairedElement})
    v->assign(e, 0);
  m.elementSize.assign(e, 0.0);
  for (auto* v : {&m.elementFluidTemperature, &m.elementFilmCoefficient, &m.partFileThickness}) v->assign(e, 0.0f);
  for (auto* v : {&m.nodeX, &m.nodeY, &m.nodeZ}) v->assign(n, 0.0);
  m.nodeFlag.assign(static_cast<std::size_t>(m.partNodeCount) + 1, 0);
  m.channelCoolant.assign(static_cast<std::size_t>(m.channelElementCount) + 1, ChannelCoolant{});
  m.partElementOfPosition.assign(static_cast<std::size_t>(m.partElementCount) + 1, 0);
  m.partFileType.assign(static_cast<std::size_t>(m.partElementCount) + 1, 0);
  m.connectorNodes.assign(1, {0, 0});
}

void vPreReadPartGeometry(CoolModel& m) {
  // The records are read once, by the reader; the first pass checks what stands before them.
  FileHandle file = openChecked(m, m.names.partGeometryPath, kPartNotFound);
  PartGeometryHeader h;
  vPartHeader(m, file.get(), h);
}

void vPreReadChannelGeometry(CoolModel& m) {
  const std::string& path = m.names.channelGeometryPath;
  FileHandle file = openChecked(m, path, kChannelNotFound);
  ChannelGeometryHeader h;
  vOtherHeader(m, file.get(), path, h);
  ChannelElementRecord r;
  for (int a = 1; a <= h.elementCount; ++a) {
    if (!bReadChannelElement(file.get(), r)) vUnreadable(m, path, "Element line", a);
    if (r.node3 != 0) {
      vLogMessage(m.files, 1, "\n !! Error D5006 !!  The channel elm. %5d cannot be a triangle element\n", r.number);
      m.inputErrorFlag = 1;
    }
  }
}

void vPreReadCoolingSurfaceGeometry(CoolModel& m) {
  FileHandle file = openChecked(m, m.names.coolingSurfacePath, kSurfaceNotFound);
  ChannelGeometryHeader h;
  vOtherHeader(m, file.get(), m.names.coolingSurfacePath, h);
}

void vReadPartGeometry(CoolModel& m) {
  MessageFiles& f = m.files;
  const std::string& path = m.names.partGeometryPath;
  vLogMessage(f, 2, "<br>\n");
  vLogMessage(f, 2, "<b>\n");
  vLogMessage(f, 1, "\n # Geometric data information ......          \n");
  vLogMessage(f, 2, "</b>\n");
  FileHandle file = openChecked(m, path, kPartNotFound);
  PartGeometryHeader h;
  vPartHeader(m, file.get(), h);
  vCheckUnchanged(m, path, h.elementCount, h.nodeCount, m.partElementCount, m.partNodeCount);
  const double st = h.thicknessFactor, sc = h.coordinateFactor;
  m.partThicknessFactor = st;
  m.partCoordinateFactor = sc;
  m.storedElementCount = m.nodeCount = 0;
  m.partTriangleCount = m.runnerCount = m.hotRunnerCount = m.connectorCount = 0;
  m.thicknessCorrection = 1;
  const int Np = m.partNodeCount;
  const bool midPlane = m.variant.midPlanePart;
  PartElementRecord r;
  for (int a = 1; a <= m.partElementCount; ++a) {
    if (eReadPartElementRecord(file.get(), r) != PartRecordRead::kRead) vUnreadable(m, path, "Element line", a);
    m.partFileType[a] = r.type;
    const double t = st * r.thickness;
    // A mid-plane element carries its wall as read: none may be zero (connectors carry none).
    if (midPlane && r.type != -1 && t <= 1e-10) {
      vLogMessage(f, 1, "\n !! Error D4016 !!  Part element # %5d has irrational thickness(or diameter)\n", a);
      m.inputErrorFlag = 1;
    }
    const int next = m.storedElementCount + 1;
    vCheckElementNode(m, next, r.node1, Np, 0);
    vCheckElementNode(m, next, r.node2, Np, 0);
    if (r.node3 != 0) {
      vCheckElementNode(m, next, r.node3, Np, 0);
      // The shell build's wall is half the skin-to-skin thickness; a mid-plane triangle is the whole wall.
      const int e = iStoreElement(m, kPartTriangleKind, r.node1, r.node2, r.node3, dSingle(t) * (midPlane ? 1.0 : 0.5));
      m.elementFilePosition[e] = a;
      m.partElementOfPosition[a] = e;
      ++m.partTriangleCount;
      if (!r.hasCorrection) {
        m.partFileThickness[e] = 0.0f;
        m.thicknessCorrection = 0;
      } else {
        m.partFileThickness[e] = static_cast<float>(t);
        if (t < 1e-20) m.thicknessCorrection = 0;
      }
    } else if (r.type == -1) {
      // A connector joins two skins; it takes no element.
      --m.elementCount;
      ++m.connectorCount;
      m.connectorNodes.push_back({r.node1, r.node2});
    } else {
      // The shell processing halves runner diameters later; a mid-plane runner takes its radius here.
      const int e = iStoreElement(m, kRunnerKind, r.node1, r.node2, 0, dSingle(t) * (midPlane ? 0.5 : 1.0));
      m.elementFilePosition[e] = a;
      m.partElementOfPosition[a] = e;
      m.partFileThickness[e] = static_cast<float>(t);
      ++m.runnerCount;
      if (r.type == 3) ++m.hotRunnerCount;
    }
  }
  if (!midPlane) vLogMessage(f, 1, "\n # Thickness Correction= %2d\n\n", m.thicknessCorrection);
  // The part-temperature file of a previous run no longer belongs to this input.
  if (FILE* ct = std::fopen(m.names.partTemperaturePath.c_str(), "w")) std::fclose(ct);
  // A part node that no stored element holds is isolated (a connector's nodes count as
  // unused); the shell build leaves this to the data check.
  std::vector<char> used;
  if (midPlane) {
    used.assign(static_cast<std::size_t>(Np) + 1, 0);
    for (int e = 1; e <= m.storedElementCount; ++e)
      for (int k = 0; k < 3; ++k) used[static_cast<std::size_t>(m.elementNodes[k][e])] = 1;
  }
  PartNodeRecord node;
  for (int k = 1; k <= Np; ++k) {
    if (eReadPartNodeRecord(file.get(), node) != PartRecordRead::kRead) vUnreadable(m, path, "Node line", k);
    m.nodeFlag[k] = node.code;
    vAddToSums(m, iStoreNode(m, node.x, node.y, node.z, sc));
    if (midPlane && !used[static_cast<std::size_t>(k)]) {
      vLogMessage(f, 1, "\n !! error D4013 !!  Node # %5d is an isolated node\n", k);
      m.inputErrorFlag = 1;
    }
  }
  // Whether every part element is a line element.
  m.lineOnlyPart = m.partTriangleCount == 0 ? 1 : 0;
  m.cacheThicknessFactor = st;
  m.cacheCoordinateFactor = sc;
}

void vReadChannelGeometry(CoolModel& m) {
  const std::string& path = m.names.channelGeometryPath;
  FileHandle file = openChecked(m, path, kChannelNotFound);
  ChannelGeometryHeader h;
  vOtherHeader(m, file.get(), path, h);
  vCheckUnchanged(m, path, h.elementCount, h.nodeCount, m.channelElementCount, m.channelNodeCount);
  m.channelCount = m.baffleCount = m.bubblerCount = m.neutralChannelCount = 0;
  m.storedChannelCount = 0;
  const int Np = m.partNodeCount, Nc = m.channelNodeCount;
  const double sd = h.diameterFactor, sc = h.coordinateFactor;
  ChannelElementRecord r;
  for (int a = 1; a <= h.elementCount; ++a) {
    if (!bReadChannelElement(file.get(), r)) vUnreadable(m, path, "Element line", a);
    if (r.type == kNeutralChannelType) {
      ++m.neutralChannelCount;
      --m.elementCount;
      continue;
    }
    if (r.type == kChannelType || r.type == kChannelTypeShort) ++m.channelCount;
    else if (r.type == kBaffleType) ++m.baffleCount;
    else if (r.type == kBubblerType) ++m.bubblerCount;
    const int next = m.storedElementCount + 1;
    vCheckElementNode(m, next, r.node1, Nc, Np);
    vCheckElementNode(m, next, r.node2, Nc, Np);
    const int e = iStoreElement(m, kChannelKind, r.node1 + Np, r.node2 + Np, r.node3, dSingle(sd * r.diameter) * 0.5);
    m.elementFilePosition[e] = m.partElementCount + a;
    const int record = ++m.storedChannelCount;
    // The film coefficient and the ring kernels divide by the radius.
    if (!(sd * r.diameter > 0.0)) {
      vLogMessage(m.files, 1, "\n !! Error D5000 !!  Channel element # %5d has an irrational diameter\n", a);
      m.inputErrorFlag = 1;
    }
    if (r.node3 != 0) {
      vLogMessage(m.files, 1, "\n !! Error D5006 !!  The channel elm. %5d cannot be a triangle element\n", a);
      m.inputErrorFlag = 1;
      // Stored as a line element: the run stops after the input stage.
      m.elementNodes[2][e] = 0;
    }
    if (r.real1 > 1e-8 && r.real2 > 1e-8) {
      m.elementFluidTemperature[e] = static_cast<float>(r.real1 + 273.15);
      m.channelCoolant[static_cast<std::size_t>(record)].flowRate = static_cast<float>(r.real2);
    }
  }
  // A channel node that no stored element holds is isolated.
  std::vector<char> used(static_cast<std::size_t>(Nc) + 1, 0);
  for (int e = iFirstChannelElement(m); e <= m.storedElementCount; ++e)
    for (int k = 0; k < 2; ++k) used[static_cast<std::size_t>(m.elementNodes[k][e] - Np)] = 1;
  std::vector<ChannelNodeRecord> nodes;
  vReadChannelNodes(m, file.get(), path, Nc, nodes);
  for (int b = 1; b <= Nc; ++b) {
    const ChannelNodeRecord& n = nodes[static_cast<std::size_t>(b - 1)];
    vAddToSums(m, iStoreNode(m, n.x, n.y, n.z, sc));
    if (!used[static_cast<std::size_t>(b)]) {
      vLogMessage(m.files, 1, "\n !! error D4013 !!  Node # %5d is an isolated node\n", b);
      m.inputErrorFlag = 1;
    }
  }
}

void vReadCoolingSurfaceGeometry(CoolModel& m) {
  const std::string& path = m.names.coolingSurfacePath;
  FileHandle file = openChecked(m, path, kSurfaceNotFound);
  ChannelGeometryHeader h;
  vOtherHeader(m, file.get(), path, h);
  vCheckUnchanged(m, path, h.elementCount, h.nodeCount, m.coolingSurfaceElementCount, m.coolingSurfaceNodeCount);
  const int shift = m.partNodeCount + m.channelNodeCount;
  TriangleLine t;
  for (int a = 1; a <= h.elementCount; ++a) {
    if (!bReadTriangleLine(file.get(), true, t)) vUnreadable(m, path, "Element line", a);
    const int next = m.storedElementCount + 1;
    for (int n : t.nodes) vCheckElementNode(m, next, n, h.nodeCount, shift);
    const int e = iStoreElement(m, kCoolingSurfaceKind, t.nodes[0] + shift, t.nodes[1] + shift, t.nodes[2] + shift,
                                dSingle(h.diameterFactor * t.thickness));
    m.elementFluidTemperature[e] = static_cast<float>(m.process.coolantTemperature);
    m.elementFilmCoefficient[e] = kCoolingSurfaceFilmCoefficient;
  }
  std::vector<ChannelNodeRecord> nodes;
  vReadChannelNodes(m, file.get(), path, h.nodeCount, nodes);
  for (const ChannelNodeRecord& n : nodes) vAddToSums(m, iStoreNode(m, n.x, n.y, n.z, h.coordinateFactor));
}

void vModelCentroidAndSize(CoolModel& m) {
  const int n = m.nodeCount;
  for (int k = 0; k < 3; ++k) m.centroid[k] = n > 0 ? m.coordinateSum[k] / n : 0.0;
  double largest = 0.0;
  for (int i = 1; i <= n; ++i) {
    const double dx = m.nodeX[i] - m.centroid[0], dy = m.nodeY[i] - m.centroid[1], dz = m.nodeZ[i] - m.centroid[2];
    largest = std::max(largest, std::sqrt(dx * dx + dy * dy + dz * dz));
  }
  m.mouldBoxSize = 8.0 * largest;
}

void vReadMoldGeometry(CoolModel& m) {
  const int shift = m.nodeCount;
  if (FileHandle file{std::fopen(m.names.mouldGeometryPath.c_str(), "r")}) {
    const std::string& path = m.names.mouldGeometryPath;
    vCheckTitleFormat(m.files, file.get());
    ChannelGeometryHeader h;
    vOtherHeader(m, file.get(), path, h);
    vCheckUnchanged(m, path, h.elementCount, h.nodeCount, m.mouldElementCount, m.mouldNodeCount);
    TriangleLine t;
    for (int a = 1; a <= h.elementCount; ++a) {
      if (!bReadTriangleLine(file.get(), false, t)) vUnreadable(m, path, "Element line", a);
      const int next = m.storedElementCount + 1;
      for (int n : t.nodes) vCheckElementNode(m, next, n, h.nodeCount, shift);
      iStoreElement(m, kMouldExteriorKind, t.nodes[0] + shift, t.nodes[1] + shift, t.nodes[2] + shift, 0.0);
    }
    std::vector<ChannelNodeRecord> nodes;
    vReadChannelNodes(m, file.get(), path, h.nodeCount, nodes);
    for (const ChannelNodeRecord& n : nodes) iStoreNode(m, n.x, n.y, n.z, h.coordinateFactor);
    return;
  }
  // The default box: 8 nodes at +-5 box sizes around the centroid, 12 triangles.
  static constexpr int kCorner[8][3] = {{-5, -5, -5}, {5, -5, -5}, {5, 5, -5}, {-5, 5, -5},
                                        {-5, -5, 5},  {5, -5, 5},  {5, 5, 5},  {-5, 5, 5}};
  static constexpr int kTriangle[12][3] = {{1, 4, 3}, {1, 3, 2}, {1, 2, 5}, {2, 6, 5}, {2, 3, 6}, {3, 7, 6},
                                           {3, 8, 7}, {4, 8, 3}, {4, 5, 8}, {1, 5, 4}, {5, 6, 7}, {5, 7, 8}};
  const double size = dSingle(m.mouldBoxSize);
  const double c[3] = {dSingle(m.centroid[0]), dSingle(m.centroid[1]), dSingle(m.centroid[2])};
  for (const auto& k : kCorner) iStoreNode(m, k[0] * size + c[0], k[1] * size + c[1], k[2] * size + c[2], 1.0);
  for (const auto& t : kTriangle) iStoreElement(m, kMouldExteriorKind, t[0] + shift, t[1] + shift, t[2] + shift, 0.0);
}

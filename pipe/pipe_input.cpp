// Input of the channel network solver: the channel-geometry file and the pipe section of the
// process-condition file, the element summary and the aspect-ratio check.
#include <cmath>
#include <numbers>

#include "channel_geometry.h"
#include "format.h"
#include "labelled_input.h"
#include "pipe_stages.h"

namespace {

// Input errors that leave nothing sound to go on with: the message at level 1, the end of the
// run with status 1 and no key wait.
[[noreturn]] void vInputStop(PipeNetwork& net, const std::string& text) {
  // The text goes in as an argument of "%s", not as the format itself, because it can hold a file
  // path, and a percent sign in the path would otherwise be taken for a conversion.
  vLogMessage(net.files, 1, "%s", text.c_str());
  vStopRun(false);
}

// Position is the 1-based place of the record within its kind. Since this call does not return,
// the callers go straight on to use the record after the check, without an else branch.
[[noreturn]] void vUnreadableRecord(PipeNetwork& net, const char* what, int position, const std::string& path) {
  vInputStop(net, strFormat("\n !! Error D5021 !!  %s record %d of '%s' cannot be read\n", what, position, path.c_str()));
}

// Zero and negative counts fail as well as huge ones, so the array sizes of count + 1 and the int
// loops that run up to and including the count cannot overflow.
bool bCountInRange(int count) { return count >= 1 && count <= kPipeCountLimit; }

// Equivalent diameter of the flow law: a baffle's blade halves the bore into two channels
// (x sqrt(2)/2); a bubbler's annulus with the inner-to-outer diameter ratio v has
// x sqrt(1 - v²). Outside 1e-10 < v < 1 (the field then holds no ratio, or a coolant
// temperature) the bubbler takes the ratio 1/2, x sqrt(3)/2.
float fEquivalentDiameter(double given, int type, double v) {
  if (type == kBaffleType) return static_cast<float>(given * std::numbers::sqrt2 * 0.5);
  if (type == kBubblerType) {
    // A ratio of 0.6 gives sqrt(1 - 0.36) = 0.8 of the given bore. A value of 25 fails the range
    // test and gives 0.866, and so does a NaN, since comparisons with it are false.
    double factor = v > 1e-10 && v < 1.0 ? std::sqrt(1.0 - v * v) : std::sqrt(3.0) * 0.5;
    return static_cast<float>(given * factor);
  }
  return static_cast<float>(given);
}

}  // namespace

// Opens both inputs and leaves them open in the network, positioned behind what was read here.
// vReadPipeProcessData and vReadPipeGeometry carry on from those positions, so nothing may rewind
// or reopen the files in between.
void vReadPipeHeaders(PipeNetwork& net) {
  net.channelFile.reset(std::fopen(net.channelGeometryPath.c_str(), "r"));
  if (!net.channelFile) {
    vInputStop(net, strFormat("\n !! Error D1021 !!  Channel geometry file '%s' not found \n",
                              net.channelGeometryPath.c_str()));
  }
  vCheckTitleFormat(net.files, net.channelFile.get());
  ChannelGeometryHeader header;
  if (!bReadChannelHeader(net.channelFile.get(), header)) vUnreadableRecord(net, "Header", 1, net.channelGeometryPath);
  // The counts must pass before they are stored, because vAllocatePipeModel sizes the arrays from
  // them without a test of its own.
  if (!bCountInRange(header.elementCount) || !bCountInRange(header.nodeCount)) {
    vInputStop(net, strFormat("\n !! Error D5025 !!  The channel file holds %d elements and %d nodes; "
                              "both must lie in 1..%d\n",
                              header.elementCount, header.nodeCount, kPipeCountLimit));
  }
  net.elementCount = header.elementCount;
  net.nodeCount = header.nodeCount;
  // The two factors are taken over unchecked. A diameter factor of zero shows up later as a
  // non-positive diameter in vReadPipeGeometry, a coordinate factor of zero as a zero length in
  // vCheckChannelAspectRatio.
  net.diameterFactor = header.diameterFactor;
  net.coordinateFactor = header.coordinateFactor;

  net.processFile.reset(std::fopen(net.processPath.c_str(), "r"));
  if (!net.processFile) {
    vInputStop(net, strFormat("\n !! Error D1028 !!  PIPE process condition file '%s' not found \n",
                              net.processPath.c_str()));
  }
  if (!bFindSectionLine(net.processFile.get(), kPipeSectionName)) {
    vInputStop(net, strFormat("\n !! Error D5020 !!  No %s section in '%s'\n", kPipeSectionName,
                              net.processPath.c_str()));
  }
  if (!bReadPipeCount(net.processFile.get(), net.pipeCount)) vUnreadableRecord(net, "Pipe count", 1, net.processPath);
  if (!bCountInRange(net.pipeCount)) {
    vInputStop(net, strFormat("\n !! Error D5025 !!  The pipe count %d must lie in 1..%d\n", net.pipeCount,
                              kPipeCountLimit));
  }
}

// Needs the three counts from vReadPipeHeaders. Using assign rather than resize also overwrites
// whatever an earlier use of the network left in the arrays.
void vAllocatePipeModel(PipeNetwork& net) {
  // The extra entry makes the record number itself the index: 12 elements give 13 entries, and
  // index 12 is the last valid one.
  const size_t e = static_cast<size_t>(net.elementCount) + 1;
  const size_t n = static_cast<size_t>(net.nodeCount) + 1;
  for (auto* v : {&net.elementNode1, &net.elementNode2, &net.elementNode3, &net.elementType, &net.elementManifold}) {
    v->assign(e, 0);
  }
  for (auto* v : {&net.elementGivenDiameter, &net.elementDiameter, &net.elementLength}) v->assign(e, 0.0f);
  for (auto* v : {&net.elementTemperature, &net.elementHeatCapacity, &net.elementConductivity, &net.elementDensity,
                  &net.elementViscosity}) {
    v->assign(e, 0.0);
  }
  net.elementFlow.assign(e, 0.0);
  for (auto* v : {&net.nodeX, &net.nodeY, &net.nodeZ}) v->assign(n, 0.0f);
  net.nodeInManifold.assign(n, 0);
  net.nodeManifold.assign(n, 0);
  net.nodePressure.assign(n, 0.0);
  net.nodePressurePrevious.assign(n, 0.0);
  net.pipes.assign(static_cast<size_t>(net.pipeCount) + 1, PipeSpec{});
  net.manifolds.assign(static_cast<size_t>(net.pipeCount) + 1, ManifoldSummary{});
}

void vReadPipeProcessData(PipeNetwork& net) {
  MessageFiles& m = net.files;
  vLogMessage(m, 2, "<br>\n");
  vLogMessage(m, 2, "<b>\n");
  vLogMessage(m, 1, "\n # Process condition information ......       \n");
  vLogMessage(m, 1, "\n # Material data information ......                \n");
  vLogMessage(m, 2, "</b>\n");
  vLogMessage(m, 2, "<br>\n");
  vLogMessage(m, 1, " Number of pipe= %d\n", net.pipeCount);
  std::vector<char> seen(static_cast<size_t>(net.pipeCount) + 1, 0);
  for (int line = 1; line <= net.pipeCount; ++line) {
    PipeSpec p;
    if (!bReadPipeLine(net.processFile.get(), p)) vUnreadableRecord(net, "Pipe", line, net.processPath);
    // The line is echoed before it is checked, so a rejected line still stands in the report above
    // its error, with the control value in the unit of the file.
    vLogMessage(m, 1, " %d %d %d %d %le %le %le %le %le %le\n", p.pipeNumber, p.inletNode, p.outletNode,
                p.controlMode, p.controlValue, p.coolantTemperature, p.heatCapacity, p.conductivity, p.density,
                p.viscosity);
    const char* fault = nullptr;
    // The first fault found is the one reported. This range test has to come first, because the
    // next one uses the pipe number as an index into seen.
    if (p.pipeNumber < 1 || p.pipeNumber > net.pipeCount) fault = "the pipe number lies outside the pipe table";
    else if (seen[p.pipeNumber]) fault = "the pipe number is given twice";
    else if (p.controlMode != 0 && p.controlMode != 1) fault = "the control mode must be 0 (flow) or 1 (pressure)";
    else if (!(p.controlValue > 0.0)) fault = "the control value must be positive";
    else if (p.inletNode < 1 || p.inletNode > net.nodeCount) fault = "the inlet node lies outside the channel nodes";
    else if (p.outletNode < 1 || p.outletNode > net.nodeCount) fault = "the outlet node lies outside the channel nodes";
    else if (p.inletNode == p.outletNode) fault = "the inlet node is the outlet node";
    else if (!(p.heatCapacity > 0.0) || !(p.conductivity > 0.0) || !(p.density > 0.0) || !(p.viscosity > 0.0))
      fault = "the heat capacity, conductivity, density and viscosity must be positive";
    // Tests the converted value before it is stored: 1e302 is a finite input, but times 1e7 it
    // exceeds the range of a double and becomes infinite.
    if (!fault && p.controlMode == 1 && !std::isfinite(p.controlValue * 1e7))
      fault = "the inlet pressure is beyond the range of numbers";
    if (fault) vInputStop(net, strFormat("\n !! Error D5026 !!  Pipe line %d: %s\n", line, fault));
    seen[p.pipeNumber] = 1;
    // 0.2 MPa becomes 2e6 dyn/cm². A flow rate (mode 0) keeps its value.
    if (p.controlMode == 1) p.controlValue *= 1e7;  // MPa to dyn/cm²
    // Stored under the pipe number, so the order of the lines in the file does not matter.
    net.pipes[p.pipeNumber] = p;
  }
}

// Reads the element records and then the node records, the order in which they follow the header
// in the channel file. The arrays must already be sized.
void vReadPipeGeometry(PipeNetwork& net) {
  vLogMessage(net.files, 1, "\n # Geometric data information ......          \n");
  FILE* f = net.channelFile.get();
  for (int e = 1; e <= net.elementCount; ++e) {
    ChannelElementRecord r;
    if (!bReadChannelElement(f, r)) vUnreadableRecord(net, "Element", e, net.channelGeometryPath);
    // The loop counter serves as the array index, so a record out of order would put its data
    // under the wrong element number.
    if (r.number != e) {
      vInputStop(net, strFormat("\n !! Error D5022 !!  Channel elm. record %5d carries the number %d; "
                                "element records must be numbered 1..%d in order\n",
                                e, r.number, net.elementCount));
    }
    // vCheckChannelAspectRatio uses both node numbers as indices without checking them again.
    if (r.node1 < 1 || r.node1 > net.nodeCount || r.node2 < 1 || r.node2 > net.nodeCount) {
      vInputStop(net, strFormat("\n !! Error D5024 !!  Channel elm. %5d has a node outside 1..%d\n", e, net.nodeCount));
    }
    net.elementNode1[e] = r.node1;
    net.elementNode2[e] = r.node2;
    net.elementNode3[e] = r.node3;
    net.elementType[e] = r.type;
    net.elementGivenDiameter[e] = static_cast<float>(r.diameter * net.diameterFactor);
    net.elementDiameter[e] = fEquivalentDiameter(r.diameter * net.diameterFactor, r.type, r.real1);
    // The diameter is later a divisor, in the aspect ratio and for baffles and bubblers in the
    // results file. The test also catches a NaN and a value so small that it became zero as a
    // float.
    if (!(net.elementDiameter[e] > 0.0f)) {
      vInputStop(net, strFormat("\n !! Error D5027 !!  Channel elm. %5d has the diameter %le; it must be positive\n",
                                e, static_cast<double>(net.elementGivenDiameter[e])));
    }
    // Reading goes on after this error so that further triangle elements are reported in the same
    // run; the code set here makes vReadPipeInput stop at its end.
    if (r.node3 != 0) {
      vLogMessage(net.files, 1, "\n !! Error D5006 !!  The channel elm. %5d cannot be a triangle element\n", e);
      net.inputErrorCode = 8;
    }
  }
  for (int n = 1; n <= net.nodeCount; ++n) {
    ChannelNodeRecord r;
    if (!bReadChannelNode(f, r)) vUnreadableRecord(net, "Node", n, net.channelGeometryPath);
    if (r.number != n) {
      vInputStop(net, strFormat("\n !! Error D5023 !!  Channel node record %5d carries the number %d; "
                                "node records must be numbered 1..%d in order\n",
                                n, r.number, net.nodeCount));
    }
    net.nodeX[n] = static_cast<float>(r.x * net.coordinateFactor);
    net.nodeY[n] = static_cast<float>(r.y * net.coordinateFactor);
    net.nodeZ[n] = static_cast<float>(r.z * net.coordinateFactor);
  }
  net.channelFile.reset();
  net.processFile.reset();
}

void vPrintPipeElementSummary(PipeNetwork& net) {
  int channels = 0, baffles = 0, bubblers = 0, neutral = 0;
  for (int e = 1; e <= net.elementCount; ++e) {
    // A reference, so the short channel code is replaced in the network itself and later stages
    // find a single code for a channel.
    int& type = net.elementType[e];
    if (type == kChannelTypeShort) type = kChannelType;
    channels += type == kChannelType;
    baffles += type == kBaffleType;
    bubblers += type == kBubblerType;
    neutral += type == kNeutralChannelType;
  }
  MessageFiles& m = net.files;
  vLogMessage(m, 1, " Total Elements.................... =%4d \n", net.elementCount);
  vLogMessage(m, 1, "   * Channel  Elements............. =%4d \n", channels);
  vLogMessage(m, 1, "   * No. of baffle................. =%4d \n", baffles);
  vLogMessage(m, 1, "   * No. of bubbler................ =%4d \n", bubblers);
  // Neutral channels have no line of their own in the report but count in the sum. Of 10 elements
  // with 8 channels, 1 neutral and 1 of an unknown type, the sum is 9 and the message appears; it
  // does not set the input error code.
  if (channels + baffles + bubblers + neutral != net.elementCount) {
    vLogMessage(m, 1, "\n !! Error D5011 !!  Summation of different elements not equal to total no. of element.\n");
  }
}

void vCheckChannelAspectRatio(PipeNetwork& net) {
  vLogMessage(net.files, 0, "\n # Check data structure: geometry, parameter ......\n");
  for (int e = 1; e <= net.elementCount; ++e) {
    const int a = net.elementNode1[e], b = net.elementNode2[e];
    const double dx = net.nodeX[a] - net.nodeX[b], dy = net.nodeY[a] - net.nodeY[b], dz = net.nodeZ[a] - net.nodeZ[b];
    net.elementLength[e] = static_cast<float>(std::sqrt(dx * dx + dy * dy + dz * dz));
    // Catches two nodes at the same place as well as an element that names the same node twice.
    if (!(net.elementLength[e] > 0.0f)) {
      vInputStop(net, strFormat("\n !! Error D5027 !!  Channel elm. %5d has zero length\n", e));
    }
    // The ratio uses the equivalent diameter. A baffle 1 cm long with a given bore of 0.25 cm has
    // 0.177 cm and a ratio of about 5.7, so it gets no warning, though the given bore would yield
    // 4.
    const double ratio = static_cast<double>(net.elementLength[e]) / net.elementDiameter[e];
    if (ratio <= 5.0) {
      vLogMessage(net.files, 100, " ** Warning D4003 **  Channel elm. #%5d has a small aspect ratio= %5.2lf \n", e,
                  ratio);
    }
  }
}

// Sets the solution values to zero and leaves mesh, diameters, lengths and pipes as read. A zero
// in elementManifold means that no manifold holds the element.
void vClearPipeArrays(PipeNetwork& net) {
  for (int e = 1; e <= net.elementCount; ++e) {
    net.elementFlow[e] = 0.0;
    net.elementTemperature[e] = 0.0;
    net.elementManifold[e] = 0;
    net.elementHeatCapacity[e] = net.elementConductivity[e] = net.elementDensity[e] = net.elementViscosity[e] = 0.0;
  }
  for (int n = 1; n <= net.nodeCount; ++n) net.nodePressure[n] = net.nodePressurePrevious[n] = 0.0;
}

// The order of the stages matters: the headers give the counts for the allocation, the pipe lines
// are checked against the node count, and the length check needs the node coordinates and
// equivalent diameters from the geometry stage.
void vReadPipeInput(PipeNetwork& net) {
  net.elementCount = net.nodeCount = 0;
  net.inputErrorCode = 0;
  // The stage holds the report open; each message lands in it at its place.
  vOpenMessageFile(net.files, FileOpenKind::Added);
  vReadPipeHeaders(net);
  vAllocatePipeModel(net);
  vReadPipeProcessData(net);
  vReadPipeGeometry(net);
  vPrintPipeElementSummary(net);
  vCheckChannelAspectRatio(net);
  vClearPipeArrays(net);
  vCloseMessageFile(net.files);
  // Comes after the summary, the length check and the closing of the message file, so a run with
  // triangle elements still leaves a full report of its input.
  if (net.inputErrorCode > 0) vStopRun(false);
}

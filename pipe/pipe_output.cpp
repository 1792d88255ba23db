// The pipe-results file ".PI2": one row per channel-file element.
#include <cmath>

#include "channel_geometry.h"
#include "format.h"
#include "pipe_results.h"
#include "pipe_stages.h"

void vWritePipeResults(PipeNetwork& net) {
  std::vector<ChannelFlowResult> rows;
  rows.reserve(static_cast<size_t>(net.elementCount));
  for (int e = 1; e <= net.elementCount; ++e) {
    ChannelFlowResult r;
    r.element = e;
    // A baffle's or bubbler's flow is reported for its given bore: the flow law used the
    // equivalent diameter.
    double g = 1.0;
    if (net.elementType[e] == kBaffleType || net.elementType[e] == kBubblerType) {
      g = static_cast<double>(net.elementGivenDiameter[e]) / net.elementDiameter[e];
    }
    r.flowRate = static_cast<float>(net.elementFlow[e] * g);
    r.pressureDrop = static_cast<float>(std::fabs(net.nodePressure[net.elementNode1[e]] - net.nodePressure[net.elementNode2[e]]));
    r.coolantTemperature = net.elementTemperature[e];
    r.heatCapacity = net.elementHeatCapacity[e];
    r.conductivity = net.elementConductivity[e];
    r.density = net.elementDensity[e];
    r.viscosity = net.elementViscosity[e];
    // No "nan" or "inf" reaches the file: the cooling solver would read it as a flow.
    for (double v : {r.flowRate, r.pressureDrop, r.coolantTemperature, r.heatCapacity, r.conductivity, r.density,
                     r.viscosity}) {
      if (std::isfinite(v)) continue;
      vLogMessage(net.files, 1, "\n !! Error !!  The results of channel element %d are not finite; '%s' is not written\n",
                  e, net.pipeResultsPath.c_str());
      vStopRun(false);
    }
    rows.push_back(r);
  }
  if (!bWritePipeResults(net.pipeResultsPath, rows)) {
    vLogMessage(net.files, 1, "\n !! Error D5029 !!  Pipe results file '%s' cannot be written\n",
                net.pipeResultsPath.c_str());
    vStopRun(false);
  }
}

/*
 * Runs the solver's main routine in the calling process, with a hook as its analysis step that
 * copies model data into a result before and after the real analysis. The hook is handed only the
 * model, so it finds the result through gProbe, which points at a local of the running call; two
 * runs must therefore not overlap. A run that ends before the hook leaves the lists empty and the
 * heat flows at zero, with status and console text still filled.
 */
#include "chill_probe.h"

#include <cstdio>

#include "check/mould_system_input.h"
#include "run/run_control.h"
#include "cool_analysis.h"
#include "mould_driver.h"
#include "platform.h"
#include "run/cool_model.h"
#include "test_support.h"

namespace {

ChillProbe* gProbe = nullptr;  // the probe being filled by the analysis hook

// Records what the data check took, then runs the program's own analysis.
void vRecordAndAnalyse(CoolModel& m) {
  ChillProbe& p = *gProbe;
  // Coolant records are numbered from 1 by channel element, not by element number: if elements 3
  // and 5 are the channels, they take records 1 and 2.
  int record = 0;
  for (int e = 1; e <= m.elementCount; ++e) {
    const size_t ue = static_cast<size_t>(e);
    if (m.elementKind[ue] == kChannelKind) {
      const ChannelCoolant& c = m.channelCoolant[static_cast<size_t>(++record)];
      p.channels.push_back({m.elementFilePosition[ue] - m.partElementCount, c.flowRate,
                            m.elementFluidTemperature[ue], c.heatCapacity, c.conductivity, c.density, c.viscosity});
    } else if (m.elementKind[ue] == kPartTriangleKind || m.elementKind[ue] == kRunnerKind) {
      PartMeltTaken t;
      for (const auto& nodes : m.elementNodes)
        if (nodes[ue] != 0) t.nodes.push_back(nodes[ue]);
      t.meltKelvin = m.elementFluidTemperature[ue];
      p.partElements.push_back(t);
    }
  }
  vCoolAnalysis(m);
  // The mould system of the last iteration: its walls and the coefficients they were solved with.
  MouldSystemInput mould = mouldSystemInput(m);
  vLimitLineRadii(m.cycle, mould);
  const MouldHeatBalance b = vMouldHeatBalance(mould, m.cycle.wallTemperature);
  p.fromPart = b.fromPart;
  p.fromCoolant = b.fromCoolant;
  p.fromExterior = b.fromExterior;
}

}  // namespace

ChillProbe probeChillsolver(const std::string& base, const std::string& install) {
  ChillProbe probe;
  Platform platform = makeSystemPlatform();
  platform.sleepMs = [](int) {};
  platform.readKey = [] { return -1; };
  CoolModel model(kShellCoolVariant, platform);
  model.files.console = std::tmpfile();
  gProbe = &probe;
  probe.status = iChillsolverMain(model, {base, "1@", install, "2@"}, vRecordAndAnalyse);
  gProbe = nullptr;
  probe.console = testsupport::capturedText(model.files.console);
  std::fclose(model.files.console);
  return probe;
}

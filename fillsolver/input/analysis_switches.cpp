#include "input/settings_input.h"
#include "material/material_models.h"

void vSetAnalysisSwitches(FillRun& run) {
  ComputeParameters& c = run.compute;
  if (run.material.materialKind == 2) {
    // A thermoset fills as one material without QuickFill or fibres, on its own relaxation.
    c.temperatureRelaxation = 0.8;
    c.quickFill = 0;
    c.quickFillActive = 0;
    run.process.twoMaterial = 0;
    c.temperatureTolerance = 0.1;
    run.process.fibreFilled = 0;
  } else if (c.quickFill == 1) {
    // The power-law index of the material itself, not its QuickFill Newtonian form.
    double consistency = 0.0;
    vViscosityParameters(run.material, 1, 473.0, run.material.viscosityModel[1], 0, 0.0, consistency,
                         c.quickFillPowerLawIndex);
  }
  c.zeroShearFluidity = 0;
  if (c.quickFill == 1) {
    c.pressureRelaxation = 0.8;
    c.zeroShearFluidity = 1;
    c.quickFillActive = 1;
    c.relaxationCap = 1.0;
  }
}

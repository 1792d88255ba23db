#include "step/filling_step.h"

void vFillingStep(FillRun& run) {
  // The melt front does not advance yet: the run ends after its set-up.
  run.state.stopRequested = 1;
}

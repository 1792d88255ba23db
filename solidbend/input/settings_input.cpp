// The settings of a solid warpage job: "[Warp_ComputeData]" of the compute-data file with the
// "[Warp_FixBC]" override of the boundary-condition file, and the process conditions.
#include "input/solid_input.h"
#include "settings_frame.h"

void vReadComputeParameters(SolidWarpModel& run) {
  run.requestedFixedNode1 = run.requestedFixedNode2 = run.requestedFixedNode3 = 0;
  vWriteInputHeading(run.files, "\n # Calculating parameter information ......   \n");
  // STUB: the warpage settings readers of the shared folder are not merged yet.
}

void vReadProcessCondition(SolidWarpModel& run) {
  vWriteInputHeading(run.files, "\n # Process condition information ......       \n");
  // STUB: the warpage settings readers of the shared folder are not merged yet.
}

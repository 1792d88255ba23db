// The settings of a solid warpage job: "[Warp_ComputeData]" of the compute-data file with the
// "[Warp_FixBC]" override of the boundary-condition file, and "[Fhld_ProcessData]" with
// "[Warp_ProcessData]" of the process-condition file, through the warpage readers of the
// shared folder.
#include <string>

#include "file_handle.h"
#include "input/solid_input.h"
#include "settings_frame.h"
#include "warp_settings.h"

void vReadComputeParameters(SolidWarpModel& run) {
  MessageFiles& f = run.files;
  run.requestedFixedNode1 = run.requestedFixedNode2 = run.requestedFixedNode3 = 0;
  vWriteInputHeading(f, "\n # Calculating parameter information ......   \n");
  std::string path;
  {
    FileHandle file(pOpenComputeData(f, run.platform, run.names.computeFileName, run.names.defaultComputeFilePath, path));
    vOpenMessageFile(f, FileOpenKind::Added);
    WarpComputeItems items;
    // Item 2 (the solver mode) has no effect here: the solve always runs.
    vReadWarpComputeItems(f, run.labels, file.get(), path, items);
    vCloseMessageFile(f);
    run.requestedFixedNode1 = items.fixedNodeInput[1];
    run.requestedFixedNode2 = items.fixedNodeInput[2];
    run.requestedFixedNode3 = items.fixedNodeInput[3];
    run.solverCycleLimit = items.solverCycleLimit;
  }
  int nodes[4] = {0, run.requestedFixedNode1, run.requestedFixedNode2, run.requestedFixedNode3};
  if (bReadWarpFixedNodes(f, run.names.boundaryFileName, nodes)) {
    run.requestedFixedNode1 = nodes[1];
    run.requestedFixedNode2 = nodes[2];
    run.requestedFixedNode3 = nodes[3];
  }
}

void vReadProcessCondition(SolidWarpModel& run) {
  MessageFiles& f = run.files;
  vLogMessage(f, 2, "<br>\n");
  vWriteInputHeading(f, "\n # Process condition information ......       \n");
  const std::string& path = run.names.processFileName;
  FileHandle file(pOpenRequiredInput(f, run.platform, path,
                                     "\n !! Error D1003 !!  FILLHOLD process condition file 'filename.PRC' not found \n"));
  vOpenMessageFile(f, FileOpenKind::Added);
  for (int j = 1; j <= run.polymerMaterialCount; ++j) {
    const size_t m = static_cast<size_t>(j);
    FillingProcessItems items;
    vReadFillingProcessItems(f, run.labels, file.get(), path, items);
    run.meltTemperature[1][m] = items.meltTemperatureK[1];
    run.meltTemperature[2][m] = items.meltTemperatureK[2];
    run.fibreFilled[m] = items.isFilled;
    run.fibreFractionBasis[m] = items.fillerFractionKind;
    run.fibreWeightFraction[m] = items.fillerWeightFraction;
    run.fibreVolumeFraction[m] = items.fillerVolumeFraction;
    run.twoMaterial[m] = items.hasSecondMaterial;
  }
  // The warpage section follows the filling section; the solid build keeps its second item.
  WarpProcessItems warp;
  vReadWarpProcessItems(f, run.labels, file.get(), path, 2, warp);
  run.warpReferenceTemperature = warp.referenceTemperatureK;
  run.warpProcessItem2 = warp.item2;
  vCloseMessageFile(f);
}

#pragma once
// The input stage of the solid warpage solver: settings, both meshes, process conditions and
// material, each read into the run's SolidWarpModel and echoed into the report.
#include "model/solid_warp_model.h"

// The compute-data file (job ".CPU", else the install's default) and the fixed-node override
// of the boundary-condition file ".BC2".
void vReadComputeParameters(SolidWarpModel& run);

// The shell mesh ".PG2" and the solid mesh ".PG23"; sizes every model list from the file
// counts, renumbers the used solid nodes in increasing file order, scales the coordinates and
// prints the part's extent and the shell counts.
void vReadSolidGeometryData(SolidWarpModel& run);

// "[Fhld_ProcessData]" and "[Warp_ProcessData]" of ".PRC" per polymer material.
void vReadProcessCondition(SolidWarpModel& run);

// The polymer kinds of ".MAL" per polymer material (slots 3m + 1, 3m + 2), the thermoset stop
// and the default second kind.
void vReadSolidMaterialData(SolidWarpModel& run);

// The lists sized by the counts as they become known (allocation at the point of the read).
void vAllocateShellElementArrays(SolidWarpModel& run);
void vAllocateShellNodeArrays(SolidWarpModel& run);
void vAllocateCellArrays(SolidWarpModel& run);
void vAllocateMaterialTables(SolidWarpModel& run);
void vAllocateNodeArrays(SolidWarpModel& run);

#pragma once
// The input stage of the cooling solver: settings, geometry of part, channels, cooling
// surfaces and mould box, and the shell model of the part. Each reader fills its records of
// the CoolModel; collected errors (D4013, D5006, D5007) stop the run once the mould box is
// read, every other input error stops it where it is met.
#include "run/cool_model.h"

// The whole stage, in the order of its steps: the three parts below.
void vReadWorkingFiles(CoolModel& model);
// Settings, header pass, allocation, first passes, process values, the part file and its extents.
void vReadSettingsAndPart(CoolModel& model);
// The part's walls from the shell model (vShellModelProcessing); runners then take their radius.
void vPreparePartWalls(CoolModel& model);
// Channels, cooling surfaces, centroid and box size, the mould box; the stop on collected errors.
void vReadCoolingSystemAndMould(CoolModel& model);

// Settings: "[Cool_ProcessData]" (with the two-material switch of the filling section),
// the polymer, mould and coolant sections of the material file, "[Cool_ComputeData]".
void vReadCoolProcessData(CoolModel& model);
void vReadMaterialData(CoolModel& model);
void vReadCoolComputeData(CoolModel& model);
// Temperatures to K, the channel-element limit (D5007).
void vPrepareProcessValues(CoolModel& model);

// Geometry: the header pass and the array sizes, the first pass over each file (checks only,
// nothing is stored), the readers in numbering order, centroid and box size, the mould box.
void vReadGeometryHeaders(CoolModel& model);
void vAllocateModel(CoolModel& model);
void vPreReadPartGeometry(CoolModel& model);
void vPreReadChannelGeometry(CoolModel& model);
void vPreReadCoolingSurfaceGeometry(CoolModel& model);
void vReadPartGeometry(CoolModel& model);
void vReadChannelGeometry(CoolModel& model);
void vReadCoolingSurfaceGeometry(CoolModel& model);
void vModelCentroidAndSize(CoolModel& model);
void vReadMoldGeometry(CoolModel& model);

// Part extents (printed) and the shell model of the part: walls from the shell-model cache or
// a fresh processing, floored at 0.075 cm and halved.
void vPartExtents(CoolModel& model);
void vShellModelProcessing(CoolModel& model);

#pragma once
// The input stage of the warpage run: the geometry pre-read, the check that a process result
// exists, the settings files (".PRC", ".MAL", ".CPU" or the install default, ".BC2") and the
// full reading of the part geometry, in this order.
#include "model/warp_model.h"

void vReadWarpInput(WarpModel& run);
// The stage up to the full geometry reading: pre-read, working files and settings files.
void vReadWarpSettings(WarpModel& run);

// The analysis banner, then D1025 (one key, status 1) when none of ".RS2", ".CT2", ".PT2" opens.
void vCheckWorkingFiles(WarpModel& run);

// "[Fhld_ProcessData]" and "[Warp_ProcessData]" of ".PRC" (D1005 when it does not open).
void vReadWarpProcessData(WarpModel& run);
// The kept groups of each kind of ".MAL" (D1009 when it does not open): PVT, the expansion,
// modulus and Poisson pairs, the filler line; one material copies kind 1 into kind 2.
void vReadWarpMaterialData(WarpModel& run);
// "[Warp_ComputeData]" of ".CPU", else of the install's "Standard/File.CPU".
void vReadWarpComputeData(WarpModel& run);
// "[Warp_FixBC]" of ".BC2", when the file is there.
void vReadWarpFixedNodes(WarpModel& run);

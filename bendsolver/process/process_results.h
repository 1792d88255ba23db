#pragma once
// The process-results stage of the warpage run: the part's size, element areas and normals,
// node areas, the shell-model processing (shell models), the triangle list rebuilt from the
// part-geometry file (triangles first, then the line elements), the opposite map on that list,
// the in-mould stress profile and the part temperatures of the process analyses (the fallback
// order of warp_process_results.h, each record filling the next triangle), and the
// side-temperature statistics of the paired skins.
#include "model/warp_model.h"

void vReadProcessResults(WarpModel& run);

// Per element with three nodes A, B, C: area |(A - C) x (B - A)| / 2, mean edge length, unit
// normal (B - A) x (C - A) and the largest corner |cos|.
void vElementAreaNormal(WarpModel& run);

// Over the pairs of a triangle i and its opposite p (each met from both sides), with c the
// centroid, A the area and T the mean face temperature of an element, Q = T_i A_i + T_p A_p:
// the area-weighted centroid of the pairs, the total |Q|, and per axis the moment (+Q on the
// plus side, -Q on the minus side), the area total and the difference of the side means
// Q / A. A pair whose mean coordinate lies within 1e-9 x the part's largest range below the
// centroid plane counts on the plus side; a side without pairs gives difference 0.
void vSideTemperatureStatistics(WarpModel& run);

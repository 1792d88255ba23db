#pragma once
// The flow direction that the fill times give a triangle whose pressures carry none. The
// principal direction of a planar tensor lives with the shared tensor algebra.
#include "tensor_algebra.h"

// Corner pressures of a triangle whose three pressures are all below 1e-5 (not reached by the
// pressure solution), so that its pressure gradient follows the order of filling: the
// last-filled corner takes pMin and the later-filled of the other two pMin / 2 (the one in the
// lower slot when their fill times are equal), by three tests in slot order, each overriding
// what an earlier one set; the remaining corner keeps its value. pMin is the smallest positive
// pressure of the field.
void vFillTimePressures(double pMin, const double fillTime[3], double pressure[3]);

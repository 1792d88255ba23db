#pragma once
// The part side of one mould/melt iteration of the surface (mid-plane) cooling solver. A part
// triangle is the whole wall of the part between two mould faces, each with its own wall
// temperature W1, W2 (the first and second equation of the triangle): the implicit transient
// runs over the full thickness s with n grid points (h = s / (n − 1)) between the two faces and
// gives
//   - under eject-temperature control each triangle's time for the mean to fall to the eject
//     temperature and the cycle's cooling time (the 90 % rule of the shell build),
//   - over one cycle the mean flux into each face, q1 and q2, and the film coefficients
//     h1 = q1 / (F − W1), h2 = q2 / (F − W2) (F the melt temperature),
//   - the history file: per triangle the mean of the two faces' mould-surface samples.
// Faces are clamped to at most the eject (cooling time) or melt temperature (history), then to
// at least min(coolant, ambient). Runners are the shell build's cylinders unchanged.
#include <vector>

#include "cool_cycle_model.h"
#include "message.h"
#include "part_cycle.h"

// `elementSize` holds the full thickness of a part triangle (the radius of a runner) and
// `halfGridPoints` the n points through that thickness (axis to wall of a runner); the second
// face's equation and film coefficient are the cycle model's `elementSecondEquation` and
// `elementSecondFilmCoefficient`.
struct FullThicknessCycleModel : CoolCycleModel {};

// Face temperature (1 or 2) of a part triangle: at most `upper`, then at least min(coolant, ambient).
double dFaceTemperature(const FullThicknessCycleModel& m, int element, int face, double upper);

// C2008 / C2001 with the wall of a triangle taken as the mean of its two faces (upper: eject).
double vCheckFaceEjectFraction(const FullThicknessCycleModel& m, MessageFiles& files);

// Time for the full-thickness mean (trapezoid) to fall to the eject temperature, in steps of
// Δt = h² / (4α); 0 when the melt is at or below the eject temperature or the faces' mean at or
// above the melt, the current cooling time when that mean is at or above the eject temperature.
CoolingTimeResult vFullThicknessCoolingTime(const FullThicknessCycleModel& m, int element);

// One cycle of one part triangle.
struct FaceHistory {
  double wall[2] = {0, 0};       // W1, W2 clamped with the melt temperature as the upper bound
  double meanFlux[2] = {0, 0};   // q1, q2: Σ o φ Δt / cycle, erg/(s·cm²), into the mould
  double filmCoefficient[2] = {0, 0};
  std::vector<double> stepFlux[2];  // o φ of every step (1-based), with the end weights
  std::vector<double> samples;      // mean of the two faces' samples, K; [0] the last
  CycleSteps steps;
  double heatLost = 0;  // Σ (φ1 + φ2) Δt without the end weights, erg/cm²: the profile's loss
};
FaceHistory vFullThicknessHistory(const FullThicknessCycleModel& m, int element);

// The whole part side: cooling time (mode 1), histories, both coefficients of every part
// triangle and the runners' coefficient, the history file (".CX1").
void vFullThicknessPartCycle(FullThicknessCycleModel& m, MessageFiles& files);

inline constexpr const char* kSurfaceHistoryTitle = "QUORIN-COOL/R-Idora Each Eelm MoldTemp. vs. time output data";

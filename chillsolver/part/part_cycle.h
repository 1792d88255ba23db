#pragma once
// The part side of one mould/melt iteration: per part triangle (runner) an implicit transient
// through the half thickness (radius) against the relaxed mould wall temperature gives
//   - under eject-temperature control each triangle's time to reach the eject temperature and
//     the cycle's cooling time (the smallest time that 90 % of the triangles reach),
//   - over one cycle (filling + cooling time) the mean wall flux q̄ and from it the film
//     coefficient h = q̄ / (T_melt − T_w) the mould system uses on the element,
//   - the mould-surface temperature samples of the history file ".CX2";
// and sets the film coefficient of every cooling surface from the coolant (Dittus-Boelter).
// Elements run in parallel, each by one thread; everything that depends on several elements
// (the 90 % rule, the history file) is done after them in element order.
#include <functional>
#include <string>
#include <vector>

#include "cool_cycle_model.h"
#include "message.h"

// The whole part stage: cooling time (mode 1), histories and coefficients, the history file,
// the cooling-surface coefficients. A history file that cannot be written is a coded stop.
void vPartCycleThermal(CoolCycleModel& m, MessageFiles& files);

// Wall temperature seen by the eject transient: at most the eject temperature, then at least
// max(coolant, ambient).
double dEjectWallTemperature(const CoolCycleModel& m, int element);

// C2008 (fraction below 0.1: exit status 1, no key wait) and C2001 (below 0.8: warning).
// Returns the fraction.
double vCheckEjectFraction(const CoolCycleModel& m, MessageFiles& files);
// The same messages for `counted` of `triangles` part triangles whose wall is above the eject
// temperature: fraction = |(triangles − counted) / (triangles + 1e-5)|.
double dReportEjectFraction(int triangles, int counted, MessageFiles& files);

// Time for the half-thickness mean of one part triangle to fall to the eject temperature; steps
// of Δx² / (4α) until it does (a warning and the time reached after 1e7 steps).
struct CoolingTimeResult {
  double time = 0;
  bool stepBoundReached = false;
};
CoolingTimeResult vElementCoolingTime(const CoolCycleModel& m, int element);

// The cooling time of the cycle from the element times (90 % rule); averaged with the previous
// value from the second iteration on. Stores `elementCoolingTime` and `coolingTime`.
void vEjectCoolingTime(CoolCycleModel& m, MessageFiles& files);
// Its part after the fraction check, with the time of part triangle e from `elementTime`
// (called in parallel, one element per call).
void vCycleCoolingTime(CoolCycleModel& m, MessageFiles& files, const std::function<CoolingTimeResult(int)>& elementTime);

// The smallest of `times` that at least 90 % of them reach (are at or below); `largest` when
// there is none. Times compared in single precision as stored.
double dNinetyPercentTime(const std::vector<float>& times, double largest);

// The time stepping of one element over a cycle.
struct CycleSteps {
  double dt0 = 0;         // Δx² / (4α)
  long unlimitedK = 0;    // cycle / Δt0, truncated
  int K = 0;              // steps, 10..1000
  double dt = 0;          // step, Δt0 · unlimitedK / K outside 10..1000
  long stride = 2;        // max(2, unlimitedK / 15)
  long fillSteps = 0;     // L = min(filling time / Δt0, unlimitedK), in steps of Δt0
};
CycleSteps cycleSteps(const CoolCycleModel& m, int element);

// One cycle of one part triangle or runner: the mean flux and the samples of the history row
// (sample 0 a copy of the last), in K for a triangle, in K − 273 for a runner.
struct ElementHistory {
  double meanFlux = 0;            // q̄, erg/(s·cm²)
  double filmCoefficient = 0;     // q̄ / (T_melt − T_w), 0 when the wall reaches the melt
  std::vector<double> samples;    // [0] = last, then the samples in time order
  std::vector<double> stepFlux;   // q_j of every step (with the end weights), erg/(s·cm²)
  double wallTemperature = 0;     // the clamped T_w
  CycleSteps steps;
};
ElementHistory vPartTemperatureHistory(const CoolCycleModel& m, int element);
ElementHistory vRunnerTemperatureHistory(const CoolCycleModel& m, int element);

// The mould-surface samples of a wall at `wall` (K) from the step fluxes q_j of a cycle (1-based,
// with the end weights) and their mean q̄: T_s = T_w + √|Q_j / q_j| √(6 α_m) / (2 k_m) (q_j − q̄),
// Q_j the heat up to step j, the flux held from the step the next filling begins; at step 1,
// every stride-th step and step K, [0] a copy of the last. A part wall is not below
// min(coolant, ambient); a runner's samples are in K − 273.
std::vector<double> wallSurfaceSamples(const CoolCycleModel& m, const CycleSteps& steps,
                                       const std::vector<double>& stepFlux, double meanFlux, double wall, bool runner);

// Head of the history file of the shell build.
inline constexpr const char* kShellHistoryTitle = "QUORIN-COOL/R-Ivuru Each Eelm MoldTemp. vs. time output data";

// The ".CX2" text of the given histories (one per part triangle and runner, element order).
std::string sMoldTempHistoryText(const CoolCycleModel& m, const std::vector<int>& elements,
                                 const std::vector<ElementHistory>& histories, int sampleCount,
                                 const std::string& dateTime, const std::string& title = kShellHistoryTitle);

// Histories and film coefficients of every part triangle and runner, then the file, written
// whole. Sets `historySampleCount`.
void vWriteMoldTempHistory(CoolCycleModel& m, MessageFiles& files);
// The file of the given histories, written whole, under `title`; sets `historySampleCount`.
void vWriteHistoryFile(CoolCycleModel& m, MessageFiles& files, const std::vector<int>& elements,
                       const std::vector<ElementHistory>& histories, const std::string& title);

// h = 0.023 k Re^0.8 Pr^0.4 of the cooling surfaces, Re = 4 ρ Q / (π μ), Pr = c μ / k.
double dCoolingSurfaceFilmCoefficient(const CoolCycleModel& m);

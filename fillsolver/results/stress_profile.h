#pragma once
// The residual-stress profile of the end of packing (base path + ".RS2"; ".RS1" in the
// surface build) that the warpage solvers read for their in-mould load: one InMoldStressRecord
// per element of the part-geometry file (1..partElementCount; the connectors appended behind
// them are not in the warpage solvers' meshes).
//
// The flow direction of a triangle is the direction of falling end-of-fill pressure, read with
// the equation numbering saved at the end of filling (every packing solve renumbers). Equal
// pressures are tilted by a bias on the first corner; a triangle the pressure never reached
// takes its direction from the fill times. In a fibre-filled run the direction is turned to
// the principal direction of the fibre tensor next to the wall, and the orientation factor is
// 1 - R with R the half difference of its eigenvalues.
#include <vector>

#include "residual_stress_profile.h"
#include "run/fill_run.h"

// The thermoset profile differs: no fibre rotation, fibre flag 0, first-material share and
// orientation factor 1 (the conversion, not a material share, is held in thicknessMean), and
// the fill-time rule applies to a triangle whose three end-of-fill pressures are below 1e-10.
enum class StressProfileKind { Thermoplastic, Thermoset };

// The records; `repaired` counts the triangles whose frame had to be made up (a triangle of
// zero area or a direction that is not finite), which get an orthonormal frame around their
// normal (or the axes) so that the readers keep the rest of the profile.
std::vector<InMoldStressRecord> residualStressRecords(const FillRun& run, int& repaired,
                                                     StressProfileKind kind = StressProfileKind::Thermoplastic);

// Writes ".RS2". A file that cannot be written stops the run (status 1): the warpage solvers
// need it.
void vWriteResidualStressProfile(FillRun& run, StressProfileKind kind = StressProfileKind::Thermoplastic);

// The end-of-fill copies the profile reads: endOfFillPressure := pressure and
// savedEquationIndex := equationIndex (positions 1..activeNodeCount); under pressure control
// (controlMode 2) the equation of every node with a positive gateNodeCode holds gatePressure.
// Called by the end-of-step controls at the end of filling before packing starts (every
// packing solve renumbers the equations); the thermoset run calls it too, so its profile
// directions come from the end-of-fill pressures rather than from the fill times.
void vKeepEndOfFillPressures(FillRun& run);

#pragma once
// The data-check stage of the cooling solver, between the input and the analysis: element
// summary, melt temperatures from the filling solver's flow results, coolant from the channel
// network solver's pipe results, the geometry checks, equation numbers, start wall
// temperatures, sizes and normals, orientation, the coolant film coefficients and the
// channels that lie too close to the part. Collected input errors end the run here.
#include "run/cool_model.h"

void vCheckCoolDataStructure(CoolModel& model);
// Its parts in order: start values of the stage, summary, flow and pipe results; the geometry
// checks; numbers, start wall temperatures, sizes, normals and orientation; the channels' film
// coefficients and radii; then the stop on collected errors.
void vCheckResultsOfOtherRuns(CoolModel& model);
void vCheckGeometry(CoolModel& model);
void vPrepareBoundaryElements(CoolModel& model);
void vPrepareChannels(CoolModel& model);

void vPrintElementSummary(CoolModel& model);
// ".FT2": the part elements' melt temperature (mean of their nodes' rows, K).
void vReadFlowResults(CoolModel& model);
// ".PI2" and "[Pipes_ProcessData]": coolant flow, temperature and properties per channel
// element; rows that hold no usable coolant leave their element the process values.
void vReadPipeResults(CoolModel& model);

// Report-only geometry checks (geometry_checks.cpp).
void vCheckAspectRatio(CoolModel& model);
void vCheckElementOverlap(CoolModel& model);
void vCheckChannelIntersection(CoolModel& model);

void vNumberUnknowns(CoolModel& model);
void vInitialWallTemperatures(CoolModel& model);
// Triangle area (Heron) or line length, single precision.
void vElementSizes(CoolModel& model);
// Triangle n = -((P2 - P1) x (P3 - P2)) / |...|; line s = (P2 - P1) / |P2 - P1|.
void vElementNormals(CoolModel& model);
// Part triangles and cooling surfaces turned so that every normal points out of the steel,
// into the region (melt, coolant) its closed surface encloses; open or inconsistently ordered
// surfaces are all reversed.
void vCountInvertedElements(CoolModel& model);
// Mould-exterior normals away from the box centre.
void vOrientMoldBox(CoolModel& model);
// D4017 for every part node lying 0.01 cm or more beyond an outward mould-exterior face plane
// ((P − C) · n ≥ 0.01 cm, C the face's centroid), once per node and face.
void vCheckCavityInMold(CoolModel& model);
// Dittus-Boelter: h = 0.023 k Re^0.8 Pr^x / (2 r), x = 0.333333 (shell) or 0.4 (surface), Re = 2 rho Q / (pi r mu), Pr = c mu / k.
void vChannelFilmCoefficient(CoolModel& model);
// A channel whose t = L r / d² reaches the threshold c (1 shell, 0.4 surface) for its nearest
// part or cooling-surface centroid (d = distance + 0.01 cm) gets the radius c d² / L and
// h x (old radius / new radius).
void vAdjustNearPartChannels(CoolModel& model);

#pragma once
// Fibre-orientation tensors per layer while the melt front moves.
//
// Every step while nodes remain unfilled, the planar orientation tensor (a11, a22, a12 in the
// element's flow/cross-flow frame) of every gapwise layer of every reached triangle is updated
// once, in upwind order from the gates outward: triangles at an inlet or a gate-region node are
// sources with fibres across the flow (a22 = 1); each further triangle relaxes by isotropic
// rotary diffusion at its layer shear rate (Folgar-Tucker, C = 0.0075) and takes orientation in
// by transport across the edges it shares with triangles computed in an earlier pass, weighted
// by the upstream layer speed. The melt is sheared symmetrically about the mid-plane (the
// zero-shear plane z0 = 0).
//
// A triangle of zero area, or a layer whose balance has no positive weight, keeps its values,
// and a viscosity that is not positive takes the capped shear rate of 50000 1/s, so no NaN can
// reach the tensors (and from there the residual-stress profile).
#include "run/fill_run.h"

// The step's update: sources, gate reset, transfer through gate-region connectors, targets,
// starting values of newly reached triangles, copies, seeding and the march.
void vFibreOrientation(FillRun& run);

// Passes over the front until every target is computed, the pass count reaches the element
// count, or a pass computes nothing (a stalled front would repeat the same empty pass). Each
// front element releases its qualifying neighbours (computed and put on the next front); an
// element that releases none leaves the front, as it could release none later in the step.
void vMarchFibreFront(FillRun& run);

// The new a11, a22, a12 of every layer of triangle e; transport comes from the neighbours
// computed before pass start (0 < fibreOrder <= passStartCount).
void vSolveFibreElement(FillRun& run, int e, int passStartCount);

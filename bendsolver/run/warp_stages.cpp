/*
 * Adapts the run's model to the solve and results libraries. For each stage a fresh view is built:
 * scalars are copied in, arrays are passed as spans, and the library overload of the same name
 * works on that view, with the solve stages writing into run.solution. Preparation must come
 * before the solve, and both before the results, whose view joins part data from the model with
 * wedge data from the solution. Because scalars are copied, a change to the model reaches a stage
 * only if its view is built afterwards.
 */
#include "run/warp_stages.h"

#include <algorithm>

#include "material_kind_walker.h"
#include "results/warp_results.h"
#include "warp_solve.h"

namespace {

// Entries 1..count of a material group as the solve reads them (from the first value).
std::span<const double> groupValues(const KindValues& values, int count) {
  // Entry 0 of a group is skipped, so the span is 0-based: a count of 3 gives entries 1..3 at
  // positions 0..2. A negative count gives an empty span and one above the capacity is cut to it;
  // the group must hold kWarpGroupCapacity + 1 entries.
  return std::span<const double>(values).subspan(1, static_cast<size_t>(std::clamp(count, 0, kWarpGroupCapacity)));
}

// The PVT record of kind k from its coefficient group, by the material file's one reader rule.
TaitCoefficients kindTaitCoefficients(const WarpModel& run, int k) {
  // The PVT model code goes in as the line's count, from which taitOfLine works together with the
  // values. Kind 1 takes pvtModel1, any other k pvtModel2.
  KindLineValues line;
  line.count = k == 1 ? run.pvtModel1 : run.pvtModel2;
  // The smaller capacity bounds the copy on both sides; n + 1 entries are copied because index 0
  // is carried along to keep the 1-based positions.
  const size_t n = static_cast<size_t>(std::min<int>(kWarpGroupCapacity, kKindValueCapacity));
  std::copy_n(run.kindTait[static_cast<size_t>(k)].begin(), n + 1, line.values.begin());
  return taitOfLine(line);
}

}  // namespace

WarpSolveInput warpSolveInput(WarpModel& run) {
  WarpSolveInput in;
  in.meshElementCount = run.meshElementCount;
  in.elementCount = run.elementCount;
  in.nodeCount = run.nodeCount;
  in.elementNode1 = run.elementNode1, in.elementNode2 = run.elementNode2, in.elementNode3 = run.elementNode3;
  in.nodeX = run.nodeX, in.nodeY = run.nodeY, in.nodeZ = run.nodeZ;
  in.elementThickness = run.elementThickness;
  in.elementBottomTemperature = run.elementBottomTemperature;
  in.elementTopTemperature = run.elementTopTemperature;
  in.elementFraction = run.elementFraction;
  in.elementOrientationFactor = run.elementOrientationFactor;
  in.elementFlowStress = run.elementFlowStress, in.elementCrossFlowStress = run.elementCrossFlowStress;
  in.elementFlowDirX = run.elementFlowDirX, in.elementFlowDirY = run.elementFlowDirY;
  in.elementFlowDirZ = run.elementFlowDirZ;
  in.elementCrossDirX = run.elementCrossDirX, in.elementCrossDirY = run.elementCrossDirY;
  in.elementCrossDirZ = run.elementCrossDirZ;
  in.elementNormalDirX = run.elementNormalDirX, in.elementNormalDirY = run.elementNormalDirY;
  in.elementNormalDirZ = run.elementNormalDirZ;
  in.warpReferenceTemperature = run.warpReferenceTemperature;
  in.residualStressPass = run.residualStressPass;
  in.fixedNodeInput1 = run.fixedNodeInput1, in.fixedNodeInput2 = run.fixedNodeInput2;
  in.fixedNodeInput3 = run.fixedNodeInput3;
  in.skipSolve = run.skipSolve;
  in.solverCycleLimit = run.solverCycleLimit;
  in.hasSecondMaterial = run.hasSecondMaterial;
  // Kinds are 1-based in the model and in the view, so index 0 of in.kind keeps its defaults.
  for (int k = 1; k <= kWarpKinds; ++k) {
    const size_t s = static_cast<size_t>(k);
    WarpKindInput& kind = in.kind[k];
    kind.kindModulus = groupValues(run.kindModulus[s], run.kindModulusCount[k]);
    kind.kindPoisson = groupValues(run.kindPoisson[s], run.kindPoissonCount[k]);
    kind.kindExpansion = groupValues(run.kindExpansion[s], run.kindExpansionCount[k]);
    kind.kindTait = kindTaitCoefficients(run, k);
    // The code is taken from the finished record, not from run.pvtModel1 or run.pvtModel2, so
    // kindTait must be set first and the two cannot disagree.
    kind.pvtModel = kind.kindTait.model;
    kind.materialTemperature = run.materialTemperature[k];
  }
  // Filled by position: the order must follow the member order of the filler type, and a swap of
  // two numbers would still compile.
  in.filler = {run.fillerAspectRatio, run.fillerExpansion, run.fillerModulus, run.fillerPoissonRatio,
               run.fillerDensity};
  in.isFilled = run.isFilled;
  in.fillerFractionKind = run.fillerFractionKind;
  in.fillerWeightFraction = run.fillerWeightFraction;
  in.fillerVolumeFraction = run.fillerVolumeFraction;
  in.messages = &run.messages;
  return in;
}

// Not a recursion: the WarpSolveInput argument selects the library overload. The temporary view
// lives until that call returns.
void vPrepareWarpSolve(WarpModel& run) { vPrepareWarpSolve(warpSolveInput(run), run.solution); }

void vSolveWarpage(WarpModel& run) { vSolveWarpage(warpSolveInput(run), run.solution); }

// The returned view points into `tait` as well as into `run`, so the caller must keep both alive
// while it is used.
WarpResultsInput warpResultsInput(const WarpModel& run, TaitCoefficients (&tait)[3]) {
  const WarpSolution& s = run.solution;
  WarpResultsInput r;
  r.modelStyle = run.modelStyle;
  r.residualStressPass = run.residualStressPass;
  r.basePath = run.basePath;
  r.warpResultsFileName = run.warpResultsFileName;
  r.resultNodeCount = s.resultNodeCount;
  r.wedgeNodeOfNode = s.wedgeNodeOfNode;
  r.partnerNode = s.partnerNode;
  r.nodeDofCount = s.nodeDofCount;
  r.nodeFirstDof = s.nodeFirstDof;
  r.displacement = s.displacement;
  r.inMoldDisplacement = s.inMoldDisplacement;
  ShellShrinkageInput& sh = r.shrinkage;
  sh.elementCount = run.elementCount;
  // Node numbers come from the solution, in wedge numbering, while thickness and temperatures come
  // from the model; both sides share the element index.
  sh.elementNode1 = s.elementNode1, sh.elementNode2 = s.elementNode2, sh.elementNode3 = s.elementNode3;
  sh.nodePosition = s.nodePosition;
  sh.elementThickness = run.elementThickness;
  sh.elementBottomTemperature = run.elementBottomTemperature;
  sh.elementTopTemperature = run.elementTopTemperature;
  sh.elementFraction = run.elementFraction;
  // Filled for either model style; r.modelStyle travels with the view to tell the two sink rules
  // apart.
  SurfaceShrinkageInput& su = r.surfaceShrinkage;
  su.elementCount = run.elementCount;
  su.elementNode1 = s.elementNode1, su.elementNode2 = s.elementNode2, su.elementNode3 = s.elementNode3;
  su.elementTopNode1 = s.elementTopNode1, su.elementTopNode2 = s.elementTopNode2, su.elementTopNode3 = s.elementTopNode3;
  su.nodePosition = s.nodePosition;
  su.halfThickness = s.halfThickness;
  su.elementThickness = run.elementThickness;
  su.nodeVolume = s.nodeVolume;
  su.nodeFirstDof = s.nodeFirstDof;
  su.displacement = s.displacement;
  su.inMoldDisplacement = s.inMoldDisplacement;
  // `tait` has indexes 0..2 with 0 unused, so kWarpKinds must not exceed 2 here.
  for (int k = 1; k <= kWarpKinds; ++k) tait[k] = kindTaitCoefficients(run, k);
  // A null second record marks a one-material run, even though tait[2] is filled above. The
  // density is read from the solution, unlike the other two filler values, so the solution must be
  // filled by then.
  sh.material = {&tait[1], run.hasSecondMaterial == 1 ? &tait[2] : nullptr,
                 {run.isFilled, run.fillerWeightFraction, s.filler.density}};
  r.extents = {run.largestExtent, run.middleExtent, run.smallestExtent,
               run.largestExtentAxis, run.middleExtentAxis, run.smallestExtentAxis};
  // Positional again: three differences, three areas, three moments, each in the order x, y, z.
  r.sides = {run.sideTemperatureDifferenceX, run.sideTemperatureDifferenceY, run.sideTemperatureDifferenceZ,
             run.sideAreaTotalX, run.sideAreaTotalY, run.sideAreaTotalZ,
             run.sideTemperatureMomentX, run.sideTemperatureMomentY, run.sideTemperatureMomentZ};
  return r;
}

void vWriteWarpResults(WarpModel& run) {
  // Declared here so that the records outlive the view, which holds pointers to them throughout
  // the library call.
  TaitCoefficients tait[3];
  vWriteWarpResults(warpResultsInput(run, tait), run.messages);
}

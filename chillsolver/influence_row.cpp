/*
 * Picks the kernel for one receiver and source pair and returns its G and H. Two templates do the
 * work, one for triangle receivers and one for line receivers, and each branches on the source's
 * kind. The public functions are thin entries to them: the row forms instantiate with flux true,
 * the load forms with flux false, so both take the same branches for a pair. Nothing is kept
 * between calls.
 */
#include "influence_row.h"

#include <numbers>

namespace {

Influence selfPair(const BoundaryElement& triangle) {
  return {dTriangleSelfInfluence(triangle) / (4.0 * std::numbers::pi), 0.0, false};
}

// Works on its own copy and scales only G and H, so whatever else the kernel put in the result
// reaches the caller unchanged. With radius 0.5, G = 4 becomes 2.
Influence timesRadius(Influence perUnitRadius, double radius) {
  perUnitRadius.G *= radius;
  perUnitRadius.H *= radius;
  return perUnitRadius;
}

// Triangle receivers collocate at their centroid; `partReceiver` floors the distances.
template <bool flux>
Influence atTriangleReceiver(const BoundaryElement& receiver, const BoundaryElement& source,
                             const QuadratureTables& tables, bool partReceiver) {
  const Vec3 x = elementCentroid(receiver);
  if (bTriangleKind(source.kind)) {
    // Identity is decided by element number, not by address, so a copy of the receiver still
    // matches. This test comes before the choice on flux, which gives the row and load forms the
    // same self term.
    if (source.number == receiver.number) return selfPair(source);
    // The floor is taken from the source triangle, not from the receiver, so it changes from
    // source to source along a row.
    const double floor = partReceiver ? dPartReceiverDistanceFloor(source) : 0.0;
    return flux ? vTriangleSourcesAtPoint(source, tables.triangle, x, floor)
                : vTriangleLoadAtPoint(source, tables.triangle, x, floor);
  }
  // Line sources get no floor: partReceiver has no effect on this path.
  return timesRadius(flux ? vLineSourcesAtPoint(source, tables.line, x) : vLineSourcesLoadAtPoint(source, tables.line, x),
                     source.radius);
}

// There is no self-pair test here; a line element acting on itself goes through the same kernel
// call as any other line source.
template <bool flux>
Influence atLineReceiver(const BoundaryElement& receiver, const BoundaryElement& source,
                         const QuadratureTables& tables) {
  if (bTriangleKind(source.kind))
    return flux ? vTriangleSourcesAtLine(receiver, source, tables) : vTriangleLoadAlongLine(receiver, source, tables);
  return timesRadius(flux ? vLineSourcesAtLine(receiver, source, tables.line)
                          : vLineSourcesLoadAlongLine(receiver, source, tables.line),
                     source.radius);
}

template <bool flux>
Influence byReceiverKind(const BoundaryElement& receiver, const BoundaryElement& source,
                         const QuadratureTables& tables) {
  switch (receiver.kind) {
    case kMouldExterior: return atTriangleReceiver<flux>(receiver, source, tables, false);
    case kPartTriangle:
    case kCoolingSurface: return atTriangleReceiver<flux>(receiver, source, tables, true);
    // Any kind not listed above lands here, so a new triangle kind needs its own case.
    default: return atLineReceiver<flux>(receiver, source, tables);
  }
}

}  // namespace

// Skips the switch on kind: the caller must already know that the receiver is a triangle.
Influence vPartTriangleRow(const BoundaryElement& receiver, const BoundaryElement& source,
                           const QuadratureTables& tables) {
  return atTriangleReceiver<true>(receiver, source, tables, true);
}

Influence vMoldBoxRow(const BoundaryElement& receiver, const BoundaryElement& source, const QuadratureTables& tables) {
  return atTriangleReceiver<true>(receiver, source, tables, false);
}

Influence vLineElementRow(const BoundaryElement& receiver, const BoundaryElement& source,
                          const QuadratureTables& tables) {
  return atLineReceiver<true>(receiver, source, tables);
}

Influence vInfluence(const BoundaryElement& receiver, const BoundaryElement& source, const QuadratureTables& tables) {
  return byReceiverKind<true>(receiver, source, tables);
}

Influence vPartTriangleLoad(const BoundaryElement& receiver, const BoundaryElement& source,
                            const QuadratureTables& tables) {
  return atTriangleReceiver<false>(receiver, source, tables, true);
}

Influence vMoldBoxLoad(const BoundaryElement& receiver, const BoundaryElement& source, const QuadratureTables& tables) {
  return atTriangleReceiver<false>(receiver, source, tables, false);
}

Influence vLineElementLoad(const BoundaryElement& receiver, const BoundaryElement& source,
                           const QuadratureTables& tables) {
  return atLineReceiver<false>(receiver, source, tables);
}

Influence vLoadInfluence(const BoundaryElement& receiver, const BoundaryElement& source,
                         const QuadratureTables& tables) {
  return byReceiverKind<false>(receiver, source, tables);
}

bool bSourceTakesLoad(int sourceKind) {
  return sourceKind == kPartTriangle || sourceKind == kCoolingSurface || sourceKind == kRunner;
}

// Positions are padded to five columns: receiver 12 and source 345 print as "I=   12  J=  345".
void vPrintSeriesWarning(MessageFiles& files, int receiverFilePosition, int sourceFilePosition) {
  vLogMessage(files, 100, " ** Warring C2004 **  Hypergeo-funct. did not converge. I=%5d  J=%5d\n",
              receiverFilePosition, sourceFilePosition);
}

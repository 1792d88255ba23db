#pragma once
// The influence of one source element at one receiving element of the mould model, with the
// kernel chosen by the receiver's kind and the source's kind:
//
//   receiver                      source                       kernel
//   part triangle, cooling surf.  part, cooling surf., exterior point kernel at the centroid,
//                                                              distances floored at 0.7 √A
//   part triangle, cooling surf.  runner, channel              line source at the centroid
//   mould exterior                any triangle                 point kernel at the centroid
//   mould exterior                any line                     line source at the centroid
//   runner, channel               any triangle                 point kernel along the receiver
//   runner, channel               any line                     line source along the receiver,
//                                                              closed forms on one axis
//
// A triangle that is its own source takes G = I/4π, H = 0 (I its self integral). G and H of a
// line source are multiplied by its radius here, so every result is the element's own
// influence. The load forms give the G of the same pair with the same bits (the right-hand-
// side update needs G alone); which sources carry a load in the update is bSourceTakesLoad.
#include "green_kernels.h"
#include "message.h"

// Row builders by receiver kind (parts and cooling surfaces, mould exterior, line elements).
Influence vPartTriangleRow(const BoundaryElement& receiver, const BoundaryElement& source,
                           const QuadratureTables& tables);
Influence vMoldBoxRow(const BoundaryElement& receiver, const BoundaryElement& source, const QuadratureTables& tables);
Influence vLineElementRow(const BoundaryElement& receiver, const BoundaryElement& source,
                          const QuadratureTables& tables);

// The row builder of the receiver's kind: kind 0 the mould exterior, kinds 1 and 11 the part
// triangles and cooling surfaces, every other kind the line elements.
Influence vInfluence(const BoundaryElement& receiver, const BoundaryElement& source, const QuadratureTables& tables);

// Load forms of the same choice: G alone (H = 0), equal bit for bit to the row builder's G.
Influence vPartTriangleLoad(const BoundaryElement& receiver, const BoundaryElement& source,
                            const QuadratureTables& tables);
Influence vMoldBoxLoad(const BoundaryElement& receiver, const BoundaryElement& source, const QuadratureTables& tables);
Influence vLineElementLoad(const BoundaryElement& receiver, const BoundaryElement& source,
                           const QuadratureTables& tables);
Influence vLoadInfluence(const BoundaryElement& receiver, const BoundaryElement& source,
                         const QuadratureTables& tables);

// Sources whose load the right-hand-side update recomputes at every receiver: part triangles,
// cooling surfaces and runners (their fluid temperature and film coefficient change between
// iterations). Mould-exterior and channel loads stay those of the first assembly.
bool bSourceTakesLoad(int sourceKind);

// " ** Warring C2004 **  Hypergeo-funct. did not converge. I=%5d  J=%5d\n" at level 100 with
// the file positions of the receiving and the source element. The caller prints one line per
// pair whose series did not settle, in receiver and source order.
void vPrintSeriesWarning(MessageFiles& files, int receiverFilePosition, int sourceFilePosition);

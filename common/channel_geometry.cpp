/*
 * Reads and writes channel-geometry records as text, one record per line. The readers share one
 * file position, so they must be called in file order: header, then its count of elements, then
 * its count of nodes.
 */
#include "channel_geometry.h"

#include "format.h"
#include "text_fields.h"

bool bReadChannelHeader(FILE* file, ChannelGeometryHeader& header) {
  std::string line;
  if (!bReadFieldLine(file, line)) return false;
  TextFields f(line);
  // Reading stops at the first bad field, so after a false return the record may be partly filled.
  return f.bNextInt(header.elementCount) && f.bNextInt(header.nodeCount) && f.bNextReal(header.diameterFactor) &&
         f.bNextReal(header.coordinateFactor);
}

bool bReadChannelElement(FILE* file, ChannelElementRecord& r) {
  std::string line;
  if (!bReadFieldLine(file, line)) return false;
  TextFields f(line);
  return f.bNextInt(r.number) && f.bNextInt(r.node1) && f.bNextInt(r.node2) && f.bNextInt(r.node3) &&
         f.bNextReal(r.diameter) && f.bNextInt(r.type) && f.bNextReal(r.real1) && f.bNextReal(r.real2);
}

bool bReadChannelNode(FILE* file, ChannelNodeRecord& r) {
  std::string line;
  if (!bReadFieldLine(file, line)) return false;
  TextFields f(line);
  return f.bNextInt(r.number) && f.bNextReal(r.x) && f.bNextReal(r.y) && f.bNextReal(r.z) && f.bNextInt(r.flag);
}

std::string sChannelGeometryText(const ChannelGeometry& g) {
  std::string text = "/* " + g.title + " */\n";
  // Counts come from the lists, so they match the lines written below.
  text += strFormat("%d %d %.6f %.6f\n", static_cast<int>(g.elements.size()), static_cast<int>(g.nodes.size()),
                    g.header.diameterFactor, g.header.coordinateFactor);
  for (const ChannelElementRecord& e : g.elements) {
    // Widths are minimums and spaces separate the fields, so large numbers stay readable; real1
    // and real2 are rounded to four decimals.
    text += strFormat("%6d %6d %6d %6d %10.6f %4d %10.4f %10.4f\n", e.number, e.node1, e.node2, e.node3, e.diameter,
                      e.type, e.real1, e.real2);
  }
  for (const ChannelNodeRecord& n : g.nodes) {
    text += strFormat("%6d %12.6f %12.6f %12.6f %4d\n", n.number, n.x, n.y, n.z, n.flag);
  }
  return text;
}

// Reader and writer of the solid-mesh file.
#include "solid_mesh_file.h"

#include <cstdlib>

#include "format.h"
#include "part_geometry_file.h"
#include "text_fields.h"

// Returns 0 for an unknown type, which the reader uses as its sign to refuse the cell.
int iSolidCellNodeCount(int type) {
  switch (type) {
    case kSolidTetraType: return 4;
    case kSolidPyramidType: return 5;
    case kSolidWedgeType: return 6;
    case kSolidHexaType: return 8;
    default: return 0;
  }
}

namespace {

// Every number takes at least two bytes (a digit and the blank or line end before it): a cell
// line holds at least seven numbers (a tetrahedron), a node line five.
constexpr long long kCellLineMinBytes = 14;
constexpr long long kNodeLineMinBytes = 10;

// Reads lines, counting them, until one that holds a field.
bool bNextFieldLine(FILE* file, std::string& line, int& lineNumber) {
  // Blank lines are skipped but still counted, so the number in a message is the true line of the
  // file.
  while (bReadTextLine(file, line)) {
    ++lineNumber;
    if (line.find_first_not_of(" \t\r") != std::string::npos) return true;
  }
  return false;
}

}  // namespace

// Reads the file in one forward pass: title, header, part cells, further cells, nodes, and last a
// check of cells against nodes. `reason` is set only for Refused, not for a damaged title. After a
// failure the mesh may hold what was read so far, so use it only when the result is Read.
SolidMeshRead eReadSolidMesh(FILE* file, const std::string& path, SolidMesh& mesh, std::string& reason) {
  mesh = SolidMesh{};
  std::string line;
  int lineNumber = 0;
  // lineNumber is captured by reference: the message names the line reached at the time of the
  // call, unless the caller sets another one first.
  auto refuse = [&](const std::string& what) {
    reason = strFormat("line %d of the solid-mesh file '%s': %s", lineNumber, path.c_str(), what.c_str());
    return SolidMeshRead::Refused;
  };

  // Title block: through the first line holding "*/", with "/*" on it or before it.
  bool opened = false, closed = false;
  mesh.title.clear();
  while (bReadTextLine(file, line)) {
    ++lineNumber;
    if (lineNumber == 1) mesh.title = line;
    // Both marks are looked for on the same line, so a title block of one line is accepted.
    if (line.find("/*") != std::string::npos) opened = true;
    if (line.find("*/") != std::string::npos) {
      closed = true;
      break;
    }
  }
  if (!closed || !opened) return SolidMeshRead::DamagedTitle;

  SolidMeshHeader& h = mesh.header;
  if (!bNextFieldLine(file, line, lineNumber)) return refuse("the header is missing");
  {
    TextFields f(line);
    // The fields are taken by position, so the unused ones must be present and readable too.
    if (!f.bNextInt(h.cellCount) || !f.bNextInt(h.unused1) || !f.bNextInt(h.block2Count) ||
        !f.bNextInt(h.block3Count) || !f.bNextInt(h.unused2) || !f.bNextReal(h.scaleX) || !f.bNextReal(h.scaleY) ||
        !f.bNextReal(h.scaleZ) || !f.bNextReal(h.unusedReal))
      return refuse("the header cannot be read");
  }
  if (h.cellCount <= 0 || h.block2Count < 0 || h.block3Count < 0)
    return refuse(strFormat("the header counts %d part cells and %d + %d further cells", h.cellCount,
                            h.block2Count, h.block3Count));
  const long long bytesLeft = llBytesToEnd(file);
  // Summed as long long because three int counts together can exceed the range of int.
  const long long cellLines = static_cast<long long>(h.cellCount) + h.block2Count + h.block3Count;
  // With 1400 bytes left at most 100 cell lines can follow. Testing this before the resize keeps a
  // wrong count from claiming a huge amount of memory.
  if (cellLines > bytesLeft / kCellLineMinBytes)
    return refuse(strFormat("the header counts %lld cell lines, more than the file holds", cellLines));

  mesh.cells.resize(static_cast<size_t>(h.cellCount));
  // One entry more than there are cells, so the cell number is the index. A 0 means the cell has
  // not been seen yet, as real line numbers start at 1.
  std::vector<int> cellLine(static_cast<size_t>(h.cellCount) + 1, 0);  // line of each cell number
  int largest = 0, largestLine = 0;
  for (int k = 1; k <= h.cellCount; ++k) {
    if (!bNextFieldLine(file, line, lineNumber)) return refuse(strFormat("part cell line %d of %d is missing", k, h.cellCount));
    TextFields f(line);
    SolidCellRecord r;
    if (!f.bNextInt(r.number) || !f.bNextInt(r.type)) return refuse("the cell line cannot be read");
    const int n = iSolidCellNodeCount(r.type);
    if (n == 0) return refuse(strFormat("cell %d has the type %d, not 5 to 8", r.number, r.type));
    // Must come before the number is used as an index. Together with the duplicate test it ensures
    // that h.cellCount lines fill every cell slot exactly once.
    if (r.number < 1 || r.number > h.cellCount)
      return refuse(strFormat("the cell number %d lies outside 1 to %d", r.number, h.cellCount));
    if (cellLine[static_cast<size_t>(r.number)] != 0)
      return refuse(strFormat("cell %d was given before on line %d", r.number, cellLine[static_cast<size_t>(r.number)]));
    r.nodes.resize(static_cast<size_t>(n));
    for (int& node : r.nodes) {
      if (!f.bNextInt(node)) return refuse(strFormat("the nodes of cell %d cannot be read", r.number));
      if (node == 0) return refuse(strFormat("cell %d names the node 0", r.number));
      // Node numbers may be negative; the sign is kept in the cell and only the magnitude counts
      // for the range.
      if (std::abs(node) > largest) {
        largest = std::abs(node);
        largestLine = lineNumber;
      }
    }
    if (!f.bNextInt(r.material)) return refuse(strFormat("the material of cell %d cannot be read", r.number));
    cellLine[static_cast<size_t>(r.number)] = lineNumber;
    // Stored by number, not by order of reading: cell 3 goes to index 2 even if its line comes
    // first.
    mesh.cells[static_cast<size_t>(r.number - 1)] = std::move(r);
  }
  // These lines are only stepped over to reach the nodes; their content is not parsed or kept.
  for (long long k = 1; k <= static_cast<long long>(h.block2Count) + h.block3Count; ++k)
    if (!bNextFieldLine(file, line, lineNumber)) return refuse(strFormat("further cell line %lld is missing", k));

  // Node lines for 1..M, stored by the number read. M comes from the cells; a number beyond
  // what the rest of the file can hold is a cell naming a node that has no line, refused
  // before the node list is sized by it.
  mesh.largestNode = largest;
  // With 500 bytes left there is room for at most 50 node lines, so a largest node of 51 is
  // refused.
  if (largest > llBytesToEnd(file) / kNodeLineMinBytes) {
    // Points the message at the cell line that named this node instead of the last line read.
    lineNumber = largestLine;
    return refuse(strFormat("the node %d lies beyond the node lines present", largest));
  }
  mesh.nodes.resize(static_cast<size_t>(largest));
  for (int k = 1; k <= largest; ++k) {
    // Running out of lines is not an error in itself: numbers up to the largest may have gaps, and
    // the check after the loop refuses only those a cell uses.
    if (!bNextFieldLine(file, line, lineNumber)) break;
    TextFields f(line);
    SolidNodeRecord r;
    if (!f.bNextInt(r.number) || !f.bNextReal(r.x) || !f.bNextReal(r.y) || !f.bNextReal(r.z) || !f.bNextInt(r.flag))
      return refuse("the node line cannot be read");
    if (r.number < 1 || r.number > largest)
      return refuse(strFormat("the node number %d lies outside 1 to %d", r.number, largest));
    // A number of 0 marks a slot without a node line, here and in the final check.
    if (mesh.nodes[static_cast<size_t>(r.number - 1)].number != 0)
      return refuse(strFormat("node %d was given before", r.number));
    // Whatever numbers follow the flag are kept in order, up to the first field that is not a
    // number.
    double extra = 0.0;
    while (f.bNextReal(extra)) r.extras.push_back(extra);
    mesh.nodes[static_cast<size_t>(r.number - 1)] = std::move(r);
  }
  for (const SolidCellRecord& c : mesh.cells)
    for (int node : c.nodes)
      if (mesh.nodes[static_cast<size_t>(std::abs(node) - 1)].number == 0) {
        lineNumber = cellLine[static_cast<size_t>(c.number)];
        return refuse(strFormat("cell %d names the node %d beyond the node lines present", c.number, std::abs(node)));
      }
  return SolidMeshRead::Read;
}

namespace {

// The blank before each field keeps numbers apart even when they outgrow their width.
void vAppendCellLine(std::string& text, const SolidCellRecord& c) {
  text += strFormat(" %8d %3d", c.number, c.type);
  for (int n : c.nodes) text += strFormat(" %8d", n);
  text += strFormat(" %4d\n", c.material);
}

}  // namespace

std::string strSolidMeshText(const SolidMesh& mesh) {
  const SolidMeshHeader& h = mesh.header;
  std::string text = mesh.title + "\n";
  // The counts written come from the lists, so they agree with the lines that follow. With
  // block2Count 5, 8 further cells are written as 5 and 3, and 3 further cells as 3 and 0.
  int further2 = h.block2Count;
  if (further2 > static_cast<int>(mesh.furtherCells.size())) further2 = static_cast<int>(mesh.furtherCells.size());
  text += strFormat("%8d %4d %8d %8d %8d  %lf  %lf  %lf  %lf\n", static_cast<int>(mesh.cells.size()), h.unused1,
                    further2, static_cast<int>(mesh.furtherCells.size()) - further2, h.unused2, h.scaleX, h.scaleY,
                    h.scaleZ, h.unusedReal);
  for (const SolidCellRecord& c : mesh.cells) vAppendCellLine(text, c);
  for (const SolidCellRecord& c : mesh.furtherCells) vAppendCellLine(text, c);
  for (const SolidNodeRecord& n : mesh.nodes) {
    // %lf writes six decimals, so finer digits of a coordinate are lost: 0.12345678 becomes
    // 0.123457.
    text += strFormat(" %8d  %lf  %lf  %lf  %3d", n.number, n.x, n.y, n.z, n.flag);
    for (double e : n.extras) text += strFormat("  %lf", e);
    text += "\n";
  }
  return text;
}

// Reader and writer of the part-geometry file.
#include "part_geometry_file.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "file_handle.h"
#include "format.h"
#include "labelled_input.h"
#include "number_parse.h"

namespace {

// An empty string counts as blank. The cast is needed because std::isspace is undefined for a
// negative char, which a byte above 127 becomes where char is signed.
bool bBlank(const char* text) {
  for (; *text; ++text)
    if (!std::isspace(static_cast<unsigned char>(*text))) return false;
  return true;
}

// True when only white space is left before the end of the file; the white space is consumed.
bool bAtEnd(FILE* file) {
  int c;
  while ((c = std::fgetc(file)) != EOF && std::isspace(c)) {
  }
  if (c == EOF) return true;
  // This character belongs to the next number, so it goes back; otherwise a record starting with
  // 12 would be read as 2.
  std::ungetc(c, file);
  return false;
}

PartRecordRead eUnreadable(FILE* file) {
  sRestOfLine(file);
  return PartRecordRead::kUnreadable;
}

// The wall temperature and the further real: the model output writes a 0 as "0".
std::string strStoredValue(double value) { return value == 0.0 ? std::string("   0") : strFormat("   %lf", value); }

}  // namespace

// Stops at the first number that fails, with the earlier fields already set. Only readability is
// tested: bReadPartGeometry checks the counts afterwards, and a factor of zero or below passes
// both.
bool bReadPartGeometryHeader(FILE* file, PartGeometryHeader& header) {
  return bScanInt(file, header.elementCount) && bScanInt(file, header.nodeCount) &&
         bScanFiniteDouble(file, header.thicknessFactor) && bScanFiniteDouble(file, header.coordinateFactor);
}

// With 100 bytes left and 5 elements announced, elements is 100 / 16 = 6 and nodes is (100 - 5 *
// 16) / 10 = 2. With 10 announced, only the 6 that fit are charged, so nodes is 4 / 10 = 0 and
// cannot go negative.
PartRecordLimits partRecordLimits(long long bytesLeft, int elementCount) {
  PartRecordLimits limits;
  if (bytesLeft <= 0) return limits;
  limits.elements = bytesLeft / kElementRecordMinBytes;
  const long long used = std::min<long long>(elementCount > 0 ? elementCount : 0, limits.elements);
  limits.nodes = (bytesLeft - used * kElementRecordMinBytes) / kNodeRecordMinBytes;
  return limits;
}

// For a result of 0 partRecordLimits allows no records, so bReadPartGeometry rejects a stream
// whose length it cannot measure.
long long llBytesToEnd(FILE* file) {
  const long at = std::ftell(file);
  if (at < 0 || std::fseek(file, 0, SEEK_END) != 0) return 0;
  const long end = std::ftell(file);
  std::fseek(file, at, SEEK_SET);
  return end > at ? end - at : 0;
}

PartRecordRead eReadPartElementRecord(FILE* file, PartElementRecord& r) {
  // Tested before the record is reset, so kMissing leaves r as it was and stays distinct from a
  // record cut off midway, which is unreadable.
  if (bAtEnd(file)) return PartRecordRead::kMissing;
  // A reused record would otherwise keep the correction of the element read before it.
  r = PartElementRecord{};
  if (!bScanInt(file, r.number) || !bScanInt(file, r.node1) || !bScanInt(file, r.node2) ||
      !bScanInt(file, r.node3) || !bScanFiniteDouble(file, r.thickness) || !bScanInt(file, r.type) ||
      !bScanFiniteDouble(file, r.wallTemperature) || !bScanFiniteDouble(file, r.extraValue))
    return eUnreadable(file);
  // The correction value is whatever follows the eighth number on its line; a line that ends
  // there (blanks and a carriage return allowed) has none.
  const std::string rest = sRestOfLine(file);
  if (bBlank(rest.c_str())) return PartRecordRead::kRead;
  const char* end = nullptr;
  // A rest of 0.5 and a carriage return is accepted, since end then points at white space only;
  // 0.5 abc is refused. hasCorrection is set only after both tests pass.
  if (!bParseFiniteDouble(rest.c_str(), r.correction, &end) || !bBlank(end)) return PartRecordRead::kUnreadable;
  r.hasCorrection = true;
  return PartRecordRead::kRead;
}

PartRecordRead eReadPartNodeRecord(FILE* file, PartNodeRecord& r) {
  if (bAtEnd(file)) return PartRecordRead::kMissing;
  r = PartNodeRecord{};
  if (!bScanInt(file, r.number) || !bScanFiniteDouble(file, r.x) || !bScanFiniteDouble(file, r.y) ||
      !bScanFiniteDouble(file, r.z) || !bScanInt(file, r.code))
    return eUnreadable(file);
  sRestOfLine(file);
  return PartRecordRead::kRead;
}

bool bReadPartGeometry(const std::string& path, PartGeometry& g, std::string& reason) {
  // The title block is only skipped below, so g.title keeps its default text. After a later
  // failure g holds whatever was read until then.
  g = PartGeometry{};
  FileHandle file(std::fopen(path.c_str(), "r"));
  if (!file) {
    reason = "cannot open " + path;
    return false;
  }
  if (!bSkipTitleBlock(file.get())) {
    reason = "no title block in " + path;
    return false;
  }
  PartGeometryHeader& h = g.header;
  if (!bReadPartGeometryHeader(file.get(), h) || h.elementCount <= 0 || h.nodeCount <= 0) {
    reason = "unusable header in " + path;
    return false;
  }
  // Needs the file position right after the header. The comparison must come before the resize
  // calls below, or a damaged count could ask for a huge allocation.
  const PartRecordLimits limits = partRecordLimits(llBytesToEnd(file.get()), h.elementCount);
  if (h.elementCount > limits.elements || h.nodeCount > limits.nodes) {
    reason = "the header of " + path + " counts more records than the file holds";
    return false;
  }
  auto failed = [&](const char* what, int k, PartRecordRead read) {
    reason = strFormat("%s record %d of %s %s", what, k, path.c_str(),
                       read == PartRecordRead::kMissing ? "is missing" : "cannot be read");
    return false;
  };
  g.elements.resize(static_cast<size_t>(h.elementCount));
  for (int k = 1; k <= h.elementCount; ++k) {
    const PartRecordRead read = eReadPartElementRecord(file.get(), g.elements[static_cast<size_t>(k - 1)]);
    if (read != PartRecordRead::kRead) return failed("element", k, read);
  }
  g.nodes.resize(static_cast<size_t>(h.nodeCount));
  for (int i = 1; i <= h.nodeCount; ++i) {
    const PartRecordRead read = eReadPartNodeRecord(file.get(), g.nodes[static_cast<size_t>(i - 1)]);
    if (read != PartRecordRead::kRead) return failed("node", i, read);
  }
  return true;
}

std::string strPartGeometryHeaderLine(const PartGeometryHeader& h) {
  return strFormat("%6d %6d  %lf  %lf\n", h.elementCount, h.nodeCount, h.thicknessFactor, h.coordinateFactor);
}

std::string strPartElementLine(const PartElementRecord& r) {
  std::string line = strFormat(" %6d %6d %6d %6d  %lf  %3d", r.number, r.node1, r.node2, r.node3, r.thickness, r.type);
  line += strStoredValue(r.wallTemperature);
  line += strStoredValue(r.extraValue);
  // Left out altogether when absent, because the reader takes any number here, even 0, as a
  // correction.
  if (r.hasCorrection) line += strFormat("  %lf", r.correction);
  line += "\n";
  return line;
}

std::string strPartNodeLine(const PartNodeRecord& r) {
  return strFormat(" %6d    %lf    %lf    %lf    %3d\n", r.number, r.x, r.y, r.z, r.code);
}

std::string strPartGeometryText(const PartGeometry& g) {
  // A copy, so the counts can follow the lists without changing the caller's geometry; the reader
  // needs them to tell where the nodes begin.
  PartGeometryHeader header = g.header;
  header.elementCount = static_cast<int>(g.elements.size());
  header.nodeCount = static_cast<int>(g.nodes.size());
  std::string text = g.title + "\n" + strPartGeometryHeaderLine(header);
  text.reserve(text.size() + 64 * (g.elements.size() + g.nodes.size()));
  for (const PartElementRecord& r : g.elements) text += strPartElementLine(r);
  for (const PartNodeRecord& r : g.nodes) text += strPartNodeLine(r);
  return text;
}

/*
 * Converts a shell model to and from a fixed-layout byte image and keeps that image in a file.
 * Writing builds the whole image in memory and stores it in one go; reading loads the whole file,
 * checks the header and exact size, decodes nodes and elements, then tests the values. The byte
 * writer and byte reader must step through the same fields in the same order, since offsets follow
 * from that order alone. The result reaches the caller only after every check has passed.
 */
#include "shell_model_cache.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform.h"

namespace {

constexpr double kCacheVersion = 2000.2;

// Little-endian byte writer of the cache image.
struct ByteWriter {
  std::vector<std::uint8_t>& out;
  void marker(char c) { out.push_back(static_cast<std::uint8_t>(c)); }
  // The unsigned copy makes the shifts well defined for negative values; -2 is written as the
  // bytes FE FF FF FF.
  void int32(int value) {
    auto u = static_cast<std::uint32_t>(value);
    for (int k = 0; k < 4; ++k) out.push_back(static_cast<std::uint8_t>(u >> (8 * k)));
  }
  void float64(double value) {
    std::uint64_t u;
    std::memcpy(&u, &value, sizeof u);
    for (int k = 0; k < 8; ++k) out.push_back(static_cast<std::uint8_t>(u >> (8 * k)));
  }
};

// Little-endian reader over a whole file image; `ok` turns false at the first marker out of
// place, and stays false.
struct ByteReader {
  const std::vector<std::uint8_t>& in;
  std::size_t at = 0;
  bool ok = true;
  void marker(char c) {
    // The position moves on even after a mismatch, so the following fields stay aligned. There is
    // no bounds test here: the caller must have compared the file size with the layout first.
    if (in[at++] != static_cast<std::uint8_t>(c)) ok = false;
  }
  int int32() {
    std::uint32_t u = 0;
    for (int k = 0; k < 4; ++k) u |= static_cast<std::uint32_t>(in[at++]) << (8 * k);
    return static_cast<int>(u);
  }
  double float64() {
    std::uint64_t u = 0;
    for (int k = 0; k < 8; ++k) u |= static_cast<std::uint64_t>(in[at++]) << (8 * k);
    double value;
    std::memcpy(&value, &u, sizeof value);
    return value;
  }
  void skip(std::size_t bytes) { at += bytes; }
};

// Three nodes and one element give 46 + 3 x 34 + 76 = 224 bytes.
std::size_t cacheSize(std::size_t nodes, std::size_t elements) {
  return kShellCacheHeaderBytes + kShellCacheNodeBytes * nodes + kShellCacheElementBytes * elements;
}

// The value ranges of a cache read in full (see eReadShellCache).
bool bValuesInRange(const ShellModelCache& c) {
  auto positive = [](double v) { return std::isfinite(v) && v > 0.0; };
  if (!positive(c.thicknessFactor) || !positive(c.coordinateFactor)) return false;
  for (const ShellCacheNode& n : c.nodes) {
    if (!std::isfinite(n.x) || !std::isfinite(n.y) || !std::isfinite(n.z)) return false;
  }
  // No wall or connector is thicker than the model is large: the largest side of the box
  // around its nodes.
  double extent = 0.0;
  if (!c.nodes.empty()) {
    // Starting from the first node rather than zero keeps the box right for a model that lies away
    // from the origin.
    double low[3] = {c.nodes[0].x, c.nodes[0].y, c.nodes[0].z}, high[3] = {low[0], low[1], low[2]};
    for (const ShellCacheNode& n : c.nodes) {
      const double xyz[3] = {n.x, n.y, n.z};
      for (int k = 0; k < 3; ++k) {
        low[k] = std::min(low[k], xyz[k]);
        high[k] = std::max(high[k], xyz[k]);
      }
    }
    for (int k = 0; k < 3; ++k) extent = std::max(extent, high[k] - low[k]);
  }
  for (std::size_t k = 0; k < c.elements.size(); ++k) {
    const ShellCacheElement& el = c.elements[k];
    const bool connector = el.pairClass == -1 || el.pairClass == -2;
    if (!connector && el.pairClass != 1) return false;
    // A zero thickness passes this test; only part triangles must be positive, which is tested
    // below.
    if (!std::isfinite(el.thickness) || el.thickness > extent) return false;
    // k is 0-based, so with 10 part elements the index 10, element 11, is the first one behind
    // them.
    if (k >= static_cast<std::size_t>(c.partElementCount)) {
      // Behind the part elements the processing stores only its two-node connectors.
      if (!connector || el.node3 != 0) return false;
    } else if (el.node3 != 0 && !(el.thickness > 0.0)) {
      return false;
    }
  }
  return true;
}

}  // namespace

int iShellCachePairClass(int elementType) {
  return (elementType == -1 || elementType == -2) ? elementType : 1;
}

std::vector<std::uint8_t> shellCacheBytes(const ShellModelCache& cache) {
  const int nodeCount = static_cast<int>(cache.nodes.size());
  const int elementCount = static_cast<int>(cache.elements.size());
  const double tf = cache.thicknessFactor;
  const double cf = cache.coordinateFactor;
  std::vector<std::uint8_t> bytes;
  bytes.reserve(cacheSize(cache.nodes.size(), cache.elements.size()));
  ByteWriter w{bytes};
  w.marker('Q');
  w.int32(cache.partElementCount);
  w.marker('U');
  w.int32(elementCount);
  w.marker('O');
  w.int32(nodeCount);
  // Integer division: 7 nodes and 4 part elements store 5.
  w.int32((nodeCount + cache.partElementCount) / 2);
  w.float64(kCacheVersion);
  w.marker('R');
  w.float64(tf);
  w.marker('I');
  w.float64(cf);
  w.marker('N');
  for (int i = 1; i <= nodeCount; ++i) {
    const ShellCacheNode& n = cache.nodes[i - 1];
    w.int32(i);
    w.float64(n.x / cf);
    w.marker('I');
    w.float64(n.y / cf);
    w.float64(n.z / cf);
    w.marker('N');
    w.int32(n.flag >= 1 ? n.flag : -1);
  }
  for (int e = 1; e <= elementCount; ++e) {
    const ShellCacheElement& el = cache.elements[e - 1];
    const double t = el.thickness;
    // With tf = 0.1 and t = 0.2: a = 2, b = 0.046, c = 0.8276 and d = 0.9579. Only a is used on
    // reading; b, c and d are skipped there but still count towards the element's fixed size.
    const double a = t / tf;
    const double b = (tf + 0.13) * t;
    const double c = (3.0 * b + 2.0 * a) / 5.0;
    const double d = (a + b + c) / 3.0;
    w.int32(e);
    w.marker('Q');
    w.int32(el.node1);
    w.int32(el.node2);
    w.int32(el.node3);
    // Nodes 5, 9 and 7 store |9 - 7 + 5| + 1 = 8.
    w.int32(std::abs(el.node2 - el.node3 + el.node1) + 1);
    w.int32(100);
    w.marker('U');
    w.float64(a);
    w.float64(b);
    w.float64(c);
    w.float64(d);
    w.marker('O');
    w.int32(el.pairClass);
    w.int32(-2);
    w.float64((a + b + c + d) * 0.25);
    w.marker('R');
  }
  return bytes;
}

bool bWriteShellCache(const std::string& path, const ShellModelCache& cache) {
  const std::vector<std::uint8_t> bytes = shellCacheBytes(cache);
  return bWriteWholeFile(path, bytes.data(), bytes.size());
}

ShellCacheRead eReadShellCache(const std::string& path, ShellModelCache& cache) {
  // Cleared first, so every early return leaves the caller with an empty cache.
  cache = ShellModelCache{};
  std::string raw;
  if (!bReadWholeFile(path, raw)) return ShellCacheRead::Missing;
  const std::vector<std::uint8_t> bytes(raw.begin(), raw.end());
  // Guarantees that the header fields below can be read without running past the end.
  if (bytes.size() < kShellCacheHeaderBytes) return ShellCacheRead::Foreign;

  ByteReader r{bytes};
  r.marker('Q');
  const int partElementCount = r.int32();
  r.marker('U');
  const int elementCount = r.int32();
  r.marker('O');
  const int nodeCount = r.int32();
  r.skip(4 + 8);  // (N + Ep) / 2 and the version value: written, never compared
  r.marker('R');
  const double tf = r.float64();
  r.marker('I');
  const double cf = r.float64();
  r.marker('N');
  // Negative counts must be refused before the casts below, where they would turn into huge sizes.
  // A cache without elements is accepted, one without nodes is not.
  if (!r.ok || partElementCount < 0 || elementCount < 0 || nodeCount <= 0) return ShellCacheRead::Foreign;
  // This exact match keeps all later reads inside the buffer and bounds the two resizes by the
  // real file size.
  if (bytes.size() != cacheSize(static_cast<std::size_t>(nodeCount), static_cast<std::size_t>(elementCount)))
    return ShellCacheRead::Foreign;

  ShellModelCache read;
  read.partElementCount = partElementCount;
  read.thicknessFactor = tf;
  read.coordinateFactor = cf;
  read.nodes.resize(static_cast<std::size_t>(nodeCount));
  for (ShellCacheNode& n : read.nodes) {
    // The stored node number is skipped: a node's place in the file decides its number.
    r.skip(4);
    n.x = r.float64() * cf;
    r.marker('I');
    n.y = r.float64() * cf;
    n.z = r.float64() * cf;
    r.marker('N');
    n.flag = r.int32();
  }
  read.elements.resize(static_cast<std::size_t>(elementCount));
  auto nodeInRange = [nodeCount](int node, bool zeroAllowed) {
    // The range test uses the magnitude, so in a model of 10 nodes -5 passes and -11 fails. The
    // sign stays in the element.
    const long magnitude = std::labs(static_cast<long>(node));
    return magnitude <= nodeCount && (zeroAllowed || magnitude >= 1);
  };
  for (ShellCacheElement& el : read.elements) {
    r.skip(4);
    r.marker('Q');
    el.node1 = r.int32();
    el.node2 = r.int32();
    el.node3 = r.int32();
    r.skip(4 + 4);
    r.marker('U');
    // Undoes the division of the writer: 0.1 x 2 gives back 0.2.
    el.thickness = tf * r.float64();
    r.skip(3 * 8);
    r.marker('O');
    el.pairClass = r.int32();
    r.skip(4 + 8);
    r.marker('R');
    if (!nodeInRange(el.node1, false) || !nodeInRange(el.node2, false) || !nodeInRange(el.node3, true))
      return ShellCacheRead::Foreign;
  }
  // Markers that failed inside the two loops are only acted on here; decoding past them is
  // harmless because the size is already known to fit.
  if (!r.ok) return ShellCacheRead::Foreign;
  if (!bValuesInRange(read)) return ShellCacheRead::OutOfRange;
  cache = std::move(read);
  return ShellCacheRead::Read;
}

bool bShellCacheCoordinateMatches(double model, double cached) {
  // At 10 cm the fixed 1e-5 applies; at 200 cm the relative part gives about 2.4e-5 and takes
  // over.
  const double tolerance = std::max(1e-5, static_cast<double>(FLT_EPSILON) * std::fabs(model));
  return std::fabs(model - cached) <= tolerance;
}

#pragma once
// The shell-model cache (base path + ".3DS"): the processed shell model (skin triangles, line
// elements and the connectors that join the two skins) kept between runs, so that a later run
// of any shell program on the same mesh skips the model processing. One byte layout serves
// the filling, warpage and cooling programs of shell models:
//
//   header   46 bytes  'Q' int Ep  'U' int E  'O' int N  int (N + Ep) / 2  double 2000.2
//                      'R' double thickness factor  'I' double coordinate factor  'N'
//   node     34 bytes  int i  double x/cf  'I'  double y/cf  double z/cf  'N'  int flag
//   element  76 bytes  int e  'Q'  int n1 n2 n3  int |n2 - n3 + n1| + 1  int 100  'U'
//                      double a b c d  'O'  int pair class  int -2  double (a+b+c+d)/4  'R'
//
// little-endian, no padding; a = t / tf, b = (tf + 0.13) t, c = (3b + 2a) / 5,
// d = (a + b + c) / 3. Coordinates and thicknesses are stored in the units of the geometry
// file (divided by the factors); this codec takes and returns them in model units (cm).
#include <cstdint>
#include <string>
#include <vector>

struct ShellCacheNode {
  double x = 0, y = 0, z = 0;  // cm (model units)
  int flag = -1;               // boundary code when it is 1 or more, else -1 (not read back)
};

struct ShellCacheElement {
  int node1 = 0, node2 = 0, node3 = 0;  // node3 = 0 for line elements and connectors
  double thickness = 0;                 // cm; restored as thickness factor x stored value
  int pairClass = 1;                    // -1 or -2 for the two connector kinds, 1 otherwise
};

struct ShellModelCache {
  int partElementCount = 0;  // elements of the part-geometry file
  double thicknessFactor = 1;
  double coordinateFactor = 1;
  std::vector<ShellCacheNode> nodes;        // 0-based: nodes[i - 1] is node i
  std::vector<ShellCacheElement> elements;  // 0-based: elements[e - 1] is element e
};

inline constexpr std::size_t kShellCacheHeaderBytes = 46;
inline constexpr std::size_t kShellCacheNodeBytes = 34;
inline constexpr std::size_t kShellCacheElementBytes = 76;

// The pair class stored for an element type: the connector kinds keep their code.
int iShellCachePairClass(int elementType);

// The file image of a cache.
std::vector<std::uint8_t> shellCacheBytes(const ShellModelCache& cache);

// Writes the cache (created or truncated). Returns false when the file cannot be written in
// full; a partly written file is removed, so no later run meets a torn cache.
bool bWriteShellCache(const std::string& path, const ShellModelCache& cache);

enum class ShellCacheRead {
  Read,     // the whole file was read and is consistent
  Missing,  // no such file (or not readable)
  Foreign,  // not a cache of this layout: wrong size, a marker out of place, counts or node
            // numbers that do not fit together
};

// Reads a whole cache. A file is taken only when its size is exactly that of its header's
// counts, every marker sits in its place and every element's nodes lie in 1..N (node 3 may
// be 0); otherwise the result is Foreign and `cache` is left empty.
ShellCacheRead eReadShellCache(const std::string& path, ShellModelCache& cache);

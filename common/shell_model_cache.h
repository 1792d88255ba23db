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
//
// Rules every program that writes or reads the cache keeps, so that a run reading it builds
// the model a fresh processing builds, whichever shell program wrote it:
//
// - Thickness correction. An element line of the part-geometry file may close with a
//   correction value; the program's correction of the skin triangles (a ratio 1/c, or the
//   file thickness in place of the measured wall when every line carries a value) is never
//   part of the stored thickness. A part triangle is stored with its wall before that
//   correction: the file thickness (thickness factor x value read) when every element line
//   carries a correction value, else the wall the model processing left. The writer stores
//   that value; every reader applies its own program's correction after reading, just as its
//   fresh processing applies it after the passes. (Storing the corrected wall and correcting
//   it again after reading would compound the ratio with every cached run.)
// - Node match. A node of the cache matches the model's when each coordinate agrees within
//   bShellCacheCoordinateMatches: 1e-5 cm, widened only by what single precision loses at
//   that coordinate (a program that keeps coordinates as floats writes them rounded).
// - Value ranges. A cache is taken only when its values are in range (eReadShellCache
//   checks them); one that is not counts as not matching, and the model is processed afresh.
#include <cstdint>
#include <string>
#include <vector>

struct ShellCacheNode {
  double x = 0, y = 0, z = 0;  // cm (model units)
  int flag = -1;               // boundary code when it is 1 or more, else -1 (not read back)
};

struct ShellCacheElement {
  int node1 = 0, node2 = 0, node3 = 0;  // node3 = 0 for line elements and connectors
  double thickness = 0;                 // cm, before the thickness correction (rules above);
                                        // restored as thickness factor x stored value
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
  Read,        // the whole file was read and is consistent
  Missing,     // no such file (or not readable)
  Foreign,     // not a cache of this layout: wrong size, a marker out of place, counts or node
               // numbers that do not fit together
  OutOfRange,  // the layout holds, but a value lies outside its range
};

// Reads a whole cache. A file is taken only when its size is exactly that of its header's
// counts, every marker sits in its place and every element's nodes lie in 1..N (node 3 may
// be 0), else the result is Foreign; and only when its values are in range, else the result
// is OutOfRange: both factors finite and positive, every coordinate and thickness finite,
// every pair class 1, -1 or -2, every element behind the part elements a connector (node 3
// 0, pair class -1 or -2), and every part triangle (node 3 not 0) of positive thickness.
// Unless the result is Read, `cache` is left empty.
ShellCacheRead eReadShellCache(const std::string& path, ShellModelCache& cache);

// Whether a coordinate of the cache (cm) matches the model's: |model - cached| within 1e-5,
// or within what single precision loses at that coordinate (FLT_EPSILON x |model|, about
// 1.2e-7 x |model|) where that is more, which is for coordinates beyond about 84 cm. A
// coordinate that is not a number matches nothing.
bool bShellCacheCoordinateMatches(double model, double cached);

#include "results/warp_results_file.h"

#include <algorithm>
#include <array>
#include <vector>

#include "format.h"
#include "results_grammar.h"

namespace {

// Results are written in mm; the model works in cm.
constexpr double kMillimetresPerCentimetre = 10.0;
constexpr double kInchesPerMillimetre = 0.03937;
// Every item of the file: a nodal displacement value, one per row, drawn as a contour.
constexpr const char* kDisplacementLocation = "1108";

// The mid-surface values of one part node: the last pass D, the in-mould pass I, D + I, D - I.
struct NodeMids {
  Vec3 last, inMould, sum, difference;
};

class MidSurface {
 public:
  explicit MidSurface(const WarpResultsInput& in) : in_(in) {}

  // Zero vectors for a node that no triangle uses. Sums and differences are taken degree of
  // freedom by degree of freedom before the mean.
  NodeMids at(int k) const {
    NodeMids m{};
    const int n = in_.wedgeNodeOfNode[k];
    if (n <= 0 || in_.nodeFirstDof[n] <= 0) return m;
    // A node without a partner with equations is its own mid-surface.
    const int p = in_.partnerNode[n];
    const int partner = p > 0 && in_.nodeFirstDof[p] > 0 ? p : n;
    const int count = in_.nodeDofCount.empty() ? 3 : std::min(in_.nodeDofCount[n], 3);
    const size_t first = static_cast<size_t>(in_.nodeFirstDof[n]);
    const size_t second = static_cast<size_t>(in_.nodeFirstDof[partner]);
    double last[3] = {0, 0, 0}, inMould[3] = {0, 0, 0}, sum[3] = {0, 0, 0}, difference[3] = {0, 0, 0};
    const bool inMouldField = !in_.inMoldDisplacement.empty();  // empty in a one-pass run
    for (int j = 0; j < count; ++j) {
      const double d1 = in_.displacement[first + j], d2 = in_.displacement[second + j];
      const double i1 = inMouldField ? in_.inMoldDisplacement[first + j] : 0.0;
      const double i2 = inMouldField ? in_.inMoldDisplacement[second + j] : 0.0;
      last[j] = 0.5 * (d1 + d2);
      inMould[j] = 0.5 * (i1 + i2);
      sum[j] = 0.5 * ((d1 + i1) + (d2 + i2));
      difference[j] = 0.5 * ((d1 - i1) + (d2 - i2));
    }
    m.last = {last[0], last[1], last[2]};
    m.inMould = {inMould[0], inMould[1], inMould[2]};
    m.sum = {sum[0], sum[1], sum[2]};
    m.difference = {difference[0], difference[1], difference[2]};
    return m;
  }

 private:
  const WarpResultsInput& in_;
};

// A section after the first: its block name, its four codes (x, y, z, length) and the vector
// of its rows.
enum class SectionVector { Last, AmplifiedSum, ResidualByLength, InMould, AmplifiedInMould, Thermal, AmplifiedLast, Difference };

struct Section {
  const char* name;
  int code;  // the x code; y, z and length are code + 1, + 2, + 4
  SectionVector vector;
  bool inMouldPassOnly;
};

constexpr Section kSections[] = {
    {"Warp_ResultsStr_Shrinkage", 24101, SectionVector::Last, false},
    {"Warp_ResultsStr_Warpage", 24201, SectionVector::AmplifiedSum, false},
    {"Warp_Residual_ResultsStr", 24301, SectionVector::ResidualByLength, true},
    {"Warp_Residual_ResultsStr_Shrinkage", 24401, SectionVector::InMould, true},
    {"Warp_Residual_ResultsStr_Warpage", 24501, SectionVector::AmplifiedInMould, true},
    {"Warp_Thermal_ResultsStr", 24601, SectionVector::Thermal, false},
    {"Warp_Thermal_ResultsStr_Shrinkage", 24701, SectionVector::Last, false},
    {"Warp_Thermal_ResultsStr_Warpage", 24801, SectionVector::AmplifiedLast, false},
};
// A surface model writes the in-mould pass and the thermal difference after the first section,
// both as solved.
constexpr Section kSurfaceSections[] = {
    {"Warp_Residual_ResultsStr", 24301, SectionVector::InMould, true},
    {"Warp_Thermal_ResultsStr", 24601, SectionVector::Difference, false},
};

Vec3 sectionVector(SectionVector kind, const NodeMids& m, const WarpWeights& w) {
  switch (kind) {
    case SectionVector::Last: return m.last;
    case SectionVector::AmplifiedSum: return amplified(w, m.sum);
    case SectionVector::ResidualByLength: return m.inMould + amplifiedByLength(w, m.inMould);
    case SectionVector::InMould: return m.inMould;
    case SectionVector::AmplifiedInMould: return amplified(w, m.inMould);
    case SectionVector::Thermal: return m.difference + amplified(w, m.difference);
    case SectionVector::AmplifiedLast: return amplified(w, m.last);
    case SectionVector::Difference: return m.difference;
  }
  return {};
}

GrammarBlock blockOf(const char* name, CountLineForm form, long rows, std::initializer_list<int> codes) {
  GrammarBlock block{name, form, ItemLineForm::Results, rows, 1, {}};
  for (int code : codes) block.items.push_back(GrammarItem{code, 1, kDisplacementLocation, 0, -1});
  return block;
}

// The rows are written without parsing a format for every one (a file holds nine rows per
// part node); the texts are those of the formats below.
// First section: "%8d  " "  %-6.3le     %-6.3le     %-6.3le    %-6.3le    %-6.3le\n".
void vAppendFirstSectionRow(std::string& t, int k, const std::array<double, 5>& v) {
  static constexpr const char* kLeads[] = {"  ", "     ", "     ", "    ", "    "};
  vAppendWarpRow(t, k, 8, v, kLeads, true);
}

// Every other section: "%8d  " "  %6.3le   %6.3le   %6.3le  %6.3le\n".
void vAppendSectionRow(std::string& t, int k, const std::array<double, 4>& v) {
  vAppendWarpRow(t, k, 8, v, kWarpVectorRowLeads);
}

void vTrack(WarpSummaryTrackers& t, Vec3 d, double length, double sink) {
  vTrackWarpDisplacement(t, d, length);
  if (sink > t.largestSink) t.largestSink = sink;
  if (sink < t.smallestSink) t.smallestSink = sink;
}

}  // namespace

std::string sWarpResultsText(const WarpResultsInput& in, std::span<const double> sinkValue, const WarpWeights& w,
                             const std::string& dateTime, WarpSummaryTrackers& trackers) {
  const int N = in.resultNodeCount;
  const MidSurface mids(in);
  std::vector<NodeMids> mid(static_cast<size_t>(N) + 1);
  for (int k = 1; k <= N; ++k) mid[k] = mids.at(k);
  const double s = kMillimetresPerCentimetre;

  std::string t;
  t.reserve(static_cast<size_t>(N) * 560 + 8192);
  t += sGrammarHead({HeadForm::Results, std::string("WARP/") + sModelWord(in.modelStyle) + " Warpage Results File",
                     dateTime, in.basePath});
  t += sStyleBlock(in.modelStyle, in.residualStressPass == 1 ? "1" : "0");

  // Section 1: the length column (24005) stands before the sink column (24004); the values
  // are left-aligned.
  t += sBlockHead(blockOf("Warp_ResultsStr", CountLineForm::Results, N, {24001, 24002, 24003, 24005, 24004}));
  trackers = WarpSummaryTrackers{};
  for (int k = 1; k <= N; ++k) {
    const int n = in.wedgeNodeOfNode[k];
    const double sink = n > 0 ? sinkValue[n] : 0.0;
    const Vec3 d = mid[k].last + amplified(w, mid[k].last);
    const double length = norm(d);
    vTrack(trackers, d, length, sink);
    vAppendFirstSectionRow(t, k, {d.x * s, d.y * s, d.z * s, length * s, sink * s});
  }
  t += kBlockEnd;

  const std::span<const Section> sections = in.modelStyle == 1 ? std::span<const Section>(kSections)
                                                                 : std::span<const Section>(kSurfaceSections);
  for (const Section& section : sections) {
    if (section.inMouldPassOnly && in.residualStressPass != 1) continue;
    const int c = section.code;
    t += sBlockHead(blockOf(section.name, CountLineForm::WarpageSection, N, {c, c + 1, c + 2, c + 4}));
    for (int k = 1; k <= N; ++k) {
      const Vec3 d = sectionVector(section.vector, mid[k], w);
      vAppendSectionRow(t, k, {d.x * s, d.y * s, d.z * s, norm(d) * s});
    }
    t += kBlockEnd;
  }
  return t;
}

void vWriteWarpSummary(MessageFiles& files, const WarpSummaryTrackers& t) {
  const double s = kMillimetresPerCentimetre, inch = kInchesPerMillimetre;
  const double sinkLow = t.smallestSink * s, sinkHigh = t.largestSink * s;
  vWriteWarpSummaryBlock(files, t,
                         {"   25201 : X direction displacement= ", "   25202 : Y direction displacement= ",
                          "   25203 : Z direction displacement= ", "   25204 : Max. total  displacement= "},
                         strFormat("   25205 : Sink mark range         = %6.4lf ~ %6.4lf mm (%6.4lf ~ %6.4lf in)\n",
                                 sinkLow, sinkHigh, sinkLow * inch, sinkHigh * inch));
}

// The walker over a polymer kind block of the material file and the tables of the programs
// that read it.
#include "material_kind_walker.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <string>

#include "labelled_input.h"
#include "number_parse.h"

namespace {

// One kind block being read: where the numbers come from and where the echo goes.
struct SectionReader {
  MessageFiles& s;
  FILE* file;
  const char* section;
  int line = 0;  // line of the section being read, 1..24

  [[noreturn]] void vUnreadable() {
    vLogMessage(s, 1, "\n !! Error !!  Line %d of %s in the material file cannot be read\n", line, section);
    vStopRun();
  }
  // Starts line `n`: "<br>", its label and the "=" go to the report.
  void vLabel(int n) {
    line = n;
    vEchoInputText(s, file, 1);
  }
  // The values are read; the rest of the line is not, and the echo line ends.
  void vEndLine() {
    int c;
    while ((c = std::fgetc(file)) != EOF && c != '\n') {
    }
    vLogMessage(s, -2, "\n");
  }
  // A count beyond the int range and a nan or infinity make the line unreadable. A narrow
  // count is read from at most four characters ("%4d"), which no int overflows.
  int iInteger(bool narrow = false) {
    int value = 0;
    const bool read = narrow ? std::fscanf(file, "%4d", &value) == 1 : bScanInt(file, value);
    if (!read) vUnreadable();
    return value;
  }
  // The integer in front of a number ("0" of "0.95", as "%ld" reads it): sign and digits, in
  // the int range; what follows it on the line is passed over with the rest of the line.
  int iLeadingInteger() {
    int c;
    while ((c = std::fgetc(file)) != EOF && std::isspace(c)) {
    }
    long long value = 0;
    bool negative = false, digits = false;
    if (c == '+' || c == '-') {
      negative = c == '-';
      c = std::fgetc(file);
    }
    for (; c != EOF && std::isdigit(c); c = std::fgetc(file)) {
      digits = true;
      value = value * 10 + (c - '0');
      if (value > static_cast<long long>(INT_MAX) + 1) vUnreadable();
    }
    if (c != EOF) std::ungetc(c, file);
    if (negative) value = -value;
    if (!digits || value < INT_MIN || value > INT_MAX) vUnreadable();
    return static_cast<int>(value);
  }
  double dReal() {
    double value = 0.0;
    if (!bScanFiniteDouble(file, value)) vUnreadable();
    return value;
  }
  // Count n and n reals into values[1..n]; a count above the line's capacity is refused.
  int iCoefficients(KindLineValues& v, int capacity, bool narrowCount = false) {
    const int count = iInteger(narrowCount);
    if (count > capacity) {
      vLogMessage(s, 1, "\n !! Error !!  Line %d of %s in the material file holds %d values, more than %d\n", line,
                  section, count, capacity);
      vStopRun();
    }
    v.count = count;
    for (int i = 1; i <= count; ++i) v.values[static_cast<size_t>(i)] = dReal();
    return count;
  }
  void vEchoCoefficients(const KindLineValues& v) {
    vLogMessage(s, -2, "  %d", v.count);
    for (int i = 1; i <= v.count; ++i) vLogMessage(s, -2, "  %5.2le", v.values[static_cast<size_t>(i)]);
  }
};

void vNormalisePair(KindLineValues& v, PairOrder order) {
  if (order == PairOrder::None) return;
  if (v.count == 1) {
    v.count = 2;
    v.values[2] = v.values[1];
  } else if (v.count == 2 && (order == PairOrder::Ascending ? v.values[1] > v.values[2] : v.values[1] < v.values[2])) {
    std::swap(v.values[1], v.values[2]);
  }
}

// Reads line n by its rule into `v` and echoes it.
void vReadLine(SectionReader& r, const KindTable& table, int n, KindLineValues& v) {
  const KindLineRule& rule = table.lines[static_cast<size_t>(n)];
  MessageFiles& s = r.s;
  switch (rule.read) {
    case KindLineRead::Skipped:
      r.line = n;
      sRestOfLine(r.file);
      return;
    case KindLineRead::Integer:
    case KindLineRead::LeadingInteger:
      r.vLabel(n);
      v.count = rule.read == KindLineRead::Integer ? r.iInteger() : r.iLeadingInteger();
      vLogMessage(s, -2, "  %d", v.count);
      r.vEndLine();
      return;
    case KindLineRead::Real:
      r.vLabel(n);
      v.values[1] = r.dReal();
      vLogMessage(s, -2, "  %lf", v.values[1]);
      r.vEndLine();
      return;
    case KindLineRead::Text:
      if (table.textFraming == TextFraming::EachLine) {
        vLogMessage(s, -2, "<b>");
        r.vLabel(n);
        std::string text = sRestOfLine(r.file);
        if (!text.empty() && text.back() == '\r') text.pop_back();
        vLogMessage(s, -2, "%s</b>\n", text.c_str());
      } else {
        if (n == 3) vLogMessage(s, -2, "<b>\n");
        r.vLabel(n);
        vEchoInputText(s, r.file, -1);
        if (n == 4) vLogMessage(s, -2, "</b>\n");
      }
      return;
    case KindLineRead::Group:
    case KindLineRead::NarrowGroup:
    case KindLineRead::UnlabelledGroup: {
      if (rule.read == KindLineRead::UnlabelledGroup) r.line = n;
      else r.vLabel(n);
      r.iCoefficients(v, rule.capacity, rule.read == KindLineRead::NarrowGroup);
      vNormalisePair(v, rule.pair);
      if (rule.upperLimit > 0.0) {
        for (int i = 1; i <= v.count; ++i) {
          double& value = v.values[static_cast<size_t>(i)];
          value = std::min(value, rule.upperLimit);
        }
      }
      if (rule.read == KindLineRead::UnlabelledGroup) {
        vLogMessage(s, -3, "%33s%d", "", v.count);
        for (int i = 1; i <= v.count; ++i) vLogMessage(s, -2, "  %5.2le", v.values[static_cast<size_t>(i)]);
      } else {
        r.vEchoCoefficients(v);
      }
      r.vEndLine();
      // The echo shows degrees Celsius; the programs compute in kelvin.
      if (rule.celsius) {
        for (int i = 1; i <= v.count; ++i) v.values[static_cast<size_t>(i)] += 273.15;
      }
      return;
    }
    case KindLineRead::Switch:
      r.vLabel(n);
      v.count = r.iInteger();
      vLogMessage(s, -2, "  %d", v.count);
      if (v.count > 0) {
        v.values[1] = r.dReal();
        vLogMessage(s, -2, "  %5.2lf", v.values[1]);
      }
      r.vEndLine();
      return;
    case KindLineRead::Filler:
      // Values beyond the sixth are neither read nor echoed.
      r.vLabel(n);
      v.count = r.iInteger();
      vLogMessage(s, -2, "  %d", v.count);
      for (int k = 1; k <= std::min(v.count, 6); ++k) {
        v.values[static_cast<size_t>(k)] = r.dReal();
        vLogMessage(s, -2, k == 3 || k == 4 ? "  %le" : "  %lf", v.values[static_cast<size_t>(k)]);
      }
      r.vEndLine();
      return;
    case KindLineRead::RealList: {
      r.vLabel(n);
      v.count = r.iInteger();
      vLogMessage(s, -2, "  %d", v.count);
      for (int i = 1; i <= v.count; ++i) {
        const double value = r.dReal();
        if (i <= kKindValueCapacity) v.values[static_cast<size_t>(i)] = value;
        vLogMessage(s, -2, "  %5.2lf", value);
      }
      r.vEndLine();
      return;
    }
  }
}

// The table every program starts from: the filling solver's reading of all 24 lines, every
// group kept, the pairs put in order.
KindTable baseTable() {
  KindTable t;
  auto& l = t.lines;
  l[1] = {KindLineRead::Integer};
  l[2] = {KindLineRead::Integer};
  l[3] = l[4] = {KindLineRead::Text};
  l[5] = l[6] = l[7] = {KindLineRead::Real};
  for (int n = 8; n <= 18; ++n) {
    l[static_cast<size_t>(n)] = {KindLineRead::Group, kPropertyCapacity, true};
    l[static_cast<size_t>(n)].copiedToOneMaterial = n <= 17;
  }
  l[8].capacity = kTransitionCapacity;
  l[9].capacity = l[10].capacity = kThermalCapacity;
  l[11].capacity = kViscosityCapacity;
  l[12].capacity = kTaitValueCapacity;
  l[8].celsius = true;
  l[14].read = KindLineRead::UnlabelledGroup;
  l[15].pair = PairOrder::Ascending;
  l[16].pair = PairOrder::Descending;
  l[17].pair = PairOrder::Ascending;
  l[18].read = KindLineRead::NarrowGroup;
  l[19] = l[20] = l[22] = l[23] = {KindLineRead::Switch};
  l[21] = {KindLineRead::Filler};
  l[24] = {KindLineRead::RealList};
  return t;
}

}  // namespace

const KindTable& fillingKindTable() {
  static const KindTable table = [] {
    KindTable t = baseTable();
    t.lines[1].kept = t.lines[7].kept = t.lines[21].kept = true;
    return t;
  }();
  return table;
}

const KindTable& warpageKindTable() {
  static const KindTable table = [] {
    KindTable t = baseTable();
    t.textFraming = TextFraming::BothLines;
    for (int n = 5; n <= 7; ++n) t.lines[static_cast<size_t>(n)].read = KindLineRead::LeadingInteger;
    for (int n = 8; n <= 18; ++n) t.lines[static_cast<size_t>(n)].kept = n == 12 || (n >= 15 && n <= 17);
    t.lines[21].kept = true;
    t.copyAbsentGroups = true;
    return t;
  }();
  return table;
}

const KindTable& solidWarpageKindTable() {
  // The warpage table, but for the density and ejection lines, which it passes over, the
  // Poisson ratios, which it holds at 0.5, and the second kind, which it always reads.
  static const KindTable table = [] {
    KindTable t = warpageKindTable();
    for (int n = 5; n <= 7; ++n) t.lines[static_cast<size_t>(n)].read = KindLineRead::Skipped;
    for (KindLineRule& rule : t.lines) rule.copiedToOneMaterial = false;
    t.lines[17].upperLimit = 0.5;
    t.copyAbsentGroups = false;
    return t;
  }();
  return table;
}

const KindTable& coolingKindTable() {
  static const KindTable table = [] {
    KindTable t = baseTable();
    t.lastLine = 18;
    for (int n = 8; n <= 18; ++n) t.lines[static_cast<size_t>(n)].copiedToOneMaterial = true;
    t.copyAbsentGroups = true;
    return t;
  }();
  return table;
}

void vReadKindBlock(MessageFiles& files, FILE* file, const char* section, const KindTable& table, KindBlock& block,
                    const KindLineHook& afterLine) {
  SectionReader r{files, file, section};
  block = KindBlock{};
  for (int n = 1; n <= table.lastLine; ++n) {
    KindLineValues read;
    vReadLine(r, table, n, read);
    block.lastLineRead = n;
    if (table.lines[static_cast<size_t>(n)].kept) block.line[static_cast<size_t>(n)] = read;
    if (afterLine) afterLine(n, read);
    if (n == 18 && table.cureEndsBlock && read.count > 0) {
      block.thermoset = true;
      return;
    }
  }
  if (block.lastLineRead == kKindBlockLines) vLogMessage(files, -2, "<br>\n");
}

void vCopyOneMaterial(const KindTable& table, const KindBlock& first, KindBlock& second) {
  for (int n = 1; n <= kKindBlockLines; ++n) {
    const size_t k = static_cast<size_t>(n);
    if (!table.lines[k].copiedToOneMaterial) continue;
    if (first.line[k].count <= 0 && !table.copyAbsentGroups) continue;
    second.line[k] = first.line[k];
  }
}

TaitCoefficients taitOfLine(const KindLineValues& pvt) {
  TaitCoefficients t;
  double* order[] = {&t.b1m, &t.b2m, &t.b3m, &t.b4m, &t.b1s, &t.b2s, &t.b3s, &t.b4s, &t.b5, &t.b6, &t.b7, &t.b8, &t.b9};
  t.model = pvt.count;
  for (int i = 1; i <= std::min(pvt.count, 13); ++i) *order[i - 1] = pvt.values[static_cast<size_t>(i)];
  return t;
}

FillerProperties fillerOfLine(const KindLineValues& filler) {
  FillerProperties f;
  double* field[] = {nullptr, &f.aspectRatio, &f.expansion, &f.modulus, &f.poissonRatio, &f.density};
  for (int k = 1; k <= std::min(filler.count, 6); ++k) {
    if (field[k - 1]) *field[k - 1] = filler.values[static_cast<size_t>(k)];
  }
  return f;
}

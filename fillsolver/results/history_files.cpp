// Writers of the node-history file with its work copy, and of the global-history file.
#include "results/history_files.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>
#include <utility>

#include "format.h"
#include "labelled_input.h"
#include "message.h"
#include "platform.h"
#include "results/result_text.h"
#include "results_grammar.h"

namespace {

constexpr double kCelsiusOffset = 273.15;  // the node history shows °C as K - 273.15
constexpr double kDynPerMPa = 1e7;
constexpr int kTimeCode = 11000, kPressureCode = 12001, kTemperatureCode = 12002;
constexpr const char* kNodeBlockNames[2] = {"Fhld_Pnode_XYData", "Fhld_Tnode_XYData"};
constexpr int kNodeBlockCodes[2] = {kPressureCode, kTemperatureCode};

// Bulk temperatures of 273 K or less were never computed: the history shows the mould
// temperature, and so does the node array from now on.
void vSettleBulkTemperatures(FillRun& run, int n) {
  const float mould = static_cast<float>(run.process.mouldTemperature);
  for (int k = 1; k <= n; ++k)
    if (run.fields.bulkTemperature[k] <= 273.0f) run.fields.bulkTemperature[k] = mould;
}

// The two sampled node values of block b (0 pressure, 1 bulk temperature) in the file's units.
double dSampleValue(const FillRun& run, int block, int k) {
  if (block == 0) return run.fields.pressure[run.fields.equationIndex[k]] / kDynPerMPa;
  return run.fields.bulkTemperature[k] - kCelsiusOffset;
}

std::string sNodeHistoryTitle(int modelStyle, bool firstSample) {
  if (modelStyle == 1)
    return firstSample ? "FILLHOLD/Varid3U nodal varible vs. time output data"
                       : "FILLHOLD/Varid3U nodal variable vs. time output data";
  return "FILLHOLD/Surface nodal variable vs. time output data";
}

void vWriteOrStop(FillRun& run, const std::string& path, const std::string& text) {
  vCheckResultText(run, path, text);
  if (!bWriteWholeFile(path, text.data(), text.size())) vResultFileStop(run, path);
}

// The first sample: every node block one value wide, the time axis a single row at 0.000.
void vWriteFirstSample(FillRun& run, int n) {
  const RunSettings& s = run.settings;
  std::string px = sGrammarHead({HeadForm::History, sNodeHistoryTitle(s.modelStyle, true), sLocalDateTime(), s.baseName});
  const GrammarItem timeItem{kTimeCode, 1, "0", -1};
  px += "[Time_Data]\n";
  px += sCountLine(CountLineForm::FirstSampleTime, 1, 1, 1);
  px += sItemLine(ItemLineForm::FirstSampleTime, 1, timeItem);
  px += strFormat("    1    %7.3lf\n", 0.0);
  px += std::string(kBlockEnd) + "\n";

  std::string dp = strFormat(" Glength= %5d    |   Npen= %5d   |  Item= 1\n", 1, 1);
  dp += sItemLine(ItemLineForm::FirstSampleTime, 1, timeItem);
  dp += strFormat(" %5d    %7.3lf\n", 1, 0.0);

  for (int b = 0; b < 2; ++b) {
    std::string block = sCountLine(CountLineForm::ShortLead, n, n, 1);
    block += sItemLine(ItemLineForm::FirstSampleNodes, n, {kNodeBlockCodes[b], 1, "0101", -1});
    for (int k = 1; k <= n; ++k) block += strFormat("%6d   %7.3lf\n", k, dSampleValue(run, b, k));
    px += "[" + std::string(kNodeBlockNames[b]) + "]\n" + block;
    dp += block;
  }
  vWriteOrStop(run, s.nodeHistoryWorkPath, dp);
  vWriteOrStop(run, s.nodeHistoryPath, px);
}

void vAppendSampleValue(std::string& out, double v);

// The white space of "%ld" and "%le" in the C locale, inline: the reader tests every byte.
inline bool bSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Reader of the work copy, read in chunks: every number of a count or item line follows an
// "=" and the character after it, rows are whitespace-separated numbers. Integers and reals
// read as "%ld" and "%le" read them (an optional sign, the nearest value); any read that
// fails marks the copy unusable with the reason.
class WorkCopyReader {
 public:
  explicit WorkCopyReader(FILE* file) : file_(file) { buffer_.reserve(kChunk + kLongestNumber); }

  bool ok() const { return why_.empty(); }
  const std::string& why() const { return why_; }

  // The integers after the next `count` "=" signs.
  bool keyedIntegers(long* values, int count, const char* what) {
    for (int i = 0; i < count && ok(); ++i) {
      bool found = false;
      while (!found && fill(1)) {
        const size_t equals = buffer_.find('=', at_);
        at_ = equals == std::string::npos ? buffer_.size() : equals + 1;
        found = equals != std::string::npos;
      }
      if (found && fill(1)) ++at_;  // the character after the "="
      if (!found || !parse(values[i])) fail(std::string("the copy ends in its ") + what);
    }
    return ok();
  }
  bool integer(long& value, const char* what) {
    if (ok() && !parse(value)) fail(std::string("the copy ends in its ") + what);
    return ok();
  }
  bool real(double& value, const char* what) {
    if (ok() && !parse(value)) fail(std::string("the copy ends in its ") + what);
    return ok();
  }
  // The next number, appended to `out` as "  %7.3lf" prints the value it reads as. A number
  // in the form that print gives (an optional "-", no leading zero, three decimals) and of at
  // most 15 significant digits reads as the double nearest to it, and that double prints
  // back as the same digits: its text is copied as it stands. Any other form is read and
  // printed.
  bool sampleValue(std::string& out, const char* what) {
    if (!ok()) return false;
    if (!skipSpace()) {
      fail(std::string("the copy ends in its ") + what);
      return false;
    }
    fill(kLongestNumber);
    size_t length = canonicalLength(at_, buffer_.size());
    const size_t after = at_ + length;
    if (after < buffer_.size() ? !bSpace(buffer_[after]) : !eof_) length = 0;  // more of the number follows
    if (length > 0) {
      out.append(2 + (length < 7 ? 7 - length : 0), ' ');
      out.append(buffer_.data() + at_, length);
      at_ += length;
      return true;
    }
    double v = 0.0;
    if (!parse(v)) {
      fail(std::string("the copy ends in its ") + what);
      return false;
    }
    vAppendSampleValue(out, v);
    return true;
  }
  // Node row `key` when its whole line is in the writer's form: the number, then
  // `samples` values each two blanks and right-aligned in seven places or more as the writer
  // puts them, then the end of the line. Appends the values' text as it stands (what
  // sampleValue would give for each) and returns true; otherwise reads nothing and returns
  // false, and the row is read number by number.
  bool wholeRow(long key, int samples, std::string& values) {
    if (!ok() || !skipSpace()) return false;
    size_t eol = buffer_.find('\n', at_);
    while (eol == std::string::npos && !eof_) {
      const size_t from = buffer_.size() - at_;
      fill(from + 1);
      eol = buffer_.find('\n', at_ + from);
    }
    if (eol == std::string::npos) eol = buffer_.size();
    char digits[24];
    const std::to_chars_result r = std::to_chars(digits, digits + sizeof digits, key);
    const size_t keyLength = static_cast<size_t>(r.ptr - digits);
    const char* b = buffer_.data();
    if (eol - at_ < keyLength || std::memcmp(b + at_, digits, keyLength) != 0) return false;
    const size_t first = at_ + keyLength;
    size_t i = first;
    for (int v = 0; v < samples; ++v) {
      const size_t blanks = i;
      while (i < eol && b[i] == ' ') ++i;
      const size_t length = canonicalLength(i, eol);
      if (length == 0 || i - blanks != 2 + (length < 7 ? 7 - length : 0)) return false;
      i += length;
    }
    if (i != eol) return false;
    values.append(b + first, eol - first);
    at_ = eol;
    return true;
  }
  void check(bool condition, const std::string& what) {
    if (ok() && !condition) fail(what);
  }

 private:
  static constexpr size_t kChunk = 1 << 16;
  static constexpr size_t kLongestNumber = 512;  // "%.3f" of the largest double is 313 characters

  // At least `want` unread characters in the buffer, or all that are left of the file.
  bool fill(size_t want) {
    if (buffer_.size() - at_ >= want || eof_) return buffer_.size() > at_;
    buffer_.erase(0, at_);
    at_ = 0;
    const size_t held = buffer_.size();
    buffer_.resize(held + kChunk);
    const size_t got = std::fread(buffer_.data() + held, 1, kChunk, file_);
    buffer_.resize(held + got);
    if (got < kChunk) eof_ = true;
    return buffer_.size() > at_;
  }
  // Past the white space before the next character; false at the end of the file.
  bool skipSpace() {
    for (;;) {
      if (!fill(1)) return false;
      while (at_ < buffer_.size() && bSpace(buffer_[at_])) ++at_;
      if (at_ < buffer_.size()) return true;
    }
  }
  // The length of the fixed three-decimal number of at most 15 significant digits in the
  // writer's form that starts at `from` and ends before `end`; 0 for any other text.
  size_t canonicalLength(size_t from, size_t end) const {
    const char* b = buffer_.data();
    size_t i = from;
    if (i < end && b[i] == '-') ++i;
    const size_t digitsFrom = i;
    while (i < end && b[i] >= '0' && b[i] <= '9') ++i;
    const size_t whole = i - digitsFrom;
    if (whole == 0 || whole > 12 || (whole > 1 && b[digitsFrom] == '0')) return 0;
    if (i + 4 > end || b[i] != '.') return 0;
    for (size_t d = i + 1; d <= i + 3; ++d)
      if (b[d] < '0' || b[d] > '9') return 0;
    return i + 4 - from;
  }
  template <class Number>
  bool parse(Number& value) {
    if (!skipSpace()) return false;
    fill(kLongestNumber);
    size_t from = at_;
    if (buffer_[from] == '+' && from + 1 < buffer_.size() && buffer_[from + 1] != '-') ++from;
    const char* end = buffer_.data() + buffer_.size();
    const std::from_chars_result r = std::from_chars(buffer_.data() + from, end, value);
    if (r.ec != std::errc()) return false;
    at_ = static_cast<size_t>(r.ptr - buffer_.data());
    return true;
  }
  void fail(const std::string& why) { why_ = why; }
  FILE* file_;
  std::string buffer_;
  size_t at_ = 0;
  bool eof_ = false;
  std::string why_;
};

// A file written in pieces to "<path>.new" and put in the place of `path` only once it is
// whole, so that a run that stops half way leaves the file of the previous sample.
class SpooledFile {
 public:
  explicit SpooledFile(std::string path) : path_(std::move(path)), spool_(path_ + ".new") {}
  ~SpooledFile() {
    if (file_) std::fclose(file_);
    if (!committed_) std::remove(spool_.c_str());
  }
  SpooledFile(const SpooledFile&) = delete;
  SpooledFile& operator=(const SpooledFile&) = delete;

  std::string& text() { return text_; }  // appended to by the writer; written out in pieces
  void flushIfLarge() {
    if (text_.size() >= kPiece) flush();
  }
  // Writes the rest, closes and renames; false when any of it failed.
  bool commit() {
    flush();
    if (!file_ && !failed_) file_ = std::fopen(spool_.c_str(), "wb");
    if (!file_) return false;
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (failed_ || !closed || std::rename(spool_.c_str(), path_.c_str()) != 0) return false;
    committed_ = true;
    return true;
  }

 private:
  static constexpr size_t kPiece = 1 << 18;
  void flush() {
    if (failed_ || text_.empty()) return;
    if (!file_) file_ = std::fopen(spool_.c_str(), "wb");
    if (!file_ || std::fwrite(text_.data(), 1, text_.size(), file_) != text_.size()) failed_ = true;
    text_.clear();
  }
  std::string path_, spool_;
  std::string text_;
  FILE* file_ = nullptr;
  bool failed_ = false, committed_ = false;
};

// Appends "  %7.3lf" of v: the shortest-exact fixed form of the C library, right-aligned in
// seven places.
void vAppendSampleValue(std::string& out, double v) {
  char digits[400];
  const std::to_chars_result r = std::to_chars(digits, digits + sizeof digits, v, std::chars_format::fixed, 3);
  const size_t length = static_cast<size_t>(r.ptr - digits);
  if (r.ec != std::errc() || !std::isfinite(v)) {
    out += strFormat("  %7.3lf", v);  // nan and inf in the C library's own words
    return;
  }
  out.append(2 + (length < 7 ? 7 - length : 0), ' ');
  out.append(digits, length);
}

// Appends the decimal form of k ("%ld").
void vAppendInteger(std::string& out, long k) {
  char digits[24];
  const std::to_chars_result r = std::to_chars(digits, digits + sizeof digits, k);
  out.append(digits, static_cast<size_t>(r.ptr - digits));
}

[[noreturn]] void vWorkCopyStop(FillRun& run, const std::string& why) {
  vLogMessage(run.settings, 1, "\n !! Error !!  Node history work file '%s' cannot be read back: %s\n",
              run.settings.nodeHistoryWorkPath.c_str(), why.c_str());
  vStopRun();
}

// A later sample: the copy holds `samples` samples of `n` nodes. Both new texts are written
// while the copy is read, each to a file of its own that takes the place of the old one only
// once the copy has been read whole, so a bad copy leaves the node-history file of the
// previous sample in place. The renewed copy is the new file's values in the copy's forms: a
// value printed "%7.3lf" and read back prints the same again.
void vWriteLaterSample(FillRun& run, int n, int samples) {
  const RunSettings& s = run.settings;
  FILE* file = std::fopen(s.nodeHistoryWorkPath.c_str(), "rb");
  if (!file) vWorkCopyStop(run, "the file cannot be opened");
  WorkCopyReader in(file);
  const long next = samples + 1;

  SpooledFile pxFile(s.nodeHistoryPath), dpFile(s.nodeHistoryWorkPath);
  std::string& px = pxFile.text();
  std::string& dp = dpFile.text();
  px = sGrammarHead({HeadForm::History, sNodeHistoryTitle(s.modelStyle, false), sLocalDateTime(), s.baseName});

  // Time axis: count line, item line (code, Long, Wide, NodElm, Color), one row per sample.
  long count[3] = {0, 0, 0}, item[5] = {0, 0, 0, 0, 0};
  in.keyedIntegers(count, 3, "time count line");
  in.keyedIntegers(item, 5, "time item line");
  in.check(count[0] == samples && count[1] == samples && count[2] == 1 && item[0] == kTimeCode &&
               item[1] == samples && item[2] == 1,
           strFormat("the time axis does not hold the %d samples taken", samples));
  const GrammarItem timeItem{static_cast<int>(item[0]), 1, "0", static_cast<int>(item[4])};
  px += "[Time_Data]\n";
  px += sCountLine(CountLineForm::Results, next, next, count[2]);
  px += sItemLine(ItemLineForm::HistoryTime, next, timeItem);
  dp += strFormat("Glength= %ld   |   Npen= %ld   |   Item= %ld\n", next, next, count[2]);
  dp += sItemLine(ItemLineForm::HistoryNodes, next, {timeItem.code, 1, "0101", timeItem.color});
  for (long i = 1; i <= samples && in.ok(); ++i) {
    long key = 0;
    double t = 0.0;
    if (!in.integer(key, "time rows") || !in.real(t, "time rows")) break;
    in.check(key == i, strFormat("time row %ld is numbered %ld", i, key));
    const std::string row = strFormat(" %5d %7.3lf\n", static_cast<int>(i), t);
    px += row;
    dp += row;
  }
  const std::string newTime = strFormat(" %5d %7.3lf\n", static_cast<int>(next), run.state.time);
  px += newTime + kBlockEnd + "\n";
  dp += newTime;

  vSettleBulkTemperatures(run, n);
  for (int b = 0; b < 2 && in.ok(); ++b) {
    in.keyedIntegers(count, 3, "node count line");
    in.keyedIntegers(item, 5, "node item line");
    in.check(count[0] == n && count[1] == n && count[2] == 1 && item[0] == kNodeBlockCodes[b] && item[1] == n &&
                 item[2] == samples,
             strFormat("node block %d does not hold %d samples of %d nodes", kNodeBlockCodes[b], samples, n));
    if (!in.ok()) break;
    std::string values;  // one node row's values, reused
    const GrammarItem nodeItem{static_cast<int>(item[0]), static_cast<int>(next), "0101", static_cast<int>(item[4])};
    px += "[" + std::string(kNodeBlockNames[b]) + "]\n";
    px += sCountLine(CountLineForm::Results, count[0], count[1], count[2]);
    px += sItemLine(ItemLineForm::HistoryNodes, n, nodeItem);
    dp += strFormat("Glength= %ld   |   Npen= %ld   |   Item= %ld\n", count[0], count[1], count[2]);
    dp += sItemLine(ItemLineForm::HistoryNodes, n, nodeItem);
    for (int k = 1; k <= n && in.ok(); ++k) {
      values.clear();
      if (!in.wholeRow(k, samples, values)) {
        long key = 0;
        if (!in.integer(key, "node rows")) break;
        // Node numbers index the node arrays: only the row's own number is accepted.
        in.check(key == k, strFormat("node row %d is numbered %ld", k, key));
        for (int i = 0; i < samples && in.sampleValue(values, "node rows"); ++i) {
        }
      }
      vAppendSampleValue(values, dSampleValue(run, b, k));
      values += '\n';
      px += "   ";
      vAppendInteger(px, k);
      px += values;
      vAppendInteger(dp, k);
      dp += values;
      pxFile.flushIfLarge();
      dpFile.flushIfLarge();
    }
    px += std::string(kBlockEnd) + "\n";
  }
  std::fclose(file);
  if (!in.ok()) vWorkCopyStop(run, in.why());
  if (!pxFile.commit()) vResultFileStop(run, s.nodeHistoryPath);
  if (!dpFile.commit()) vResultFileStop(run, s.nodeHistoryWorkPath);
}

}  // namespace

void vWriteNodeHistories(FillRun& run) {
  // The nodes of the part: the first sample is taken while the common injection node of the
  // inlet links may still be active, the later ones after the control has left it out.
  const int n = run.mesh.modelNodeCount > 0 ? run.mesh.modelNodeCount : run.state.activeNodeCount;
  ResultHistory& h = run.history;
  if (h.historySampleCount <= 0) {
    vSettleBulkTemperatures(run, n);
    vWriteFirstSample(run, n);
    h.historySampleCount = 1;
    return;
  }
  vWriteLaterSample(run, n, h.historySampleCount);
  h.historySampleCount += 1;
}

void vWriteGlobalHistory(FillRun& run) {
  const ResultHistory& h = run.history;
  // Entries 1 .. stepCount - 1 are recorded; no entry lies beyond the arrays.
  long rows = std::max(0, run.state.stepCount - 1);
  for (const std::vector<float>* series : {&h.historyTime, &h.historyPressure, &h.historyFlowRate, &h.historyClampX,
                                            &h.historyClampY, &h.historyClampZ})
    rows = std::min(rows, static_cast<long>(series->size()) - 1);
  rows = std::max(rows, 0L);

  const RunSettings& s = run.settings;
  std::string t = sGrammarHead({HeadForm::GlobalHistory,
                                std::string("FILLHOLD/") + sModelWord(s.modelStyle) +
                                    " Max. Pres/Mflow rate/X-Y-Z clamping force vs. time output data",
                                sLocalDateTime(), s.baseName});
  GrammarBlock block{"Fhld_Globl_XYData", CountLineForm::GlobalHistory, ItemLineForm::Results, rows, rows, {}};
  // The time axis and the five curves; the location " 0" gives the file's "NodElm=  0".
  for (int i = 0; i <= 5; ++i) block.items.push_back({11000 + i, 1, " 0", -i});
  t += sBlockHead(block);
  for (long i = 1; i <= rows; ++i)
    t += strFormat("%6d  %6.3lf  %7.3lf  %7.3lf  %7.3lf  %7.3lf  %7.3le\n", static_cast<int>(i),
                   static_cast<double>(h.historyTime[i]), static_cast<double>(h.historyPressure[i]),
                   static_cast<double>(h.historyFlowRate[i]), static_cast<double>(h.historyClampX[i]),
                   static_cast<double>(h.historyClampY[i]), static_cast<double>(h.historyClampZ[i]));
  t += kBlockEnd;
  vCheckResultText(run, s.globalHistoryPath, t);
  if (!bWriteWholeFile(s.globalHistoryPath, t.data(), t.size())) vResultFileStop(run, s.globalHistoryPath);
}

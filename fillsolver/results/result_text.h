#pragma once
// Writing a whole result text of the filling solver into its file.
//
// The front end may hold a result file open while it draws it, so the open is retried every
// 50 ms, and the writer pauses once more after the write that succeeds. The wait is bounded
// (100 s, as for the fill-snapshot file): a file that still cannot be opened or written is a
// coded stop with status 1, so no run ends as finished without its result files.
#include <algorithm>
#include <string>
#include <vector>

#include "run/fill_run.h"

inline constexpr int kResultOpenAttempts = 2000;
inline constexpr int kResultOpenPauseMs = 50;

// Writes `text` to `path` with `mode` ("w" to rewrite, "a" to append a block). A rewritten
// file is written as "<path>.part" and renamed into place, so a write that fails leaves the
// previous file whole and no ".part"; the stop follows. A text holding a number that is not
// finite is a stop before anything is written (vCheckResultText). The text is built whole
// before the open, so the file is held only for one write.
void vWriteResultText(FillRun& run, const std::string& path, const char* mode, const std::string& text);

// The stop after a transfer or result file that could not be written: the message names the
// file; one key, status 1.
[[noreturn]] void vResultFileStop(FillRun& run, const std::string& path);

// The end of a result file's writer: a write that failed is the stop above; a file written is
// noted in the run, whose end looks for it again.
void vResultFileWritten(FillRun& run, bool written, const std::string& path);

// A result file holds finite numbers only: a field that became a nan or an infinity from
// finite input is a stop (one key, status 1) before the file is written, never a "nan" or
// "inf" that the front end or the warpage and cooling programs would read as a value.
// The text check finds a "nan" or "inf" standing as a number and names the row (its first
// word, the node or element number) and the place of the value in it.
void vCheckResultText(FillRun& run, const std::string& path, const std::string& text);
// The value check names the quantity and the node or element (`values[i]` belongs to number
// i + 1).
void vCheckResultValues(FillRun& run, const std::string& path, const char* entity, const char* quantity,
                        const std::vector<double>& values);

// The rows of a result block for items 1..count, formatted in parallel and appended to `text`
// in item order, so the text is the same for any thread count. The items go in rounds of
// `blocks` x kRowsPerRound; each round splits into `blocks` contiguous blocks of items
// (iRowBlocks: one per thread, at least kRowsPerBlock items each), formatted into buffers
// that are reused from round to round, so the text is held once and a round's rows beside it.
// The calling thread sizes the buffers before each round (for the longest mean row of a
// block so far, a quarter to spare), so that the threads do not grow them: memory a thread
// allocates stays in its own allocator arena for the rest of the run.
// row(block, k, out) appends item k's row to out; it may gather figures of its own block.
inline constexpr int kRowsPerBlock = 256;
inline constexpr int kRowsPerRound = 128;
inline constexpr size_t kFirstRowBytes = 512;  // the buffers' size per row before any row is seen
inline int iRowBlocks(const FillRun& run, int count) {
  return std::max(1, std::min(run.settings.threadCount, count / kRowsPerBlock));
}
template <class Row>
void vAppendRowsInParallel(std::string& text, int count, int blocks, Row row) {
  std::vector<std::string> pieces(static_cast<size_t>(blocks));
  const long long round = static_cast<long long>(blocks) * kRowsPerRound;
  size_t rowBytes = kFirstRowBytes;
  for (long long from = 1; from <= count; from += round) {
    const long long span = std::min<long long>(round, count - from + 1);
    for (std::string& piece : pieces) piece.reserve(static_cast<size_t>(span / blocks + 1) * rowBytes);
#pragma omp parallel for schedule(static, 1) num_threads(blocks)
    for (int b = 0; b < blocks; ++b) {
      std::string& piece = pieces[static_cast<size_t>(b)];
      piece.clear();
      const int first = static_cast<int>(from + span * b / blocks);
      const int last = static_cast<int>(from + span * (b + 1) / blocks - 1);
      for (int k = first; k <= last; ++k) row(b, k, piece);
    }
    for (int b = 0; b < blocks; ++b) {
      const std::string& piece = pieces[static_cast<size_t>(b)];
      const long long rows = span * (b + 1) / blocks - span * b / blocks;
      if (rows > 0) rowBytes = std::max(rowBytes, piece.size() / static_cast<size_t>(rows) * 5 / 4 + 16);
      text += piece;
    }
  }
}

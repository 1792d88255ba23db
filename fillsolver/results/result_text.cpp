#include "results/result_text.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "message.h"
#include "platform.h"

void vResultFileStop(FillRun& run, const std::string& path) {
  vResultFileStop(static_cast<MessageFiles&>(run.settings), path);
}

void vWriteResultText(FillRun& run, const std::string& path, const char* mode, const std::string& text) {
  vCheckResultText(run, path, text);
  // A rewritten file is written whole beside its place and renamed over it, so the front end,
  // which reads it while the run goes on, finds the previous snapshot or the new one, never an
  // empty or cut file; an added block is appended. The pause for the reader follows the write.
  const bool rewritten = mode[0] == 'w';
  const std::string target = rewritten ? path + ".part" : path;
  FILE* f = pOpenWithRetry(run.platform, target, mode, kResultOpenAttempts, kResultOpenPauseMs);
  if (!f) vResultFileStop(run, path);
  bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  written = std::fclose(f) == 0 && written;
  if (rewritten) {
    written = written && std::rename(target.c_str(), path.c_str()) == 0;
    if (!written) vDeleteFile(target);
  }
  if (written) run.platform.sleepMs(kResultOpenPauseMs);
  vResultFileWritten(run, written, path);
}

void vResultFileWritten(FillRun& run, bool written, const std::string& path) {
  if (!written) vResultFileStop(run, path);
  run.resultFiles.insert(path);
}

namespace {

bool bBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// A "nan" or "inf" (any case, with the sign printf may put before it) standing as a word of a
// row of numbers (a line whose first word is a number): what printf writes for a value that is
// not finite. Words of the head lines (a job path, a title) are no values.
struct PrintedNonFinite {
  bool found = false;
  int line = 0;     // 1-based line of the text
  int place = 0;    // 1-based place of the value among the words of its line
  std::string row;  // the first word of the line
};

PrintedNonFinite printedNonFinite(const std::string& text) {
  PrintedNonFinite v;
  size_t lineStart = 0;
  for (int line = 1; lineStart < text.size(); ++line) {
    size_t lineEnd = text.find('\n', lineStart);
    if (lineEnd == std::string::npos) lineEnd = text.size();
    int place = 0;
    std::string first;
    for (size_t at = lineStart; at < lineEnd;) {
      while (at < lineEnd && bBlank(text[at])) ++at;
      if (at == lineEnd) break;
      size_t end = at;
      while (end < lineEnd && !bBlank(text[end])) ++end;
      std::string word = text.substr(at, end - at);
      ++place;
      if (place == 1) {
        first = word;
        const char c = word[0];
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.')) break;
      }
      const std::string bare = word[0] == '-' || word[0] == '+' ? word.substr(1) : word;
      if (strncasecmp(bare.c_str(), "nan", 3) == 0 || strncasecmp(bare.c_str(), "inf", 3) == 0) {
        v = {true, line, place, first};
        return v;
      }
      at = end;
    }
    lineStart = lineEnd + 1;
  }
  return v;
}

}  // namespace

void vCheckResultText(FillRun& run, const std::string& path, const std::string& text) {
  const PrintedNonFinite v = printedNonFinite(text);
  if (!v.found) return;
  vLogMessage(run.settings, 1,
              "\n !! Error !!  Result file '%s' would hold a number that is not finite: value %d of row '%s' (line "
              "%d); the file is not written\n",
              path.c_str(), v.place, v.row.c_str(), v.line);
  vStopRun();
}

void vCheckResultValues(FillRun& run, const std::string& path, const char* entity, const char* quantity,
                        const std::vector<double>& values) {
  for (size_t i = 0; i < values.size(); ++i) {
    if (std::isfinite(values[i])) continue;
    vLogMessage(run.settings, 1, "\n !! Error !!  The %s of %s %d is not finite; result file '%s' is not written\n",
                quantity, entity, static_cast<int>(i + 1), path.c_str());
    vStopRun();
  }
}

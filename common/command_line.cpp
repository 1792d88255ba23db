/*
 * Turns the words of a command line into a base name, an install directory and two options. One
 * pass notes the last place of each marker and reads the thread request; the marker places then
 * bound the word ranges that joinWords puts together again.
 */
#include "command_line.h"

#include <cerrno>
#include <cstdlib>

namespace {

std::string joinWords(const std::vector<std::string>& words, size_t begin, size_t end) {
  std::string out;
  for (size_t i = begin; i < end && i < words.size(); ++i) {
    if (i > begin) out += ' ';
    out += words[i];
  }
  return out;
}

// A thread request is a decimal number; a missing, non-numeric or negative one asks for the
// run time's maximum (0), so nothing unusable reaches the parallel run time.
int threadRequest(const std::string& word) {
  errno = 0;
  char* end = nullptr;
  long value = std::strtol(word.c_str(), &end, 10);
  // Digits followed by other text still count, so "8x" gives 8; a number above 1048576 gives 0,
  // just as a word without digits does.
  if (end == word.c_str() || errno == ERANGE || value < 0 || value > 1 << 20) return 0;
  return static_cast<int>(value);
}

}  // namespace

CommandLine parseCommandLine(const std::vector<std::string>& words) {
  CommandLine cl;
  long baseMarker = -1;
  long installMarker = -1;
  for (size_t i = 0; i < words.size(); ++i) {
    if (words[i] == "1@") baseMarker = static_cast<long>(i);
    if (words[i] == "2@") installMarker = static_cast<long>(i);
    if (words[i] == "-cpu") cl.cpuRequest = i + 1 < words.size() ? threadRequest(words[i + 1]) : 0;
  }
  size_t packWord = installMarker >= 0 ? static_cast<size_t>(installMarker) + 1 : 0;
  cl.packOnly = packWord < words.size() && words[packWord] == "-p" ? 1 : 0;

  cl.hasBaseMarker = baseMarker >= 0;
  size_t installBegin = 0;
  if (cl.hasBaseMarker) {
    // For the words a, b, 1@, c, 2@ the markers are 2 and 4: words 0 and 1 give "a b", and word 3
    // gives the directory "c".
    cl.baseName = joinWords(words, 0, static_cast<size_t>(baseMarker));
    installBegin = static_cast<size_t>(baseMarker) + 1;
  }
  size_t installEnd = installMarker >= 0 ? static_cast<size_t>(installMarker) : words.size();
  if (installEnd > installBegin) cl.installDirectory = joinWords(words, installBegin, installEnd);
  return cl;
}

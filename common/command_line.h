#pragma once
// The command line of the filling, warpage and cooling programs:
//   base-path words  1@  install-directory words  2@  [-p] [-cpu n]
// Words are re-joined with single blanks, so paths with blanks survive the split.
#include <string>
#include <vector>

struct CommandLine {
  bool hasBaseMarker = false;  // a word "1@" was present
  std::string baseName;        // words before the last "1@"
  std::string installDirectory;  // words after "1@" and before the last "2@"; a plain prefix
  int packOnly = 0;            // 1 when the word right after "2@" is exactly "-p"
  int cpuRequest = 0;          // the number after "-cpu"; 0 (the maximum) when absent or unusable
};

// `words` are the words after the program name.
CommandLine parseCommandLine(const std::vector<std::string>& words);

#pragma once
// Small helpers for the tests: a temporary folder per test, whole-file reads and writes,
// and running one of the built programs with standard input closed.
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace testsupport {

// A fresh folder under the system's temporary directory, removed with its contents
// when the object goes out of scope.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  // path() + "/" + name
  std::string file(const std::string& name) const;

 private:
  std::string path_;
};

std::string readFile(const std::string& path);
// Everything written so far into a capture file (a console redirected by a test).
std::string capturedText(FILE* capture);
// `text` with the first `from` replaced by `to`; a fixture that lacks `from` throws.
std::string replacedOnce(std::string text, const std::string& from, const std::string& to);
void writeFile(const std::string& path, const std::string& bytes);
bool fileExists(const std::string& path);

// Little-endian values at a byte offset of a binary file image.
int int32At(const std::string& bytes, std::size_t at);
double float64At(const std::string& bytes, std::size_t at);

// Path of a program built into the build tree, e.g. binaryPath("fillsolver/fillsolver-shell").
std::string binaryPath(const std::string& relative);

struct ProgramResult {
  std::string out;      // everything written to standard output and standard error
  int exitStatus = -1;  // exit status when the program exited normally
  int signal = 0;       // terminating signal when it did not
};

// Runs a program with the given words, in the given working folder, with standard input
// from `input` (empty: at end of input at once).
ProgramResult runProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::string& workDir, const std::string& input = "");

}  // namespace testsupport

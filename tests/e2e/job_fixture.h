#pragma once
// An example job and install tree in a temporary folder, and a run of a filling program on it.
#include <regex>
#include <string>
#include <vector>

#include "example_job.h"
#include "test_support.h"

// The date line of every report and results-file head, "Date/time : Www Mmm dd hh:mm:ss yyyy",
// with the date replaced by "<D>".
inline std::string maskDateLine(const std::string& text) {
  static const std::regex date("Date/time : [A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9]\\d \\d\\d:\\d\\d:\\d\\d \\d{4}");
  return std::regex_replace(text, date, "Date/time : <D>");
}

// The filling programs: the shell-model and the surface-model build.
enum class FillProgram { Shell, Surface };

inline const char* sFillProgramPath(FillProgram program) {
  return program == FillProgram::Shell ? "fillsolver/fillsolver-shell" : "fillsolver/fillsolver-surface";
}

struct JobFixture {
  testsupport::TempDir dir;
  std::string base;     // <tmp>/job/part
  std::string install;  // <tmp>/install/
  FillProgram program;  // the program the job is written for and run by default

  // The example job of the program: the shell model (".PG2", ".BC2") or its surface model
  // (".PG1", ".BC1").
  explicit JobFixture(FillProgram program = FillProgram::Shell)
      : base(dir.file("job/part")), install(dir.file("install/")), program(program) {
    examplejob::writeInstallTree(install, testsupport::binaryPath("tools"));
    if (program == FillProgram::Shell) examplejob::writeJob(base);
    else examplejob::writeSurfaceJob(base);
  }

  std::string path(const std::string& extension) const { return base + extension; }
  std::string read(const std::string& extension) const { return testsupport::readFile(path(extension)); }

  // <program> <base> 1@ <install> 2@ <extra...>, run in the job folder.
  testsupport::ProgramResult run(FillProgram which, const std::vector<std::string>& extra = {},
                                 const std::string& input = "") const {
    std::vector<std::string> words = {base, "1@", install, "2@"};
    words.insert(words.end(), extra.begin(), extra.end());
    return testsupport::runProgram(testsupport::binaryPath(sFillProgramPath(which)), words, dir.file("job"), input);
  }
  // Any program of the build tree (e.g. "bendsolver/bendsolver-shell") the same way.
  testsupport::ProgramResult runBinary(const std::string& relative, const std::vector<std::string>& extra = {},
                                       const std::string& input = "") const {
    std::vector<std::string> words = {base, "1@", install, "2@"};
    words.insert(words.end(), extra.begin(), extra.end());
    return testsupport::runProgram(testsupport::binaryPath(relative), words, dir.file("job"), input);
  }
  // The same with the job's own program.
  testsupport::ProgramResult run(const std::vector<std::string>& extra = {}, const std::string& input = "") const {
    return run(program, extra, input);
  }
};

// Result files with the date line and the job's path masked, so runs of two jobs compare.
inline std::string masked(const JobFixture& job, const std::string& extension) {
  std::string text = maskDateLine(job.read(extension));
  for (size_t at = text.find(job.base); at != std::string::npos; at = text.find(job.base, at))
    text.replace(at, job.base.size(), "<B>");
  return text;
}

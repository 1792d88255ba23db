#pragma once
// An example job and install tree in a temporary folder, and a run of fillsolver-shell on it.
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

struct JobFixture {
  testsupport::TempDir dir;
  std::string base;     // <tmp>/job/part
  std::string install;  // <tmp>/install/

  JobFixture() : base(dir.file("job/part")), install(dir.file("install/")) {
    examplejob::writeInstallTree(install, testsupport::binaryPath("tools"));
    examplejob::writeJob(base);
  }

  std::string path(const std::string& extension) const { return base + extension; }
  std::string read(const std::string& extension) const { return testsupport::readFile(path(extension)); }

  // fillsolver-shell <base> 1@ <install> 2@ <extra...>, run in the job folder.
  testsupport::ProgramResult run(const std::vector<std::string>& extra = {}, const std::string& input = "") const {
    std::vector<std::string> words = {base, "1@", install, "2@"};
    words.insert(words.end(), extra.begin(), extra.end());
    return testsupport::runProgram(testsupport::binaryPath("fillsolver/fillsolver-shell"), words,
                                   dir.file("job"), input);
  }
};

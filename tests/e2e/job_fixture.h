#pragma once
// An example job and install tree in a temporary folder, and a run of fillsolver-shell on it.
#include <string>
#include <vector>

#include "example_job.h"
#include "test_support.h"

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

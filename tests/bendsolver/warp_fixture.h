#pragma once
// A warpage run on the example job in a temporary folder: the install tree, the job files, the
// working-file names built, the console captured, and pauses and key reads that cost nothing.
#include <cstdio>
#include <string>

#include "example_job.h"
#include "model/warp_model.h"
#include "run/warp_run_control.h"
#include "test_support.h"

struct WarpFixture {
  testsupport::TempDir dir;
  WarpModel run;
  FILE* console = std::tmpfile();

  WarpFixture() {
    const std::string install = dir.path() + "/install/";
    examplejob::writeInstallTree(install);
    examplejob::writeJob(dir.file("job"));
    run.basePath = dir.file("job");
    run.installDirectory = install;
    run.messages.console = console;
    run.messages.titleTexts = kWarpageTitleTexts;
    run.messages.warpageLevels = true;
    run.platform.sleepMs = [](int) {};
    run.platform.readKey = [] { return EOF; };
    vBuildWarpFileNames(run);
  }
  ~WarpFixture() {
    vCloseMessageFile(run.messages);
    std::fclose(console);
  }
  std::string path(const std::string& extension) const { return run.basePath + extension; }
  std::string read(const std::string& extension) const { return testsupport::readFile(path(extension)); }
  void write(const std::string& extension, const std::string& text) const { testsupport::writeFile(path(extension), text); }
  std::string consoleText() { return testsupport::capturedText(console); }
};

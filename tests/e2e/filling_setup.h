#pragma once
// The filling solver's input and set-up stages on a job, run in the test's process, for the
// values no file of the filling run prints (e.g. the mould-wall temperatures it takes).
#include <cstdio>

#include "job_fixture.h"
#include "run/fill_run.h"
#include "run/run_control.h"

struct FillingSetUp {
  FillRun run;
  FILE* console = std::tmpfile();
  explicit FillingSetUp(const JobFixture& job, const FillVariant& variant = kShellVariant) {
    run.variant = variant;
    run.platform.sleepMs = [](int) {};
    run.platform.readKey = [] { return EOF; };
    run.settings.baseName = job.base;
    run.settings.installDirectory = job.install;
    vBuildFileNames(run.settings, run.variant);
    run.settings.console = console;
    vOpenMessageFile(run.settings, FileOpenKind::New);
    vCloseMessageFile(run.settings);
    vReadInputData(run);
    vCheckAndSetup(run);
  }
  ~FillingSetUp() {
    vCloseMessageFile(run.settings);
    std::fclose(console);
  }
};


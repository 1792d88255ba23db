#pragma once
// The filling solver's input and set-up on a job, in the test process, and the rows of the
// one-value element files the cooling solver writes (".WL2", ".CT2").
#include <cstdio>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "message.h"
#include "run/fill_run.h"
#include "run/run_control.h"

// The rows of a one-value element file: element number and value (°C), after the title line.
inline std::vector<std::pair<int, double>> wallRows(const std::string& text) {
  std::istringstream in(text);
  std::string line;
  std::getline(in, line);
  std::vector<std::pair<int, double>> rows;
  int element = 0;
  double celsius = 0;
  while (in >> element >> celsius) rows.push_back({element, celsius});
  return rows;
}

// The mould-wall temperatures the filling run takes for each part element are in
// `run.mesh.wallTemperatureA`.
struct FillingSetUp {
  FillRun run;
  FILE* console = std::tmpfile();
  FillingSetUp(const std::string& base, const std::string& install,
               const FillVariant& variant = kShellVariant) {
    run.variant = variant;
    run.platform.sleepMs = [](int) {};
    run.platform.readKey = [] { return EOF; };
    run.settings.baseName = base;
    run.settings.installDirectory = install;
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
  FillingSetUp(const FillingSetUp&) = delete;
  FillingSetUp& operator=(const FillingSetUp&) = delete;
};

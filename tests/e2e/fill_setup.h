#pragma once
// The filling solver's input and set-up on a job, in the test process, the rows of the
// one-value element files the cooling solver writes (".WL2", ".CT2"), and the grammar check of
// its results and history files.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "message.h"
#include "results_grammar.h"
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

// Every fault of the results grammar in a cooling run's results file (".CR1", ".CR2") and its
// iteration history (".CX1", ".CX2": a history head, keys that need not follow one another) is
// a test failure, named by the file's extension.
inline void vExpectCoolingFilesFollowTheGrammar(const std::string& resultsName, const std::string& resultsText,
                                                const std::string& historyName, const std::string& historyText) {
  for (const std::string& fault : checkResultsGrammar(resultsText).faults) ADD_FAILURE() << resultsName << " " << fault;
  GrammarCheckOptions history;
  history.head = HeadForm::History;
  history.consecutiveKeys = false;
  for (const std::string& fault : checkResultsGrammar(historyText, history).faults)
    ADD_FAILURE() << historyName << " " << fault;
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

#pragma once
// A filling run on the example job in a temporary folder, with the console captured and the
// pauses of the retry loops recorded instead of slept.
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "example_job.h"
#include "run/fill_run.h"
#include "message.h"
#include "test_support.h"

struct InputRun {
  testsupport::TempDir dir;
  FillRun run;
  std::vector<int> pauses;  // milliseconds asked of the sleep double
  FILE* console = std::tmpfile();

  InputRun() {
    run.platform.sleepMs = [this](int ms) { pauses.push_back(ms); };
    run.platform.readKey = [] { return EOF; };
    run.settings.baseName = dir.file("part");
    run.settings.installDirectory = dir.file("install/");
    vBuildFileNames(run.settings, run.variant);
    run.settings.console = console;
    examplejob::writeInstallTree(run.settings.installDirectory);
    examplejob::writeJob(run.settings.baseName);
    vOpenMessageFile(run.settings, FileOpenKind::New);
    vCloseMessageFile(run.settings);
  }
  ~InputRun() {
    vCloseMessageFile(run.settings);
    std::fclose(console);
  }

  void write(const std::string& extension, const std::string& text) const {
    testsupport::writeFile(run.settings.baseName + extension, text);
  }
  std::string report() const { return testsupport::readFile(run.settings.reportPath); }
  std::string consoleText() const {
    std::fflush(console);
    std::string text;
    std::rewind(console);
    for (int c; (c = std::fgetc(console)) != EOF;) text.push_back(static_cast<char>(c));
    return text;
  }

  // Runs a reader; returns true when it ended in a coded stop (the report is closed then,
  // as the program's main does).
  template <class Reader>
  bool stops(Reader reader) {
    try {
      reader(run);
    } catch (const RunStop&) {
      vCloseMessageFile(run.settings);
      return true;
    }
    return false;
  }
};

// `text` with the first occurrence of `from` replaced by `to`.
inline std::string replaced(std::string text, const std::string& from, const std::string& to) {
  size_t at = text.find(from);
  if (at == std::string::npos) throw std::logic_error("fixture text lacks: " + from);
  text.replace(at, from.size(), to);
  return text;
}

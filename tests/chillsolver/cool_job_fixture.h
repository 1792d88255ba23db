#pragma once
// A cooling run on the example job (or a variant of its files) in a temporary folder, its
// stages run in the test process with a platform that never sleeps and a captured console.
#include <filesystem>
#include <functional>
#include <string>

#include "example_job.h"
#include "run/cool_model.h"
#include "run/run_control.h"
#include "run_frame.h"
#include "test_support.h"

struct CoolJob {
  testsupport::TempDir dir;
  std::string base, install;
  CoolModel model;

  explicit CoolJob(bool writeExample = true)
      : base(dir.file("job/part")), install(dir.file("install/")), model(kShellCoolVariant, testPlatform()) {
    examplejob::writeInstallTree(install, testsupport::binaryPath("tools"));
    if (writeExample) examplejob::writeJob(base);
    else std::filesystem::create_directories(dir.file("job"));
    vBuildCoolFileNames(model, base, install);
    model.files.console = std::tmpfile();
  }
  // The surface example job for the build of `variant` (cool's).
  explicit CoolJob(const CoolVariant& variant)
      : base(dir.file("job/part")), install(dir.file("install/")), model(variant, testPlatform()) {
    examplejob::writeInstallTree(install);
    examplejob::writeSurfaceJob(base);
    vBuildCoolFileNames(model, base, install);
    model.files.console = std::tmpfile();
  }
  ~CoolJob() { std::fclose(model.files.console); }
  CoolJob(const CoolJob&) = delete;
  CoolJob& operator=(const CoolJob&) = delete;

  static Platform testPlatform() {
    Platform p = makeSystemPlatform();
    p.sleepMs = [](int) {};
    p.readKey = [] { return -1; };
    return p;
  }
  std::string path(const std::string& extension) const { return base + extension; }
  void write(const std::string& extension, const std::string& text) const { testsupport::writeFile(path(extension), text); }
  std::string console() const { return testsupport::capturedText(model.files.console); }
  bool printed(const std::string& text) const { return console().find(text) != std::string::npos; }
  // Runs `stages` as the program does: 0 when they ran through, else the status of the stop.
  int run(const std::function<void(CoolModel&)>& stages) {
    return iRunStages(model.files, model.platform, [&] { stages(model); });
  }
};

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
#include "vec3.h"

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

// A model of the given nodes and elements (node triples, third 0 for a line, with their kinds),
// for the checks that read nothing but the arrays.
struct ModelBuilder {
  CoolJob job;
  CoolModel& m = job.model;
  ModelBuilder() : job(false) {}
  explicit ModelBuilder(const CoolVariant& variant) : job(variant) {}
  void nodes(const std::vector<Vec3>& points) {
    m.headerNodeTotal = static_cast<int>(points.size());
    m.nodeX.assign(points.size() + 1, 0.0);
    m.nodeY = m.nodeZ = m.nodeX;
    for (std::size_t i = 0; i < points.size(); ++i) {
      m.nodeX[i + 1] = points[i].x;
      m.nodeY[i + 1] = points[i].y;
      m.nodeZ[i + 1] = points[i].z;
    }
    m.nodeCount = m.headerNodeTotal;
  }
  void elements(const std::vector<std::array<int, 3>>& nodes, const std::vector<int>& kinds, double size = 0.0) {
    const std::size_t n = nodes.size() + 1;
    m.elementCount = m.storedElementCount = m.headerElementTotal = static_cast<int>(nodes.size());
    for (auto& v : m.elementNodes) v.assign(n, 0);
    m.elementKind.assign(n, 0);
    m.elementFilePosition.assign(n, 0);
    m.elementSize.assign(n, size);
    m.elementFluidTemperature.assign(n, 0.0f);
    m.elementFilmCoefficient.assign(n, 0.0f);
    for (std::size_t e = 0; e < nodes.size(); ++e) {
      for (int k = 0; k < 3; ++k) m.elementNodes[k][e + 1] = nodes[e][k];
      m.elementKind[e + 1] = kinds[e];
      m.elementFilePosition[e + 1] = static_cast<int>(e + 1);
    }
  }
};

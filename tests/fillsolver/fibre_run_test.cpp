// The example job with a glass-fibre filled ABS (30 % by weight) and the residual stress on,
// through the real stages and time-step loop, the model processing in-process: the fibre
// tensors of the filling, the fibre block of the filling results at the end of filling, and
// the residual-stress profile after packing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "fibre_fixture.h"
#include "input_fixture.h"
#include "modelprep_job.h"
#include "residual_stress_profile.h"
#include "results/fill_snapshot.h"
#include "results_grammar.h"
#include "run/run_control.h"

namespace {

void replaceOnce(std::string& text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  text.replace(at, from.size(), to);
}

// What the end of filling leaves, taken when the weld-line program is started (the end-of-fill
// writers have run by then, the packing has not begun).
struct EndOfFill {
  bool seen = false;
  std::string fillResults;
  FibreOrientationFields fibre;
  std::vector<float> resultant1, resultant2;
};

// The console of the run as a stream that hands every write to the job: the filling results
// file is read when the console reports a further tenth of the cells filled, the line that the
// end-of-step control prints right after the snapshot's result writers.
struct FibreJob;
ssize_t consoleWrite(void* job, const char* text, size_t size);

struct FibreJob {
  InputRun job;
  EndOfFill end;
  std::string consoleText;
  size_t consoleSeen = 0;
  std::vector<std::string> snapshotResults;  // ".FR2" at each 10 % snapshot

  void onConsole(const char* text, size_t size) {
    consoleText.append(text, size);
    for (size_t at; (at = consoleText.find("The cells filled=", consoleSeen)) != std::string::npos;) {
      consoleSeen = at + 1;
      snapshotResults.push_back(testsupport::readFile(job.run.settings.baseName + ".FR2"));
    }
  }

  // Packing of `totalPacking` s, of which the first second is holding.
  explicit FibreJob(const std::string& totalPacking) {
    std::string process = examplejob::processDataText();
    replaceOnce(process, "Fibre filled              = 31011  unit = 0  value = 0",
                "Fibre filled              = 31011  unit = 0  value = 1");
    replaceOnce(process, "Fibre fraction            = 31013  unit = 5  value = 0",
                "Fibre fraction            = 31013  unit = 5  value = 30");
    replaceOnce(process, "Total packing time        = 31009  unit = 1  value = 2",
                "Total packing time        = 31009  unit = 1  value = " + totalPacking);
    job.write(".PRC", process);
    // Glass fibres: aspect ratio 20, expansion 5e-6 1/K, modulus 7.2e11 dyn/cm², Poisson
    // ratio 0.22, density 2.54 g/cm³.
    std::string material = examplejob::materialDataText();
    replaceOnce(material, " Filler                = 0\n", " Filler                = 6 0 20 5e-6 7.2e11 0.22 2.54\n");
    job.write(".MAL", material);

    FillRun& run = job.run;
    cookie_io_functions_t io{};
    io.write = consoleWrite;
    FILE* console = fopencookie(this, "w", io);
    std::setvbuf(console, nullptr, _IONBF, 0);
    run.settings.console = console;
    run.platform.runProgram = [this](const std::string& program, const std::vector<std::string>& argv) {
      if (program.find("knitline") != std::string::npos) {
        end.seen = true;
        end.fillResults = testsupport::readFile(job.run.settings.baseName + ".FR2");
        end.fibre = job.run.fibre;
        end.resultant1 = job.run.stress.stressResultant1;
        end.resultant2 = job.run.stress.stressResultant2;
        return 0;
      }
      std::string message;
      return modelprep::iRunModelPrep(std::vector<std::string>(argv.begin() + 1, argv.end()), message);
    };
    vReadInputData(run);
    vWriteSnapshotHeader(run);
    vCheckAndSetup(run);
    vRunTimeSteps(run);
    run.settings.console = job.console;
    std::fclose(console);
  }
};

ssize_t consoleWrite(void* job, const char* text, size_t size) {
  static_cast<FibreJob*>(job)->onConsole(text, size);
  return static_cast<ssize_t>(size);
}

// The rows of the fibre block whose nine values are all 0: elements without an orientation.
int zeroFibreRows(const std::string& results) {
  const size_t from = results.find("[Fibr_ResultsStr]");
  if (from == std::string::npos) return -1;
  std::istringstream lines(results.substr(from, results.find("[EOF]", from) - from));
  int count = 0;
  for (std::string line; std::getline(lines, line);) {
    std::istringstream row(line);
    long element = 0;
    double v[9];
    if (!(row >> element)) continue;  // the block's head lines
    bool zero = true;
    for (double& x : v) zero = (row >> x) && zero && x == 0.0;
    count += zero;
  }
  return count;
}

bool touchesInlet(const MeshModel& m, int e) {
  for (int k : {m.node1[e], m.node2[e], m.node3[e]}) {
    if (std::abs(m.gateNodeCode[k]) > 1 || m.gateRegionNode[k] == 1) return true;
  }
  return false;
}

TEST(FibreRun, FillingOrientsTheFibresAndPackingBuildsTheResidualStress) {
  FibreJob r("2");
  const FillRun& run = r.job.run;
  const MeshModel& m = run.mesh;
  ASSERT_GE(run.state.packingTime, run.process.totalPackingTime) << r.consoleText;
  ASSERT_TRUE(r.end.seen);
  const int layers = run.compute.layerCount;

  // 30 % glass by weight is about 14 % by volume in the ABS melt; the composite is stiffer and
  // expands less along the fibres than across them.
  EXPECT_GT(run.process.fibreVolumeFraction, 0.12);
  EXPECT_LT(run.process.fibreVolumeFraction, 0.16);
  const Matrix6& c = run.stress.compositeStiffness[1];
  EXPECT_GT(c[0][0], 1.3 * c[1][1]);
  EXPECT_LT(run.stress.expansionLongitudinal[1], run.stress.expansionTransverse[1]);

  // The tensors at the end of filling: the gate triangles hold the fibres across the flow, the
  // others have turned away from that, every tensor has trace 1 and a12 within ±0.5, and the
  // gap filling has given every triangle a value.
  const FibreOrientationFields& t = r.end.fibre;
  int gateTriangles = 0, turned = 0;
  for (int e = 1; e <= m.partElementCount; ++e) {
    if (m.node3[e] <= 0) continue;  // the sprue
    SCOPED_TRACE(e);
    EXPECT_GE(t.fibreElementState[e], 1);
    const bool gate = touchesInlet(m, e);
    gateTriangles += gate;
    for (int l = 1; l <= layers; ++l) {
      const float a11 = t.a11[l][e], a22 = t.a22[l][e], a12 = t.a12[l][e];
      ASSERT_TRUE(std::isfinite(a11) && std::isfinite(a22) && std::isfinite(a12)) << l;
      EXPECT_NEAR(a11 + a22, 1.0f, 1e-6f) << l;
      EXPECT_GE(a22, 0.0f);
      EXPECT_LE(a22, 1.0f);
      EXPECT_LE(std::fabs(a12), 0.5f);
      if (gate) {
        EXPECT_EQ(a11, 0.0f) << l;
        EXPECT_EQ(a22, 1.0f) << l;
        EXPECT_EQ(a12, 0.0f) << l;
      } else if (l < layers && a22 < 0.99f) {
        ++turned;
      }
    }
  }
  EXPECT_GE(gateTriangles, 1);
  EXPECT_GT(turned, 0);

  // The filling results at the end of filling: the fibre block after the velocity blocks, one
  // row per element, in the grammar.
  const CheckedGrammarFile fill = checkResultsGrammar(r.end.fillResults);
  EXPECT_TRUE(fill.ok()) << (fill.faults.empty() ? "" : fill.faults.front());
  const auto* fibre = fill.block("Fibr_ResultsStr");
  ASSERT_NE(fibre, nullptr);
  EXPECT_EQ(fibre->rows, m.partElementCount);
  EXPECT_EQ(fibre->items.size(), 3u);
  EXPECT_LT(r.end.fillResults.find("[Fvel_ResultsStr]"), r.end.fillResults.find("[Fibr_ResultsStr]"));
  // Every 10 % snapshot of the filling rewrote the filling results with the fibre block last.
  ASSERT_GE(r.snapshotResults.size(), 5u);
  for (size_t k = 0; k < r.snapshotResults.size(); ++k) {
    SCOPED_TRACE(k);
    const CheckedGrammarFile g = checkResultsGrammar(r.snapshotResults[k]);
    EXPECT_TRUE(g.ok()) << (g.faults.empty() ? "" : g.faults.front());
    ASSERT_NE(g.block("Fibr_ResultsStr"), nullptr);
    EXPECT_EQ(g.block("Fibr_ResultsStr")->rows, m.partElementCount);
  }
  // Early in the filling the triangles the front has not reached have no orientation yet; the
  // end of filling gives every triangle one from its neighbours, only the sprue stays 0.
  EXPECT_GT(zeroFibreRows(r.snapshotResults.front()), 1);
  EXPECT_EQ(zeroFibreRows(r.end.fillResults), 1);
  // The packing leaves the filling results as the end of filling wrote them.
  EXPECT_EQ(testsupport::readFile(run.settings.baseName + ".FR2"), r.end.fillResults);

  // No stress during filling; after the holding time the cooling part has built tensile
  // thickness-mean stresses.
  for (int e = 1; e <= m.elementCount; ++e) {
    EXPECT_EQ(r.end.resultant1[e], 0.0f) << e;
    EXPECT_EQ(r.end.resultant2[e], 0.0f) << e;
  }
  MessageFiles quiet;
  std::vector<InMoldStressRecord> profile;
  ASSERT_EQ(eReadResidualStressProfile(quiet, run.settings.residualStressPath, profile), TransferFileRead::Read);
  ASSERT_EQ(profile.size(), static_cast<size_t>(m.partElementCount));
  int across = 0;
  for (const InMoldStressRecord& rec : profile) {
    if (m.node3[rec.element] <= 0) continue;  // the sprue
    fibrefixture::expectCooledFibreRecord(rec);
    EXPECT_GT(rec.resultant2, 0.0) << rec.element;
    // Fibres wholly across the flow next to the wall (the gate triangles and the source
    // triangles on the far skin): the factor 1 - R of the reader is 0.5.
    if (t.a22[layers - 1][rec.element] == 1.0f) {
      EXPECT_NEAR(rec.orientationFactor, 0.5, 1e-6) << rec.element;
      ++across;
    }
  }
  EXPECT_GE(across, gateTriangles);
}

// Packing that ends with the holding time: the stress never starts.
TEST(FibreRun, NoResidualStressWhilePackingEndsWithinTheHoldingTime) {
  FibreJob r("1");
  const FillRun& run = r.job.run;
  ASSERT_GE(run.state.packingTime, run.process.totalPackingTime) << r.consoleText;
  MessageFiles quiet;
  std::vector<InMoldStressRecord> profile;
  ASSERT_EQ(eReadResidualStressProfile(quiet, run.settings.residualStressPath, profile), TransferFileRead::Read);
  ASSERT_EQ(profile.size(), static_cast<size_t>(run.mesh.partElementCount));
  for (const InMoldStressRecord& rec : profile) {
    EXPECT_EQ(rec.resultant1, 0.0) << rec.element;
    EXPECT_EQ(rec.resultant2, 0.0) << rec.element;
  }
}

}  // namespace

// The whole chain on one job, as scripts/run-chain.sh runs it: pipe, chillsolver, fillsolver-shell,
// bendsolver-shell and solidbend, chillsolver and fillsolver-shell again, then cool,
// fillsolver-surface and bendsolver-surface. Each program takes what the ones before it wrote;
// the files are read back through the receiving program's own readers, the physics is recomputed
// from them, and the chain repeats to the byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "chain_job.h"
#include "chill_probe.h"
#include "example_job.h"
#include "fill_setup.h"
#include "flow_results_file.h"
#include "job_fixture.h"
#include "pipe_results.h"
#include "results_grammar.h"
#include "test_support.h"
#include "warp_process_results.h"
#include "warp_results_rows.h"

namespace {

namespace fs = std::filesystem;

constexpr int kChainTriangles = 56;  // the example part
constexpr double kMeltC = 230.0, kCoolantC = 25.0, kAmbientC = 25.0;

// The steps of the chain, numbered as the script numbers their console files.
enum Step { kPipe = 1, kChill, kFill, kBend, kSolid, kChillAgain, kFillAgain, kCool, kFillSurface, kBendSurface };
const char* const kStepProgram[] = {"",          "pipe",      "chillsolver",      "fillsolver-shell",
                                    "bendsolver-shell", "solidbend", "chillsolver", "fillsolver-shell",
                                    "cool",      "fillsolver-surface", "bendsolver-surface"};

const char kModelprepStarted[] = "Model Processing 1";
const char kCacheTaken[] = " # Shell model processing has been done ......";
const char kFlowAbsent[] = "   ** FLOW results file 'filename.FT1/FT2/FT3' does not exist\n";
const char kFlowTaken[] = "   * FLOW results file 'filename.FT1/FT2/FT3' existed *\n";
const char kPipeTaken[] = "   ** PIPE results file 'filename.PI1/PI2/PI3' existed *\n";
const char kWallsTaken[] = "   ** COOL results file 'filename.WL1/WL2/WL3'(Cycle Averaged Wall Temperature) existed\n";
const char kStressMismatch[] = "\n !! Warring !!  Residual stress(.RS1/RS2) file element number inconsistent.\n";
const char kNoPartTemperature[] = "\n !! Warring !!  Part temperature(*.PT1/PT2) file doesn't exist.\n";

size_t occurrences(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The chain's folder: the job (job/part.*), solidbend's copy of it (solid/part.*), the install
// tree, and the console of every step (logs/NN-<program>.txt).
struct Chain {
  testsupport::TempDir dir;
  std::string root = dir.file("chain");
  std::string job = root + "/job";
  std::string base = job + "/part";
  std::string solidBase = root + "/solid/part";
  std::string install = root + "/install/";
  testsupport::ProgramResult result;

  // The script on the generated chain job.
  void run(int threads = 8) { result = script({std::to_string(kChainTriangles), std::to_string(threads)}); }
  // The chain job written here, changed by `edit`, then the script on it from step `from`.
  void runEdited(const std::function<void(const Chain&)>& edit, int from = 1) {
    examplejob::writeChainJob(root, {.triangles = kChainTriangles, .toolsBinaryDir = testsupport::binaryPath("tools")});
    edit(*this);
    result = script({"keep", "8"}, from);
  }
  testsupport::ProgramResult script(const std::vector<std::string>& words, int from = 1) const {
    std::vector<std::string> args = {"CHAIN_FROM=" + std::to_string(from), "/bin/bash",
                                     std::string(MOULDSIM_SOURCE_DIR) + "/scripts/run-chain.sh",
                                     testsupport::binaryPath(".")};
    args.insert(args.end(), words.begin(), words.end());
    args.push_back(root);
    return testsupport::runProgram("/usr/bin/env", args, dir.path());
  }
  std::string log(Step step) const {
    char name[64];
    std::snprintf(name, sizeof name, "/logs/%02d-%s.txt", static_cast<int>(step), kStepProgram[step]);
    return testsupport::fileExists(root + name) ? testsupport::readFile(root + name) : std::string();
  }
  std::string read(const std::string& extension) const { return testsupport::readFile(base + extension); }
  // A program of the build on a job of this chain, as the script starts it.
  testsupport::ProgramResult program(const std::string& relative, const std::string& onBase) const {
    return testsupport::runProgram(testsupport::binaryPath(relative), {onBase, "1@", install, "2@", "-cpu", "8"},
                                   fs::path(onBase).parent_path().string());
  }
  // A copy of the job folder beside it, for runs that must leave the chain's files as they are.
  std::string copyOfJob(const std::string& name) const {
    const std::string folder = dir.file(name);
    fs::copy(job, folder, fs::copy_options::recursive);
    return folder + "/part";
  }
};

// The files the script lists for a step: the "-- wrote:" line after its "-- <program>:" line.
std::string writtenBy(const std::string& out, Step step) {
  size_t at = 0;
  for (int k = 1; k <= step; ++k) at = out.find(std::string("-- ") + kStepProgram[k] + ": status", at + 1);
  if (at == std::string::npos) return "";
  const size_t line = out.find("-- wrote: ", at);
  return line == std::string::npos ? "" : out.substr(line, out.find('\n', line) - line);
}

const examplejob::ShellShape& chainShape() {
  static const examplejob::ShellShape shape = examplejob::chainShellShape(examplejob::chainRefinement(kChainTriangles));
  return shape;
}

// The part's two farthest nodes, brought closer by the displacements of a warpage results
// file's first section (mm): the distance before and after, cm.
std::pair<double, double> farthestPairDistances(const std::string& wr2) {
  const auto& nodes = chainShape().nodes;
  size_t a = 0, b = 0;
  double longest = -1;
  for (size_t i = 0; i < nodes.size(); ++i)
    for (size_t j = i + 1; j < nodes.size(); ++j) {
      const double d = std::hypot(nodes[i][0] - nodes[j][0], nodes[i][1] - nodes[j][1], nodes[i][2] - nodes[j][2]);
      if (d > longest) longest = d, a = i, b = j;
    }
  const auto rows = warprows::sectionRows(wr2, "Warp_ResultsStr");
  const int na = static_cast<int>(a + 1), nb = static_cast<int>(b + 1);
  if (!rows.count(na) || !rows.count(nb)) return {longest, longest};
  std::array<double, 3> d{};
  for (int c = 0; c < 3; ++c)
    d[c] = nodes[b][c] + rows.at(nb)[c] / 10.0 - nodes[a][c] - rows.at(na)[c] / 10.0;
  return {longest, std::hypot(d[0], d[1], d[2])};
}

// The coolant chillsolver took for every channel element is pipe's row for it.
void vExpectCoolantOfThePipeResults(const ChillProbe& probe, const std::string& pi2) {
  const ChannelGeometry channels =
      examplejob::chainChannelGeometry(std::max(1, examplejob::chainRefinement(kChainTriangles) / 2));
  const PipeResultsFile pipe = readPipeResults(pi2, static_cast<int>(channels.elements.size()));
  ASSERT_EQ(pipe.status, PipeResultsStatus::Read);
  std::map<int, ChannelFlowResult> rows;
  for (const ChannelFlowResult& r : pipe.rows) rows[r.element] = r;
  int channelElements = 0;
  for (const auto& e : channels.elements) channelElements += e.type != kNeutralChannelType;
  ASSERT_EQ(probe.channels.size(), static_cast<size_t>(channelElements));
  for (const ChannelTaken& c : probe.channels) {
    ASSERT_TRUE(rows.count(c.filePosition)) << c.filePosition;
    const ChannelFlowResult& r = rows.at(c.filePosition);
    EXPECT_EQ(c.flowRate, static_cast<float>(r.flowRate)) << c.filePosition;
    EXPECT_EQ(c.coolantKelvin, static_cast<float>(r.coolantTemperature + 273.15)) << c.filePosition;
    EXPECT_EQ(c.heatCapacity, static_cast<float>(r.heatCapacity)) << c.filePosition;
    EXPECT_EQ(c.conductivity, static_cast<float>(r.conductivity)) << c.filePosition;
    EXPECT_EQ(c.density, static_cast<float>(r.density)) << c.filePosition;
    EXPECT_EQ(c.viscosity, static_cast<float>(r.viscosity)) << c.filePosition;
  }
}

void vReportHeatBalance(const char* run, const ChillProbe& probe) {
  const double imbalance = (probe.fromPart + probe.fromCoolant + probe.fromExterior) / probe.fromPart;
  std::printf("heat balance, %s: part %.6e erg/s, coolant %.6e, exterior %.6e, imbalance %.2f %%\n", run,
              probe.fromPart, probe.fromCoolant, probe.fromExterior, 100.0 * imbalance);
  EXPECT_GT(probe.fromPart, 0.0) << run;
  EXPECT_LT(probe.fromCoolant, 0.0) << run;  // the channels take heat out of the steel
}

// The chain runs through; at every hand-over the receiving program takes the file the one
// before wrote, and the files hold what the physics allows.
TEST(Chain, EveryProgramTakesWhatTheOnesBeforeWrote) {
  Chain chain;
  chain.run();
  ASSERT_EQ(chain.result.exitStatus, 0) << chain.result.out;
  const std::string& out = chain.result.out;
  EXPECT_NE(out.find("every program exited with 0"), std::string::npos);
  // Per program: status, wall time, peak memory and the files it wrote.
  const std::vector<std::pair<Step, std::vector<std::string>>> written = {
      {kPipe, {".PI2", ".PID2"}},
      {kChill, {".WL2", ".CT2", ".CR2", ".CX2", ".3DS", ".CD2"}},
      {kFill, {".FT2", ".PT2", ".RS2", ".KD2"}},
      {kBend, {".WR2", ".WD2", ".WLG2"}},
      {kSolid, {".WR2", ".WD2", ".WLG2"}},
      {kChillAgain, {".WL2", ".CT2", ".CR2", ".CX2"}},
      {kFillAgain, {".FT2", ".PT2", ".RS2"}},
      {kCool, {".CD1"}},
      {kFillSurface, {".FT1", ".PT1", ".RS1", ".KD1"}},
      {kBendSurface, {".WR1", ".WD1"}},
  };
  for (const auto& [step, files] : written) {
    const std::string line = writtenBy(out, step);
    for (const std::string& f : files) EXPECT_NE(line.find(" part" + f + " "), std::string::npos) << step << " " << line;
    EXPECT_TRUE(std::regex_search(out, std::regex(std::string("-- ") + kStepProgram[step] +
                                                  R"(: status 0, wall [0-9.]+ s, peak [0-9.]+ MiB)")))
        << kStepProgram[step];
  }
  // The one label table of the install tree labels every item any program reads.
  for (int step = kPipe; step <= kBendSurface; ++step) {
    const std::string text = chain.log(static_cast<Step>(step));
    EXPECT_FALSE(text.empty()) << kStepProgram[step];
    EXPECT_EQ(text.find("string detected"), std::string::npos) << kStepProgram[step];
  }
  // The second cooling run and the warpage runs take the cache: it is written once.
  EXPECT_EQ(writtenBy(out, kChillAgain).find(".3DS"), std::string::npos);
  EXPECT_EQ(writtenBy(out, kFill).find(".3DS"), std::string::npos);

  // chillsolver, first run: pipe's coolant, no filling results yet.
  const std::string chill = chain.log(kChill);
  EXPECT_NE(chill.find(kPipeTaken), std::string::npos) << chill;
  EXPECT_NE(chill.find(kFlowAbsent), std::string::npos);
  EXPECT_NE(chill.find("   Number of pipe= 2\n"), std::string::npos);
  EXPECT_EQ(chill.find("Warning **"), std::string::npos) << chill;  // no row falls back
  // fillsolver-shell and bendsolver-shell on chillsolver's cache and walls.
  for (Step step : {kFill, kBend, kChillAgain, kFillAgain}) {
    const std::string text = chain.log(step);
    EXPECT_NE(text.find(kCacheTaken), std::string::npos) << kStepProgram[step] << "\n" << text;
    EXPECT_EQ(text.find(kModelprepStarted), std::string::npos) << kStepProgram[step];
  }
  for (Step step : {kFill, kFillAgain}) {
    const std::string text = chain.log(step);
    EXPECT_NE(text.find(kWallsTaken), std::string::npos) << step;
    EXPECT_EQ(text.find("D6001"), std::string::npos) << step;
  }
  // The warpage solvers take ".RS2" and ".PT2" without a warning and run both passes.
  for (Step step : {kBend, kSolid}) EXPECT_EQ(chain.log(step).find("Warring"), std::string::npos) << step;
  EXPECT_EQ(checkResultsGrammar(chain.read(".WR2"), warprows::warpGrammar()).styleExtra, "1");
  EXPECT_EQ(checkResultsGrammar(testsupport::readFile(chain.solidBase + ".WR2"), warprows::warpGrammar()).styleExtra,
            "1");
  // chillsolver, second run: the filling run's ".FT2".
  const std::string again = chain.log(kChillAgain);
  EXPECT_NE(again.find(kFlowTaken), std::string::npos) << again;
  EXPECT_EQ(again.find("D6002"), std::string::npos);
  EXPECT_EQ(again.find("does not exist"), std::string::npos);
  EXPECT_EQ(again.find("Warning **"), std::string::npos);

  // Physics. Pipe: the outlet element of a flow-controlled pipe carries the pipe's flow.
  const ChannelGeometry channels =
      examplejob::chainChannelGeometry(std::max(1, examplejob::chainRefinement(kChainTriangles) / 2));
  const PipeResultsFile pipe = readPipeResults(chain.base + ".PI2", static_cast<int>(channels.elements.size()));
  ASSERT_EQ(pipe.status, PipeResultsStatus::Read);
  int flowPipes = 0;
  for (const PipeSpec& p : examplejob::pipeSpecs()) {
    if (p.controlMode != 0) continue;
    ++flowPipes;
    int outlet = 0;
    for (const auto& e : channels.elements)
      if (e.node2 == p.outletNode || e.node1 == p.outletNode) outlet = e.number;
    ASSERT_GT(outlet, 0);
    const auto row = std::find_if(pipe.rows.begin(), pipe.rows.end(),
                                  [&](const ChannelFlowResult& r) { return r.element == outlet; });
    ASSERT_NE(row, pipe.rows.end());
    // "%.4e" prints five significant digits: the given 100 cm³/s reads back exactly.
    EXPECT_EQ(row->flowRate, p.controlValue) << "pipe " << p.pipeNumber;
  }
  EXPECT_EQ(flowPipes, 1);
  // Mould walls between the coolant (or the room) and the melt; the part between its wall and
  // the melt; the cavity surface of the mould warmer than the coolant.
  const auto walls = wallRows(chain.read(".WL2"));
  const auto part = wallRows(chain.read(".CT2"));
  ASSERT_EQ(walls.size(), chainShape().elements.size());
  ASSERT_EQ(part.size(), walls.size());
  for (size_t k = 0; k < walls.size(); ++k) {
    EXPECT_GE(walls[k].second, std::min(kCoolantC, kAmbientC)) << walls[k].first;
    EXPECT_LE(walls[k].second, kMeltC) << walls[k].first;
    EXPECT_GE(part[k].second, walls[k].second) << part[k].first;
    EXPECT_LE(part[k].second, kMeltC) << part[k].first;
  }
  const auto results = warprows::sectionRows(chain.read(".CR2"), "Cool_ResultsStr");
  const int partNodes = static_cast<int>(chainShape().nodes.size());
  int cavityRows = 0;
  for (const auto& [node, values] : results) {
    if (node > partNodes) continue;  // the channel nodes follow the part's
    ASSERT_EQ(values.size(), 4u);
    EXPECT_GT(values[2], kCoolantC) << "node " << node;  // 23007, the mould temperature
    ++cavityRows;
  }
  EXPECT_EQ(cavityRows, partNodes);
  // Both warpage results shrink the part: its two farthest nodes come closer.
  for (const std::string& path : {chain.base + ".WR2", chain.solidBase + ".WR2"}) {
    const auto [before, after] = farthestPairDistances(testsupport::readFile(path));
    EXPECT_LT(after, before) << path;
  }

  // The readers of the receiving programs on the chain's files, in this process. chillsolver
  // on a copy of the job before its first run (no ".FT2") and before its second.
  const std::string first = chain.copyOfJob("before-first-cooling");
  fs::remove(first + ".FT2");
  const ChillProbe probeFirst = probeChillsolver(first, chain.install);
  ASSERT_EQ(probeFirst.status, 0) << probeFirst.console;
  vExpectCoolantOfThePipeResults(probeFirst, first + ".PI2");
  for (const PartMeltTaken& t : probeFirst.partElements) EXPECT_FLOAT_EQ(t.meltKelvin, kMeltC + 273.15);
  vReportHeatBalance("first cooling run", probeFirst);

  const std::string second = chain.copyOfJob("before-second-cooling");
  const ChillProbe probeSecond = probeChillsolver(second, chain.install);
  ASSERT_EQ(probeSecond.status, 0) << probeSecond.console;
  vExpectCoolantOfThePipeResults(probeSecond, second + ".PI2");
  std::vector<double> flow;
  ASSERT_EQ(eReadFlowResults(second + ".FT2", flow), TransferFileRead::Read);
  ASSERT_EQ(probeSecond.partElements.size(), chainShape().elements.size());
  for (const PartMeltTaken& t : probeSecond.partElements) {
    double sum = 0;
    for (int n : t.nodes) sum += flow[static_cast<size_t>(n - 1)];
    EXPECT_EQ(t.meltKelvin, static_cast<float>(sum / static_cast<double>(t.nodes.size())));
  }
  vReportHeatBalance("second cooling run", probeSecond);

  // fillsolver-shell's walls are those of ".WL2" on every triangle. (Runners keep the melt
  // temperature of the geometry file; the example part has no connector.)
  const FillingSetUp fill(chain.base, chain.install);
  const MeshModel& m = fill.run.mesh;
  const auto lastWalls = wallRows(chain.read(".WL2"));
  ASSERT_EQ(lastWalls.size(), static_cast<size_t>(m.partElementCount));
  for (const auto& [element, celsius] : lastWalls) {
    if (chainShape().elements[static_cast<size_t>(element - 1)].node3 == 0) continue;
    EXPECT_FLOAT_EQ(m.wallTemperatureA[static_cast<size_t>(element)], static_cast<float>(celsius + 273.15)) << element;
  }
}

// Every file of a chain folder with the folder's path, the date and time, the release time and
// the CPU-time lines masked.
std::map<std::string, std::string> maskedFiles(const Chain& chain) {
  static const std::regex clock("(Released Time: [^\\n]*|CPU [Tt]ime[^\\n]*|Date/time[^\\n]*)");
  std::map<std::string, std::string> files;
  for (const std::string folder : {"/job", "/solid"})
    for (const auto& entry : fs::directory_iterator(chain.root + folder)) {
      std::string text = testsupport::readFile(entry.path().string());
      for (size_t at = text.find(chain.root); at != std::string::npos; at = text.find(chain.root, at))
        text.replace(at, chain.root.size(), "<R>");
      files[folder + "/" + entry.path().filename().string()] = std::regex_replace(text, clock, "<T>");
    }
  return files;
}

// The report and log-message files and the weld-line stand-in's record of its command line:
// they show the thread count; every other file is a result.
bool bResultFile(const std::string& name) {
  static const std::regex notResult(R"(.*\.(KD|KLG|WD|WLG|CD|CLG|PID)[12]$|.*\.knitline$)");
  return !std::regex_match(name, notResult);
}

// A second chain gives the same files but for the clock lines; one thread gives the same
// result files as eight.
TEST(Chain, RepeatsToTheByteOnAnyThreadCount) {
  Chain a, b, one;
  std::thread ta([&] { a.run(8); }), tb([&] { b.run(8); }), tone([&] { one.run(1); });
  ta.join();
  tb.join();
  tone.join();
  ASSERT_EQ(a.result.exitStatus, 0) << a.result.out;
  ASSERT_EQ(b.result.exitStatus, 0) << b.result.out;
  ASSERT_EQ(one.result.exitStatus, 0) << one.result.out;
  const auto filesA = maskedFiles(a), filesB = maskedFiles(b), filesOne = maskedFiles(one);
  ASSERT_GT(filesA.size(), 40u);
  std::vector<std::string> names, otherNames;
  for (const auto& [name, text] : filesA) names.push_back(name);
  for (const auto& [name, text] : filesB) otherNames.push_back(name);
  EXPECT_EQ(names, otherNames);
  int results = 0;
  for (const auto& [name, text] : filesA) {
    EXPECT_TRUE(filesB.count(name) && filesB.at(name) == text) << name << " differs between two runs";
    if (!bResultFile(name)) continue;
    ++results;
    EXPECT_TRUE(filesOne.count(name) && filesOne.at(name) == text) << name << " differs between -cpu 1 and -cpu 8";
  }
  EXPECT_GT(results, 30);
}

// A program that stops ends the chain, and the script names the program, its status and its
// report file. A channel triangle in the channel file stops pipe, the first program that reads
// it (D5006); put in after pipe's run, it stops chillsolver with the same code.
TEST(Chain, ChannelTriangleStopsTheChain) {
  const auto triangle = [](const Chain& c) {
    ChannelGeometry g = examplejob::chainChannelGeometry(1);
    g.elements[0].node3 = 3;
    testsupport::writeFile(c.base + ".CG2", sChannelGeometryText(g));
  };
  Chain atPipe;
  atPipe.runEdited(triangle);
  EXPECT_EQ(atPipe.result.exitStatus, 1) << atPipe.result.out;
  EXPECT_NE(atPipe.result.out.find("run-chain: pipe stopped with status 1; report file " + atPipe.base + ".PID2"),
            std::string::npos)
      << atPipe.result.out;
  EXPECT_NE(atPipe.log(kPipe).find("!! Error D5006 !!  The channel elm.     1 cannot be a triangle element"),
            std::string::npos);
  EXPECT_EQ(atPipe.log(kChill), "");  // nothing runs after the stop

  Chain atCooling;
  atCooling.runEdited([&](const Chain& c) {
    ASSERT_EQ(testsupport::runProgram(testsupport::binaryPath("pipe/pipe"), {c.base, "1@"}, c.job).exitStatus, 0);
    triangle(c);
  }, 2);
  EXPECT_EQ(atCooling.result.exitStatus, 1) << atCooling.result.out;
  EXPECT_NE(atCooling.result.out.find("run-chain: chillsolver stopped with status 1; report file " + atCooling.base +
                                      ".CD2"),
            std::string::npos)
      << atCooling.result.out;
  EXPECT_NE(atCooling.log(kChill).find("D5006"), std::string::npos) << atCooling.log(kChill);
  EXPECT_EQ(atCooling.log(kFill), "");
  EXPECT_FALSE(testsupport::fileExists(atCooling.base + ".RS2"));
}

// The chain folder is written anew, but a folder that holds something else is left alone.
TEST(Chain, LeavesAFolderOfOtherFilesAlone) {
  Chain chain;
  fs::create_directories(chain.root);
  testsupport::writeFile(chain.root + "/notes.txt", "mine");
  chain.run();
  EXPECT_EQ(chain.result.exitStatus, 1);
  EXPECT_NE(chain.result.out.find("is no chain folder of an earlier run"), std::string::npos) << chain.result.out;
  EXPECT_EQ(testsupport::readFile(chain.root + "/notes.txt"), "mine");
}

// Without pipe results chillsolver gives every channel the process coolant, and the shell chain
// after it still ends with status 0.
TEST(Chain, WithoutPipeResultsTheCoolingRunTakesTheProcessCoolant) {
  testsupport::TempDir dir;
  const std::string base = examplejob::writeChainJob(dir.file("chain"), {.triangles = kChainTriangles,
                                                                          .toolsBinaryDir = testsupport::binaryPath("tools")});
  const std::string install = dir.file("chain/install/");
  const ChillProbe probe = probeChillsolver(base, install);
  ASSERT_EQ(probe.status, 0) << probe.console;
  EXPECT_EQ(probe.console.find("PIPE results file"), std::string::npos);
  ASSERT_FALSE(probe.channels.empty());
  for (const ChannelTaken& c : probe.channels) {
    EXPECT_EQ(c.flowRate, 100.0f) << c.filePosition;  // the process coolant's 100 cm³/s
    EXPECT_EQ(c.coolantKelvin, static_cast<float>(kCoolantC + 273.15)) << c.filePosition;
  }
  for (const char* program : {"fillsolver/fillsolver-shell", "bendsolver/bendsolver-shell", "chillsolver/chillsolver",
                              "fillsolver/fillsolver-shell"}) {
    const auto r = testsupport::runProgram(testsupport::binaryPath(program), {base, "1@", install, "2@", "-cpu", "8"},
                                           dir.file("chain/job"));
    EXPECT_EQ(r.exitStatus, 0) << program << "\n" << r.out;
  }
}

// The warpage solvers after the chain on a damaged or missing filling result: a truncated
// stress profile gives the mismatch warning and the one demoulding pass; without ".PT2" the
// only warning is the part-temperature one and the temperatures come from ".CT2".
TEST(Chain, WarpageSolversOnDamagedOrMissingFillingResults) {
  Chain chain;
  chain.run();
  ASSERT_EQ(chain.result.exitStatus, 0) << chain.result.out;
  const std::vector<std::pair<std::string, std::string>> runs = {{"bendsolver/bendsolver-shell", chain.base},
                                                                 {"solidbend/solidbend", chain.solidBase}};
  for (const auto& [program, base] : runs) {
    const std::string profile = testsupport::readFile(base + ".RS2");
    const std::string partTemperature = testsupport::readFile(base + ".PT2");
    testsupport::writeFile(base + ".RS2", profile.substr(0, profile.size() / 2));
    const auto truncated = chain.program(program, base);
    EXPECT_EQ(truncated.exitStatus, 0) << program << "\n" << truncated.out;
    EXPECT_EQ(occurrences(truncated.out, kStressMismatch), 1u) << program << "\n" << truncated.out;
    EXPECT_EQ(occurrences(truncated.out, "Warring"), 1u) << program;
    EXPECT_EQ(checkResultsGrammar(testsupport::readFile(base + ".WR2"), warprows::warpGrammar()).styleExtra, "0")
        << program;

    testsupport::writeFile(base + ".RS2", profile);
    fs::remove(base + ".PT2");
    const auto noPart = chain.program(program, base);
    EXPECT_EQ(noPart.exitStatus, 0) << program << "\n" << noPart.out;
    EXPECT_EQ(occurrences(noPart.out, kNoPartTemperature), 1u) << program << "\n" << noPart.out;
    EXPECT_EQ(occurrences(noPart.out, "Warring"), 1u) << program;
    // The shared reader of the warpage programs takes the cooling run's part temperatures.
    std::vector<int> node3 = {0};
    for (const auto& e : chainShape().elements) node3.push_back(e.node3);
    MessageFiles quiet;
    quiet.console = std::tmpfile();
    const WarpProcessResults r = readWarpProcessResults(
        quiet, {base + ".RS2", base + ".PT2", base + ".CT2"}, node3, CoolingTemperatureRow::OneValue);
    std::fclose(quiet.console);
    EXPECT_EQ(r.temperatureSource, TemperatureSource::Cooling) << program;
    const auto cooling = wallRows(testsupport::readFile(base + ".CT2"));
    ASSERT_EQ(r.temperatureRecords.size(), cooling.size());
    for (size_t k = 0; k < cooling.size(); ++k)
      EXPECT_NEAR(r.temperatureRecords[k].topK, cooling[k].second + 273.15, 1e-4) << k;
    testsupport::writeFile(base + ".PT2", partTemperature);
  }
}

// The surface chain on cool's results: fillsolver-surface takes ".WL1" and bendsolver-surface
// ".CT1" with face 1 on top. cool writes its mould-wall and part temperatures once its mould
// solve is in place.
TEST(ChainSurface, FillingAndWarpageTakeTheSurfaceCoolingResults) {
  Chain chain;
  chain.run();
  ASSERT_EQ(chain.result.exitStatus, 0) << chain.result.out;
  const std::string cool = chain.log(kCool);
  EXPECT_NE(cool.find(kPipeTaken), std::string::npos) << cool;
  for (const std::string extension : {".WL1", ".CR1", ".CT1"})
    EXPECT_NE(writtenBy(chain.result.out, kCool).find(" part" + extension + " "), std::string::npos) << extension;
  const std::string fill = chain.log(kFillSurface);
  EXPECT_NE(fill.find(kWallsTaken), std::string::npos) << fill;
  EXPECT_EQ(fill.find("D6001"), std::string::npos);

  fs::remove(chain.base + ".PT1");
  const auto warp = chain.program("bendsolver/bendsolver-surface", chain.base);
  EXPECT_EQ(warp.exitStatus, 0) << warp.out;
  EXPECT_EQ(occurrences(warp.out, kNoPartTemperature), 1u) << warp.out;
  EXPECT_EQ(occurrences(warp.out, "Warring"), 1u);
  const examplejob::ShellShape surface =
      examplejob::chainSurfaceShape(examplejob::chainRefinement(kChainTriangles));
  std::vector<int> node3 = {0};
  for (const auto& e : surface.elements) node3.push_back(e.node3);
  MessageFiles quiet;
  quiet.console = std::tmpfile();
  const WarpProcessResults r = readWarpProcessResults(quiet, {chain.base + ".RS1", chain.base + ".PT1", chain.base + ".CT1"},
                                                      node3, CoolingTemperatureRow::TopAndBottom);
  std::fclose(quiet.console);
  EXPECT_EQ(r.temperatureSource, TemperatureSource::Cooling);
  // ".CT1" rows: element, face 1 (top), face 2 (bottom), °C.
  std::istringstream in(chain.read(".CT1"));
  std::string title;
  std::getline(in, title);
  int element = 0;
  double top = 0, bottom = 0;
  size_t k = 0;
  while (in >> element >> top >> bottom) {
    ASSERT_LT(k, r.temperatureRecords.size());
    EXPECT_NEAR(r.temperatureRecords[k].topK, top + 273.15, 1e-4) << element;
    EXPECT_NEAR(r.temperatureRecords[k].bottomK, bottom + 273.15, 1e-4) << element;
    ++k;
  }
  EXPECT_EQ(k, surface.elements.size());
}

}  // namespace

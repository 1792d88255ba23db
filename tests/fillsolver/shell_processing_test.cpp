#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <tuple>

#include "shell/fill_shell_model.h"
#include "model_prep.h"
#include "shell_fixture.h"
#include "shell_model_cache.h"
#include "shell_texts.h"

namespace {

using testsupport::fileExists;
using testsupport::readFile;
using testsupport::writeFile;

// The elements of a processed model, for comparing two runs.
struct ElementList {
  std::vector<std::array<int, 4>> nodesAndType;
  std::vector<double> thickness;
  std::vector<int> links;
  bool operator==(const ElementList&) const = default;
};
ElementList elements(const FillRun& run) {
  ElementList list;
  const MeshModel& m = run.mesh;
  for (int e = 1; e <= run.state.activeElementCount; ++e) {
    list.nodesAndType.push_back({m.node1[e], m.node2[e], m.node3[e], m.elementType[e]});
    list.thickness.push_back(m.thickness[e]);
    list.links.push_back(m.gateRegionLink[e]);
  }
  return list;
}

constexpr const char* kFreshLines = SHELL_PROCESSING_LINES;
constexpr const char* kCachedLine = SHELL_CACHE_READ_LINE;

TEST(ShellModelProcessing, FreshRunStartsModelPrepPairsTheSkinsAndWritesTheCache) {
  const examplejob::ShellShape shape = gatedThinBox();
  ShellRun job(shape);
  vShellModelProcessing(job.run);
  const MeshModel& m = job.run.mesh;

  // modelprep started once, with the program file and the four words.
  ASSERT_EQ(job.starts.size(), 1u);
  const std::string folder = job.run.settings.installDirectory + "Software/R-Ivuru/modelprep";
  const std::vector<std::string> words = {folder + "/modelprep.exe", folder + "/modelprep.exe",
                                          job.run.settings.baseName, "1@", folder, "2@"};
  EXPECT_EQ(job.starts[0], words);
  EXPECT_EQ(iCountModelPrepRecords(job.path(".TKS")), 98);  // 96 triangles, 2 sprue elements
  EXPECT_EQ(job.consoleText(), kFreshLines);
  EXPECT_NE(job.report().find("<br>\n<br>\n # Shell model processing ......\n<br>    Model Processing 1 ....\n"
                              "<br>    Model Processing 2 ....\n<br>    Model Processing 3 ....\n"
                              "<br>    Model Processing 4 ....\n<br>    Model Processing Complete \n"),
            std::string::npos);

  // Connectors behind the 98 part elements: the plain pass joins the 9 interior nodes of the
  // bottom face to the nodes 0.2 cm above (type -2); the gate region of the sprue's foot takes
  // one of them over as its type -1 link.
  const int total = job.run.state.activeElementCount;
  ASSERT_EQ(m.elementCount, total);
  int plain = 0, gate = 0;
  for (int e = 99; e <= total; ++e) {
    SCOPED_TRACE(e);
    EXPECT_EQ(m.node3[e], 0);
    EXPECT_EQ(m.thickness[e], 0.0);
    const int a = m.node1[e], b = m.node2[e];
    EXPECT_DOUBLE_EQ(m.nodeX[a], m.nodeX[b]);
    EXPECT_DOUBLE_EQ(m.nodeY[a], m.nodeY[b]);
    EXPECT_NEAR(std::fabs(m.nodeZ[a] - m.nodeZ[b]), 0.2, 1e-12);
    if (m.elementType[e] == -2) {
      ++plain;
      EXPECT_EQ(m.gateRegionLink[e], 0);
      EXPECT_GT(m.nodeX[a], 0.0);
      EXPECT_LT(m.nodeX[a], 10.0);
      EXPECT_GT(m.nodeY[a], 0.0);
      EXPECT_LT(m.nodeY[a], 10.0);
    } else {
      ++gate;
      EXPECT_EQ(m.elementType[e], -1);
      EXPECT_EQ(m.gateRegionLink[e], 1);
      EXPECT_LE(std::hypot(m.nodeX[a] - 5.0, m.nodeY[a] - 5.0), 2.5 * std::sqrt(2.0));  // beside the sprue
    }
  }
  EXPECT_EQ(plain, 8);
  EXPECT_EQ(gate, 1);

  // The cache: 46 + 34 N + 76 E' bytes; the gate-region connector is not in it.
  const std::string cache = readFile(job.path(".3DS"));
  ASSERT_EQ(cache.size(), 46u + 34u * 52 + 76u * 107);
  EXPECT_EQ(testsupport::int32At(cache, 1), 98);
  EXPECT_EQ(testsupport::int32At(cache, 6), 107);
  EXPECT_EQ(testsupport::int32At(cache, 11), 52);
  EXPECT_EQ(testsupport::int32At(cache, 15), (52 + 98) / 2);
  // Walls are no thinner than 0.025 cm and the sprue keeps its diameter.
  for (int e = 1; e <= 96; ++e) EXPECT_GE(m.thickness[e], 0.025) << e;
  EXPECT_EQ(m.thickness[97], 0.5);
  EXPECT_EQ(m.elementType[97], 2);
}

// The thickness correction of the geometry file as the reader leaves it: correction values c
// on the lines of the triangles (ratio 1/c) and, unless `everyLine`, none on the first one
// (so the mesh has no correction on every line: thicknessCorrection 0).
void vSetCorrection(FillRun& run, double c, bool everyLine) {
  MeshModel& m = run.mesh;
  m.thicknessCorrection = everyLine ? 1 : 0;
  for (int e = 1; e <= m.partElementCount; ++e) {
    if (m.node3[e] == 0 || (!everyLine && e == 1)) continue;
    m.fileThickness[e] = 0.2;
    m.thicknessRatio[e] = 1.0 / c;
  }
}

TEST(ShellModelProcessing, SecondRunReadsTheCacheAndBuildsTheSameModel) {
  // The walls measured by modelprep are 0.2 cm (the gap of the box): a triangle with
  // correction value c ends at 0.2 / c in the fresh run and in every run that reads the cache
  // (never 0.2 / c^2).
  struct Case {
    const char* what;
    double c;
    bool everyLine;
    double wall;  // thickness of triangle 2 after the processing
  };
  const Case cases[] = {
      {"no correction", 1.0, false, 0.2},
      {"correction value 2 on all but one line", 2.0, false, 0.1},
      {"correction value 2 on every line", 2.0, true, 0.1},
      {"correction value 0.5 on all but one line", 0.5, false, 0.4},
  };
  const examplejob::ShellShape shape = gatedThinBox();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ShellRun first(shape);
    vSetCorrection(first.run, c.c, c.everyLine);
    vShellModelProcessing(first.run);
    EXPECT_DOUBLE_EQ(first.run.mesh.thickness[2], c.wall);
    const std::string cache = readFile(first.path(".3DS"));

    // A second and a third run on the same job files.
    for (int rerun = 2; rerun <= 3; ++rerun) {
      SCOPED_TRACE(rerun);
      ShellRun next(shape);
      vSetCorrection(next.run, c.c, c.everyLine);
      writeFile(next.path(".TKS"), readFile(first.path(".TKS")));
      writeFile(next.path(".3DS"), readFile(first.path(".3DS")));
      vShellModelProcessing(next.run);
      EXPECT_TRUE(next.starts.empty());
      EXPECT_EQ(next.consoleText(), kCachedLine);
      EXPECT_EQ(next.report().find("Model Processing"), std::string::npos);
      EXPECT_EQ(readFile(next.path(".3DS")), cache);
      EXPECT_EQ(elements(next.run), elements(first.run));
      EXPECT_EQ(next.run.mesh.elementCount, first.run.mesh.elementCount);
    }

    // Without ".TKS" the gate-region processing starts modelprep for the pairs.
    ShellRun third(shape);
    vSetCorrection(third.run, c.c, c.everyLine);
    writeFile(third.path(".3DS"), cache);
    vShellModelProcessing(third.run);
    EXPECT_EQ(third.starts.size(), 1u);
    EXPECT_EQ(elements(third.run), elements(first.run));
  }
}

TEST(ShellModelProcessing, CacheOfAnotherMeshOrTornIsReprocessed) {
  const examplejob::ShellShape shape = gatedThinBox();
  ShellRun reference(shape);
  vShellModelProcessing(reference.run);
  const std::string cache = readFile(reference.path(".3DS"));
  const std::string tks = readFile(reference.path(".TKS"));
  const ElementList fresh = elements(reference.run);

  // A cache with more connectors than the fresh model (its element count raised and
  // records appended), whose node 30 no longer matches: nothing of it may stay behind.
  std::string padded = cache + cache.substr(cache.size() - 76 * 3);
  const int storedElements = testsupport::int32At(cache, 6) + 3;
  std::memcpy(&padded[6], &storedElements, 4);
  // A cache whose part element e holds another node in slot `slot` (1..3) than the geometry.
  auto otherNode = [&](int e, int slot) {
    std::string bytes = cache;
    const std::size_t at = 46 + 34 * 52 + 76 * static_cast<std::size_t>(e - 1) + 1 + 4 * static_cast<std::size_t>(slot);
    const int node = testsupport::int32At(cache, at) % 50 + 1;
    std::memcpy(&bytes[at], &node, 4);
    return bytes;
  };
  // A cache whose value at byte `at` (an int or a double) is replaced.
  auto withInt = [&](std::size_t at, int value) {
    std::string bytes = cache;
    std::memcpy(&bytes[at], &value, 4);
    return bytes;
  };
  auto withDouble = [&](std::size_t at, double value) {
    std::string bytes = cache;
    std::memcpy(&bytes[at], &value, 8);
    return bytes;
  };
  const std::size_t elementRecords = 46 + 34 * 52;
  auto record = [&](int e) { return elementRecords + 76 * static_cast<std::size_t>(e - 1); };
  // The ".TKS" of the mesh before the change: other walls and no pairs.
  std::vector<ModelPrepRecord> staleRecords;
  for (long k = 1; k <= 98; ++k) staleRecords.push_back({k, 0, 0.35});
  struct Case {
    const char* what;
    int node;        // node moved in the model, 0 none
    int axis;        // coordinate moved
    bool otherMesh;  // a sound cache of another mesh: the ".TKS" beside it is stale too
    std::string bytes;
  };
  const Case cases[] = {
      {"node 1 moved by 2e-5", 1, 0, true, cache},
      {"node 30 moved by 2e-5 in y only", 30, 1, true, cache},
      {"node 30 moved, cache with extra connectors", 30, 2, true, padded},
      {"a part triangle with another third node", 0, 0, true, otherNode(40, 3)},
      {"a sprue element with another first node", 0, 0, true, otherNode(97, 1)},
      {"cache cut short", 0, 0, false, cache.substr(0, cache.size() - 10)},
      {"cache with a foreign header", 0, 0, false, "3DS" + cache.substr(3)},
      {"pair class 5", 0, 0, false, withInt(record(3) + 59, 5)},
      {"a connector with a third node", 0, 0, false, withInt(record(100) + 13, 7)},
      {"a triangle of thickness 0", 0, 0, false, withDouble(record(5) + 26, 0.0)},
      {"a triangle of thickness nan", 0, 0, false, withDouble(record(5) + 26, std::nan(""))},
      {"thickness factor 0", 0, 0, false, withDouble(28, 0.0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ShellRun job(shape);
    if (c.node > 0) {
      auto& v = c.axis == 0 ? job.run.mesh.nodeX : c.axis == 1 ? job.run.mesh.nodeY : job.run.mesh.nodeZ;
      v[c.node] += 2e-5;
    }
    if (c.otherMesh) {
      ASSERT_TRUE(bWriteModelPrepRecords(job.path(".TKS"), staleRecords));
    } else {
      writeFile(job.path(".TKS"), tks);
    }
    writeFile(job.path(".3DS"), c.bytes);
    vShellModelProcessing(job.run);
    EXPECT_EQ(job.consoleText(), kFreshLines);
    // After a cache of another mesh modelprep runs again although the old ".TKS" holds one
    // record per element; a cache that tells nothing leaves the matching ".TKS" in use.
    EXPECT_EQ(job.starts.size(), c.otherMesh ? 1u : 0u);
    EXPECT_EQ(readFile(job.path(".TKS")), tks);
    EXPECT_EQ(elements(job.run), fresh);
    const std::string rewritten = readFile(job.path(".3DS"));
    EXPECT_EQ(rewritten.size(), cache.size());
    if (c.node == 0) {
      EXPECT_EQ(rewritten, cache);
    } else {
      EXPECT_NE(rewritten, cache);
    }
  }
}

TEST(ShellModelProcessing, ModelPrepOutputMissingShortOrStale) {
  const examplejob::ShellShape shape = gatedThinBox();
  ShellRun reference(shape);
  vShellModelProcessing(reference.run);
  const std::string tks = readFile(reference.path(".TKS"));
  const std::string oneShort = tks.substr(0, tks.rfind('\n', tks.size() - 2) + 1);

  // One record per element, but record 60 numbered 61 (and 61 numbered 60): the file is not
  // of this mesh.
  std::string misnumbered = tks;
  const std::size_t at60 = misnumbered.find("\n60   ") + 1, at61 = misnumbered.find("\n61   ") + 1;
  misnumbered.replace(at60, 2, "61");
  misnumbered.replace(at61, 2, "60");

  // One record short, or misnumbered: modelprep runs again although the file exists.
  const std::string* const stale[] = {&oneShort, &misnumbered};
  for (const std::string* before : stale) {
    SCOPED_TRACE(before == &oneShort ? "one record short" : "misnumbered");
    ShellRun job(shape);
    writeFile(job.path(".TKS"), *before);
    vShellModelProcessing(job.run);
    EXPECT_EQ(job.starts.size(), 1u);
    EXPECT_EQ(readFile(job.path(".TKS")), tks);
    EXPECT_EQ(elements(job.run), elements(reference.run));
  }
  // modelprep leaves nothing, a short file or the misnumbered one: a coded stop, nothing
  // read past the file or from a record out of place.
  struct Case {
    const char* what;
    const std::string* before;  // ".TKS" before the run, nullptr none
    std::string message;
  };
  const std::string path = reference.path(".TKS");
  const Case cases[] = {
      {"missing", nullptr, "\n !! Error D1026 !!  Model processing output file '" + path + "' not found \n"},
      {"short", &oneShort,
       "\n !! Error D1027 !!  Model processing output file '" + path + "' holds 97 of 98 element records; record 98 cannot be read \n"},
      {"misnumbered", &misnumbered,
       "\n !! Error D1027 !!  Model processing output file '" + path + "' holds 59 of 98 element records; record 60 cannot be read \n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ShellRun job(shape);
    job.modelPrep = ShellRun::ModelPrep::Nothing;
    if (c.before) writeFile(job.path(".TKS"), *c.before);
    EXPECT_TRUE(job.stops(vShellModelProcessing));
    EXPECT_EQ(job.starts.size(), 1u);
    const std::string message = std::string(c.message).replace(c.message.find(path), path.size(), job.path(".TKS"));
    EXPECT_NE(job.consoleText().find(message), std::string::npos) << job.consoleText();
    EXPECT_FALSE(fileExists(job.path(".3DS")));
  }
}

TEST(ShellModelProcessing, PairsOutsideThePartCountAsNone) {
  // Plates 0.2 apart whose ".TKS" names elements beyond the part and negative ones: the
  // triangles concerned get no connectors, the others do.
  const examplejob::ShellShape plates = examplejob::parallelPlates(10.0, 4, 0.2);
  ShellRun job(plates);
  std::vector<ModelPrepRecord> records;
  for (long k = 1; k <= 64; ++k) records.push_back({k, k <= 32 ? k + 32 : k - 32, 0.2});
  for (long k : {1, 2, 33, 34}) records[static_cast<std::size_t>(k - 1)].pairedElement = k < 33 ? 64 + k : -k;
  ASSERT_TRUE(bWriteModelPrepRecords(job.path(".TKS"), records));
  vRunModelPrep(job.run);
  EXPECT_TRUE(job.starts.empty());
  const MeshModel& m = job.run.mesh;
  for (int k : {1, 2, 33, 34}) EXPECT_EQ(m.pairedElement[k], 0) << k;
  // Of the 25 facing node pairs only the corner (0, 0), whose triangles are the unpaired
  // 1, 2 and 33, 34, stays apart.
  EXPECT_EQ(job.run.state.activeElementCount, 64 + 24);
}

TEST(ShellModelProcessing, WallBoundsReachTheCache) {
  // modelprep thicknesses below 0.025 cm and above the smallest part extent: the cache holds
  // the bounded walls (the geometry file has no correction values).
  const examplejob::ShellShape plates = examplejob::parallelPlates(10.0, 2, 0.2);
  struct Case {
    double measured, cached;
  };
  for (const Case c : {Case{0.01, 0.025}, Case{0.5, 0.2}}) {
    SCOPED_TRACE(c.measured);
    ShellRun job(plates);
    std::vector<ModelPrepRecord> records;
    for (long k = 1; k <= 16; ++k) records.push_back({k, 0, c.measured});
    ASSERT_TRUE(bWriteModelPrepRecords(job.path(".TKS"), records));
    vProcessShellModel(job.run);
    ShellModelCache cache;
    ASSERT_EQ(eReadShellCache(job.path(".3DS"), cache), ShellCacheRead::Read);
    ASSERT_EQ(cache.elements.size(), 16u);
    for (const auto& el : cache.elements) EXPECT_DOUBLE_EQ(el.thickness, c.cached);
  }
}

TEST(ShellModelProcessing, ConnectorFilterDropsImplausiblyLongConnectors) {
  // Plates 10 x 10 cm, 0.2 apart, walls 0.2, 4 x 4 squares: lower node 1 + 5 j + i sits
  // under upper node 26 + 5 j + i. Node 13 is (5, 5, 0), 39 is (7.5, 5, 0.2) (2.508 cm
  // away), 1 is (0, 0, 0), 29 is (7.5, 0, 0.2) (7.503 cm away).
  using Link = std::tuple<int, int, int>;  // node1, node2, type
  std::vector<Link> facing;
  for (int i = 1; i <= 25; ++i) facing.push_back({i, i + 25, -2});
  auto with = [&](Link extra) {  // the facing links with `extra` among them, after the 12th
    std::vector<Link> links(facing.begin(), facing.begin() + 12);
    links.push_back(extra);
    links.insert(links.end(), facing.begin() + 12, facing.end());
    return links;
  };
  struct Case {
    const char* what;
    std::vector<Link> links;
    double wall;  // thickness of the triangles at the long link's nodes
    std::vector<Link> kept;
  };
  const Case cases[] = {
      {"a long link over walls 1 cm thick", {{13, 39, -1}}, 1.0, {{13, 39, -1}}},
      {"longer than three local walls", {{13, 39, -1}}, 0.2, {}},
      {"longer than three mean links", with({13, 39, -1}), 1.0, facing},
      {"longer than half the part", {{1, 29, -1}}, 2.6, {}},
  };
  const examplejob::ShellShape plates = examplejob::parallelPlates(10.0, 4, 0.2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FillRun run;
    ShellRun::load(run, plates);
    MeshModel& m = run.mesh;
    const auto [a, b, type] = c.links.size() == 1 ? c.links[0] : c.links[12];
    for (int e = 1; e <= 64; ++e) {
      for (int node : {m.node1[e], m.node2[e], m.node3[e]})
        if (node == a || node == b) m.thickness[e] = c.wall;
    }
    for (const auto& [n1, n2, t] : c.links) iAppendConnector(run, run.state.activeElementCount, n1, n2, t);
    const int before = run.state.activeElementCount;
    vFilterConnectors(run);

    ASSERT_EQ(run.state.activeElementCount, 64 + static_cast<int>(c.kept.size()));
    for (std::size_t k = 0; k < c.kept.size(); ++k) {
      const int e = 65 + static_cast<int>(k);
      const auto [n1, n2, t] = c.kept[k];
      EXPECT_EQ(Link(m.node1[e], m.node2[e], m.elementType[e]), c.kept[k]) << e;
      EXPECT_EQ(m.node3[e], 0);
      const double length = std::sqrt(std::pow(m.nodeX[n1] - m.nodeX[n2], 2) + std::pow(m.nodeY[n1] - m.nodeY[n2], 2) +
                                      std::pow(m.nodeZ[n1] - m.nodeZ[n2], 2));
      EXPECT_DOUBLE_EQ(m.elementSize[e], length);
    }
    // The slots the dropped ones leave hold nothing.
    for (int e = run.state.activeElementCount + 1; e <= before; ++e) {
      EXPECT_EQ(m.node1[e], 0);
      EXPECT_EQ(m.node2[e], 0);
      EXPECT_EQ(m.elementType[e], 0);
    }
  }
}

TEST(ShellModelProcessing, FullElementArraysStopTheConnectorsWithNothingWrittenPastThem) {
  // Two triangles: the element arrays hold 3 x 2 + 1 entries, slots 1..6.
  InputRun job;
  MeshBuilder b;
  for (int i = 0; i < 4; ++i) b.node(i % 2, i / 2, 0);
  b.triangle(1, 2, 3);
  b.triangle(2, 4, 3);
  b.vBuild(job.run);
  MeshModel& m = job.run.mesh;
  ASSERT_EQ(m.node1.size(), 7u);
  int count = 5;
  EXPECT_EQ(iAppendConnector(job.run, count, 1, 4, -2), 6);  // the last slot is used
  EXPECT_EQ(count, 6);
  EXPECT_EQ(std::vector<int>({m.node1[6], m.node2[6], m.node3[6], m.elementType[6]}), std::vector<int>({1, 4, 0, -2}));

  const MeshModel before = m;
  EXPECT_TRUE(job.stops([&](FillRun& r) { iAppendConnector(r, count, 2, 3, -1); }));
  EXPECT_EQ(count, 6);
  EXPECT_EQ(m.node1, before.node1);
  EXPECT_EQ(m.node2, before.node2);
  EXPECT_EQ(m.elementType, before.elementType);
  EXPECT_EQ(m.thickness, before.thickness);
  EXPECT_EQ(m.node1.size(), 7u);
  EXPECT_NE(job.consoleText().find("\n !! Error !!  Too many connector elements for the model arrays\n"),
            std::string::npos);
}

}  // namespace

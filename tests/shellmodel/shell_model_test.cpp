#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "element_pairing.h"
#include "shell_model_cache.h"
#include "shell_model_fixture.h"

namespace {

using testsupport::readFile;
using testsupport::writeFile;

// The same box whose part file already carries a connector line element (type -1) across
// the wall at one corner of the large faces.
examplejob::ShellShape boxWithPartConnector() {
  examplejob::ShellShape box = examplejob::gatedThinBox();
  box.elements.push_back({1, 26, 0, 0.5, -1});
  return box;
}

const ShellModelCache readCache(const std::string& path) {
  ShellModelCache cache;
  EXPECT_EQ(eReadShellCache(path, cache), ShellCacheRead::Read);
  return cache;
}

TEST(ShellModelLibrary, CachedRunEqualsTheFreshRunWhicheverRuleSetWroteTheCache) {
  struct Shape {
    const char* what;
    examplejob::ShellShape shape;
  };
  const Shape shapes[] = {{"gated box", examplejob::gatedThinBox()}, {"part file with a connector", boxWithPartConnector()}};
  for (const Shape& s : shapes) {
    for (const NamedRules& writer : kRuleSets) {
      for (const NamedRules& reader : kRuleSets) {
        SCOPED_TRACE(std::string(s.what) + ", written under " + writer.name + ", read under " + reader.name);
        ShellModelJob job(s.shape);
        // The fresh run under the reader's rules is the reference.
        ShellJob readerJob = job.job(reader.rules);
        ShellModel fresh = job.processed(reader.rules);
        ASSERT_GT(fresh.elementCount, fresh.partElementCount);
        // The cache the writer's rules leave, then a run of the reader's rules on it.
        ShellJob writerJob = job.job(writer.rules);
        ShellModel written = job.processed(writer.rules);
        job.takeConsole();
        const int startsBefore = job.starts;
        ShellModel cached = job.model();
        vShellModelProcessing(cached, readerJob);
        EXPECT_EQ(job.starts, startsBefore);
        EXPECT_NE(job.takeConsole().find(" # Shell model processing has been done ......"), std::string::npos);
        EXPECT_EQ(elementRecords(cached), elementRecords(fresh));
        EXPECT_EQ(connectors(cached), connectors(fresh));
        EXPECT_EQ(cached.gateRegionLink, fresh.gateRegionLink);
        EXPECT_EQ(cached.nodeX, fresh.nodeX);
      }
    }
  }
}

TEST(ShellModelLibrary, GateRegionConnectorsAndCacheNodeFlagsFollowTheRules) {
  ShellModelJob job(examplejob::gatedThinBox());
  for (const NamedRules& r : kRuleSets) {
    SCOPED_TRACE(r.name);
    std::remove(job.path(".3DS").c_str());
    ShellJob j = job.job(r.rules);
    ShellModel m = job.processed(r.rules);
    const int gateLinks = static_cast<int>(std::count(m.gateRegionLink.begin() + 1, m.gateRegionLink.end(), 1));
    const ShellModelCache cache = readCache(job.path(".3DS"));
    const int inlet = static_cast<int>(
        std::find(job.shape.boundaryCodes.begin(), job.shape.boundaryCodes.end(), 2) - job.shape.boundaryCodes.begin() + 1);
    if (r.rules.gateRegionConnectors) {
      EXPECT_GT(gateLinks, 0);
      EXPECT_EQ(cache.nodes[static_cast<std::size_t>(inlet - 1)].flag, 2);
    } else {
      EXPECT_EQ(gateLinks, 0);
      for (const ShellCacheNode& n : cache.nodes) EXPECT_EQ(n.flag, -1);
    }
  }
}

// Changes planted in a sound cache of the gated box.
struct Planted {
  const char* what;
  std::function<void(std::string& bytes, ShellModelCache& cache)> plant;
  bool wrongCoordinates;  // coordinates that must not reach the model
};

TEST(ShellModelLibrary, ACacheThatDoesNotMatchIsProcessedAfreshAndLeavesNothingInTheModel) {
  const examplejob::ShellShape shape = examplejob::gatedThinBox();
  const int n = static_cast<int>(shape.nodes.size());
  const Planted cases[] = {
      {"last node's z", [&](std::string&, ShellModelCache& c) { c.nodes[static_cast<std::size_t>(n - 1)].z += 1e-3; },
       true},
      {"middle node", [&](std::string&, ShellModelCache& c) { c.nodes[static_cast<std::size_t>(n / 2)].x += 0.5; }, true},
      {"another node moved by 2e-5",
       [&](std::string&, ShellModelCache& c) { c.nodes[6].y += 2e-5; }, true},
      {"every node but the first moved",
       [&](std::string&, ShellModelCache& c) {
         for (std::size_t i = 1; i < c.nodes.size(); ++i) c.nodes[i].z += 0.01;
       },
       true},
      {"truncated", [](std::string& b, ShellModelCache&) { b.resize(b.size() - 30); }, false},
      {"foreign", [](std::string& b, ShellModelCache&) { b[0] = 'X'; }, false},
      {"counts of another mesh",
       [](std::string& b, ShellModelCache&) {
         ShellModelCache other;
         ShellModelJob plates(examplejob::parallelPlates(10.0, 2, 0.2));
         plates.processed(fillingShellRules());
         b = readFile(plates.path(".3DS"));
       },
       false},
  };
  for (const NamedRules& r : kRuleSets) {
    for (const Planted& c : cases) {
      SCOPED_TRACE(std::string(r.name) + ": " + c.what);
      ShellModelJob job(shape);
      ShellJob j = job.job(r.rules);
      ShellModel first = job.processed(r.rules);
      ShellModelCache cache = readCache(job.path(".3DS"));
      std::string bytes;
      if (c.wrongCoordinates) {
        c.plant(bytes, cache);
        ASSERT_TRUE(bWriteShellCache(job.path(".3DS"), cache));
      } else {
        bytes = readFile(job.path(".3DS"));
        c.plant(bytes, cache);
        writeFile(job.path(".3DS"), bytes);
      }
      job.takeConsole();
      ShellModel again = job.model();
      vShellModelProcessing(again, j);
      const std::string console = job.takeConsole();
      EXPECT_NE(console.find(" # Shell model processing ......"), std::string::npos);
      EXPECT_EQ(console.find("has been done"), std::string::npos);
      const ShellModel original = job.model();
      EXPECT_EQ(again.nodeX, original.nodeX);
      EXPECT_EQ(again.nodeY, original.nodeY);
      EXPECT_EQ(again.nodeZ, original.nodeZ);
      EXPECT_EQ(elementRecords(again), elementRecords(first));
      // The fresh processing wrote a sound cache over the planted one.
      EXPECT_EQ(readCache(job.path(".3DS")).nodes.size(), static_cast<std::size_t>(n));
    }
  }
}

TEST(ShellModelLibrary, ModelPrepStartsOncePerMissingOutputAndAMissingOutputStops) {
  for (const NamedRules& r : kRuleSets) {
    SCOPED_TRACE(r.name);
    ShellModelJob job(examplejob::parallelPlates(10.0, 2, 0.2));
    ShellJob j = job.job(r.rules);
    ShellModel m = job.processed(r.rules);
    EXPECT_EQ(job.starts, 1);  // the fresh processing; the opposite map finds its file
    // The cache matches but ".TKS" is gone: the opposite map starts modelprep once.
    std::remove(job.path(".TKS").c_str());
    ShellModel cached = job.model();
    vShellModelProcessing(cached, j);
    EXPECT_EQ(job.starts, 2);
    EXPECT_EQ(elementRecords(cached), elementRecords(m));
    // A modelprep that leaves nothing: D1026, status 1, after one start.
    std::remove(job.path(".TKS").c_str());
    job.modelPrep = ShellModelJob::ModelPrep::Nothing;
    job.takeConsole();
    ShellModel stopped = job.model();
    try {
      vShellModelProcessing(stopped, j);
      ADD_FAILURE() << "no stop";
    } catch (const RunStop& stop) {
      EXPECT_EQ(stop.status, 1);
    }
    EXPECT_EQ(job.starts, 3);
    EXPECT_NE(job.takeConsole().find("!! Error D1026 !!  Model processing output file '" + job.path(".TKS") + "' not found"),
              std::string::npos);
  }
}

// Warpage rules on plates 10 x 10 cm, 0.2 apart (smallest part range 0.2, largest 10).
TEST(ShellModelLibrary, WarpageWallBoundsAndCorrection) {
  struct Case {
    const char* what;
    double measured;    // every ".TKS" thickness
    double correction;  // on every element line (0: none)
    double wall;        // every triangle's wall after the processing
  };
  const Case cases[] = {
      {"0.01 becomes 0.025", 0.01, 0.0, 0.025},
      {"a wall above the smallest part range is cut to it", 0.5, 0.0, 0.2},
      // File thickness 0.2 over the correction value 4, whatever modelprep measured.
      {"every element line corrected", 0.5, 4.0, 0.05},
      {"corrected, modelprep's wall of 0.01", 0.01, 4.0, 0.05},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ShellModelJob job(examplejob::parallelPlates(10.0, 2, 0.2), c.correction);
    std::vector<ModelPrepRecord> records;
    for (long k = 1; k <= 16; ++k) records.push_back({k, k <= 8 ? k + 8 : k - 8, c.measured});
    ASSERT_TRUE(bWriteModelPrepRecords(job.path(".TKS"), records));
    ShellJob j = job.job(warpageShellRules());
    ShellModel m = job.processed(warpageShellRules());
    EXPECT_EQ(job.starts, 0);
    for (int e = 1; e <= 16; ++e) EXPECT_DOUBLE_EQ(m.thickness[e], c.wall) << e;
    // The cached run restores the same walls.
    ShellModel cached = job.model();
    vShellModelProcessing(cached, j);
    for (int e = 1; e <= 16; ++e) EXPECT_DOUBLE_EQ(cached.thickness[e], c.wall) << e;
  }
}

TEST(ShellModelLibrary, ConnectorFilterOfTheWarpageRules) {
  // Plates of 4 x 4 squares, 0.2 apart: lower node 1 + 5 j + i lies under upper node
  // 26 + 5 j + i, and the 25 facing links are 0.2 long. The extra link runs from node 1 at
  // the origin to node 27 (one square along x on the upper plate) or 29 (three squares).
  using Link = std::array<int, 3>;  // node1, node2, type
  std::vector<Link> facing;
  for (int i = 1; i <= 25; ++i) facing.push_back({i, i + 25, -2});
  struct Case {
    const char* what;
    double size;  // of the plates, cm
    Link extra;
    bool withFacing;
    double wall;  // of the triangles at the extra link's nodes
    bool extraKept;
  };
  const Case cases[] = {
      // Squares of 0.2 sqrt(3) make the extra link 0.4 long, twice the facing ones and about
      // 1.9 times the mean: it stays.
      {"twice the mean link", 4 * 0.2 * std::sqrt(3.0), {1, 27, -1}, true, 0.2, true},
      // 7.5 of 10 cm, its wall 2.6 (2.9 walls long), the only link (its own mean): it goes.
      {"longer than half the largest part range", 10.0, {1, 29, -1}, false, 2.6, false},
      // No wall at its nodes: no quotient, the link stays by the other tests.
      {"a zero mean wall divides nothing", 10.0, {1, 27, -1}, false, 0.0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Link extra = c.extra;
    ShellModelJob job(examplejob::parallelPlates(c.size, 4, 0.2));
    ShellModel m = job.model();
    ShellJob j = job.job(warpageShellRules());
    for (int e = 1; e <= m.partElementCount; ++e)
      for (int node : {m.node1[e], m.node2[e], m.node3[e]})
        if (node == extra[0] || node == extra[1]) m.thickness[e] = c.wall;
    if (c.withFacing) {
      for (const Link& l : facing) iAppendConnector(m, j, l[0], l[1], l[2]);
    }
    iAppendConnector(m, j, extra[0], extra[1], extra[2]);
    vFilterConnectors(m, j.rules);
    const std::vector<Link> kept = connectors(m);
    EXPECT_EQ(std::find(kept.begin(), kept.end(), extra) != kept.end(), c.extraKept);
    if (c.withFacing) {
      EXPECT_EQ(kept.size(), facing.size() + (c.extraKept ? 1 : 0));
    }
    for (int e = m.partElementCount + 1; e <= m.elementCount; ++e) EXPECT_TRUE(std::isfinite(m.connectorLength[e]));
  }
}

TEST(ShellModelLibrary, ThicknessFloorRunsOverTheWallTrianglesOfTheRules) {
  // A cached run of the plates with triangle 1 thinned to 0.001 in the cache and marked type
  // -1: the warpage floor raises it to a tenth of the mean of all triangles, the filling floor
  // leaves it, as no flow triangle.
  for (const NamedRules& r : kRuleSets) {
    SCOPED_TRACE(r.name);
    ShellModelJob job(examplejob::parallelPlates(10.0, 2, 0.2));
    ShellJob j = job.job(r.rules);
    ShellModel m = job.processed(r.rules);
    ShellModelCache cache = readCache(job.path(".3DS"));
    cache.elements[0].thickness = 0.001;
    ASSERT_TRUE(bWriteShellCache(job.path(".3DS"), cache));
    ShellModel cached = job.model();
    cached.elementType[1] = -1;
    vShellModelProcessing(cached, j);
    double sum = 0.001;
    for (int e = 2; e <= 16; ++e) sum += m.thickness[e];
    const double mean = sum / 16;
    EXPECT_DOUBLE_EQ(cached.thickness[1], r.rules.walls == ShellRules::Walls::AllTriangles ? 0.1 * mean : 0.001);
  }
}

TEST(ShellModelLibrary, GrowingElementRoomTakesConnectorsPastTheFixedRoom) {
  // A room of the part elements only leaves no place for the connectors of the plates.
  for (const NamedRules& r : kRuleSets) {
    SCOPED_TRACE(r.name);
    ShellModelJob job(examplejob::parallelPlates(10.0, 2, 0.2));
    ShellModel m = job.model();
    m.elementRoom = m.partElementCount;
    ShellJob j = job.job(r.rules);
    if (r.rules.elementRoom == ShellRules::ElementRoom::Fixed) {
      EXPECT_TRUE(job.stops([&] { vShellModelProcessing(m, j); }));
      EXPECT_NE(job.takeConsole().find("Too many connector elements for the model arrays"), std::string::npos);
    } else {
      vShellModelProcessing(m, j);
      EXPECT_GT(m.elementCount, m.partElementCount);
    }
  }
}

}  // namespace

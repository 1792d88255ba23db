// Coolant flow in channel networks against results anyone can check: the Darcy-Weisbach drop
// with the smooth-pipe Fanning factor, Hagen-Poiseuille below the transition, equal and
// unequal parallel branches, and mass conservation at every junction.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "example_job.h"
#include "network_fixture.h"

namespace {

const double kPi = std::numbers::pi;

// Fanning factor of the smooth-pipe law 1/sqrt(f) = 4 log10(Re sqrt(f)) - 0.4, by bisection.
double smoothLawFriction(double re) {
  double lo = 1e-4, hi = 1.0;  // f
  for (int i = 0; i < 200; ++i) {
    double f = 0.5 * (lo + hi);
    double g = 1.0 / std::sqrt(f) - 4.0 * std::log10(re * std::sqrt(f)) + 0.4;
    (g > 0 ? lo : hi) = f;
  }
  return 0.5 * (lo + hi);
}

// Water in a smooth channel: rho 1 g/cm³, mu 0.01 g/(cm s).
double reynolds(double q, double d) { return 4.0 * 1.0 * q / (0.01 * kPi * d); }
double darcyWeisbachDrop(double q, double d, double length) {
  return 32.0 * smoothLawFriction(reynolds(q, d)) * 1.0 * length * q * q / (kPi * kPi * std::pow(d, 5));
}

// A straight chain of `count` elements of length `length` along x; returns its last node.
int chain(NetworkJob& job, int count, double length, double d) {
  int previous = job.node(0, 0, 0);
  for (int i = 1; i <= count; ++i) {
    int next = job.node(i * length, 0, 0);
    job.element(previous, next, d);
    previous = next;
  }
  return previous;
}

// Net flow into each node from the element flows, directed from the higher to the lower
// pressure; baffles and bubblers take their flow by rule, not by balance.
std::vector<double> nodalImbalance(const NetworkJob& job) {
  const PipeNetwork& n = job.net;
  std::vector<double> net(n.nodeCount + 1, 0.0);
  for (int e = 1; e <= n.elementCount; ++e) {
    if (n.elementType[e] == kBaffleType || n.elementType[e] == kBubblerType) continue;
    int a = n.elementNode1[e], b = n.elementNode2[e];
    if (n.nodePressure[a] < n.nodePressure[b]) std::swap(a, b);
    net[a] -= n.elementFlow[e];
    net[b] += n.elementFlow[e];
  }
  return net;
}

TEST(FrictionLaw, OneChannelGivesTheDarcyWeisbachDropOfTheSmoothPipeLaw) {
  // L = 100 cm, D = 1 cm, Q = 100 cm³/s of water.
  const double re = reynolds(100, 1);
  EXPECT_NEAR(re, 12732, 1);
  const double f = smoothLawFriction(re);
  EXPECT_NEAR(f, 0.00725, 5e-6);
  const double textbook = darcyWeisbachDrop(100, 1, 100);
  EXPECT_NEAR(textbook, 2.35e4, 0.01e4);
  EXPECT_NEAR(32 * (0.0791 * std::pow(re, -0.25)) * 100 * 1e4 / (kPi * kPi), 2.41e4, 0.01e4);  // Blasius
  // The resistance R = 4 x 32 rho L / (pi² D), drop R f Q², misses it by a factor 4 (D = 1 cm)
  // and by D^4 elsewhere: 9.41e4 and, at D = 0.5 cm, 1.58e5 against 6.34e5.
  const double d1Form = 4 * 32 * 100 / (kPi * kPi * 1.0) * f * 1e4;
  EXPECT_NEAR(d1Form, 9.41e4, 0.01e4);
  EXPECT_NEAR(4 * 32 * 100 / (kPi * kPi * 0.5) * smoothLawFriction(reynolds(100, 0.5)) * 1e4, 1.58e5, 0.01e5);
  EXPECT_NEAR(darcyWeisbachDrop(100, 0.5, 100), 6.34e5, 0.01e5);
  EXPECT_GT(std::fabs(d1Form - textbook) / textbook, 0.05);

  NetworkJob job;
  int last = chain(job, 1, 100, 1);
  job.pipe(1, last, 0, 100);
  ASSERT_EQ(job.run(), 0) << job.consoleText;
  EXPECT_NEAR(job.net.manifolds[1].pressureDrop, textbook, 1e-6 * textbook);
  EXPECT_NEAR(job.pressure(last), 0.0, 0.0);
  EXPECT_NEAR(job.flow(1), 100, 1e-6 * 100);
}

TEST(FrictionLaw, BelowTheTransitionTheDropIsHagenPoiseuille) {
  NetworkJob job;
  int last = chain(job, 1, 100, 1);
  job.pipe(1, last, 0, 1.0);  // Re = 127
  ASSERT_EQ(job.run(), 0) << job.consoleText;
  const double poiseuille = 128 * 0.01 * 100 * 1.0 / (kPi * 1.0);
  EXPECT_NEAR(job.net.manifolds[1].pressureDrop, poiseuille, 1e-6 * poiseuille);
}

TEST(ManifoldFlow, PressureControlHoldsTheInletAndTheDropIsTheGivenPressure) {
  NetworkJob job;
  int last = chain(job, 4, 25, 1);
  job.pipe(1, last, 1, 0.2);  // MPa
  ASSERT_EQ(job.run(), 0) << job.consoleText;
  EXPECT_EQ(job.pressure(1), 2e6);
  EXPECT_EQ(job.pressure(last), 0.0);
  EXPECT_EQ(job.net.manifolds[1].pressureDrop, 2e6);
  // The flow through the chain is the one whose Darcy-Weisbach drop is the given pressure.
  const double q = job.flow(1);
  EXPECT_NEAR(darcyWeisbachDrop(q, 1, 100), 2e6, 1e-6 * 2e6);
  for (int e = 2; e <= 4; ++e) EXPECT_NEAR(job.flow(e), q, 1e-6 * q);
}

TEST(ManifoldFlow, LongChainCarriesTheGivenFlowInEveryElement) {
  NetworkJob job;
  int last = chain(job, 200, 10, 1);
  job.pipe(1, last, 0, 100);
  ASSERT_EQ(job.run(), 0) << job.consoleText;
  for (int e = 1; e <= 200; ++e) ASSERT_NEAR(job.flow(e), 100, 1e-6 * 100) << e;
  const double drop = 200 * darcyWeisbachDrop(100, 1, 10);
  EXPECT_NEAR(job.net.manifolds[1].pressureDrop, drop, 1e-6 * drop);
  EXPECT_TRUE(job.net.manifolds[1].converged);
  EXPECT_LT(job.net.manifolds[1].iterations, 20);
}

TEST(ManifoldFlow, EqualParallelBranchesSplitInHalves) {
  for (int mode : {0, 1}) {
    NetworkJob job;
    // I -> A, two equal branches A -> U -> B and A -> D -> B, B -> O.
    int i = job.node(0, 0, 0), a = job.node(10, 0, 0), u = job.node(15, 5, 0), d = job.node(15, -5, 0);
    int b = job.node(20, 0, 0), o = job.node(30, 0, 0);
    job.element(i, a, 1);
    int up1 = job.element(a, u, 0.8), up2 = job.element(u, b, 0.8);
    int down1 = job.element(a, d, 0.8), down2 = job.element(d, b, 0.8);
    job.element(b, o, 1);
    job.pipe(i, o, mode, mode == 0 ? 100 : 0.05);
    ASSERT_EQ(job.run(), 0) << job.consoleText;
    const double q = job.flow(1);
    for (int e : {up1, up2, down1, down2}) EXPECT_NEAR(job.flow(e), q / 2, 1e-9 * q) << "mode " << mode;
    if (mode == 0) EXPECT_NEAR(q, 100, 1e-6 * 100);
  }
}

TEST(ManifoldFlow, UnequalBranchesShareOneDropAndSplitByTheFifthPowerLaw) {
  // Two 100 cm branches of 1 cm and 0.5 cm between the same two nodes share 100 cm³/s.
  NetworkJob job;
  int i = job.node(0, 0, 0), o = job.node(100, 0, 0);
  int wide = job.element(i, o, 1.0), narrow = job.element(i, o, 0.5);
  job.pipe(i, o, 0, 100);
  ASSERT_EQ(job.run(), 0) << job.consoleText;
  const double q1 = job.flow(wide), q2 = job.flow(narrow);
  EXPECT_NEAR(q1 + q2, 100, 1e-6 * 100);
  EXPECT_NEAR(q1, 87.0, 0.05);
  EXPECT_NEAR(q2, 13.0, 0.05);
  const double drop = job.net.manifolds[1].pressureDrop;
  EXPECT_NEAR(darcyWeisbachDrop(q1, 1.0, 100), drop, 1e-6 * drop);
  EXPECT_NEAR(darcyWeisbachDrop(q2, 0.5, 100), drop, 1e-6 * drop);
}

TEST(ManifoldFlow, MassBalancesAtEveryJunction) {
  // A ladder: two headers of six nodes joined by six rungs of growing length, fed at one
  // corner and drained at the opposite one; and the example job's network.
  NetworkJob ladder;
  std::vector<int> top, bottom;
  for (int k = 0; k < 6; ++k) {
    top.push_back(ladder.node(10 * k, 0, 0));
    bottom.push_back(ladder.node(10 * k, -(10 + 3 * k), 0));
  }
  for (int k = 0; k + 1 < 6; ++k) {
    ladder.element(top[k], top[k + 1], 1.0);
    ladder.element(bottom[k], bottom[k + 1], 1.0);
  }
  for (int k = 0; k < 6; ++k) ladder.element(top[k], bottom[k], 0.6);
  ladder.pipe(top.front(), bottom.back(), 0, 150);

  NetworkJob example;
  example.geometry = examplejob::channelGeometry();
  example.pipes = examplejob::pipeSpecs();

  for (NetworkJob* job : {&ladder, &example}) {
    ASSERT_EQ(job->run(), 0) << job->consoleText;
    std::vector<double> imbalance = nodalImbalance(*job);
    for (int p = 1; p <= job->net.pipeCount; ++p) {
      const PipeSpec& pipe = job->net.pipes[p];
      EXPECT_TRUE(job->net.manifolds[p].converged);
      const double through = std::fabs(imbalance[pipe.outletNode]);
      EXPECT_GT(through, 1.0);
      EXPECT_NEAR(imbalance[pipe.inletNode], -through, 1e-8 * through);
      for (int n = 1; n <= job->net.nodeCount; ++n) {
        if (job->net.nodeManifold[n] != p || n == pipe.inletNode || n == pipe.outletNode) continue;
        EXPECT_NEAR(imbalance[n], 0.0, 1e-8 * through) << "pipe " << p << " node " << n;
      }
    }
  }
  EXPECT_NEAR(std::fabs(nodalImbalance(ladder)[bottom.back()]), 150, 1e-6 * 150);
}

TEST(ManifoldFlow, DeadEndCarriesNoFlowAndIsReportedOnlyInTheReport) {
  NetworkJob job;
  int i = job.node(0, 0, 0), a = job.node(10, 0, 0), o = job.node(20, 0, 0), tip = job.node(10, 10, 0);
  job.element(i, a, 1);
  job.element(a, o, 1);
  int dead = job.element(a, tip, 1);
  job.pipe(i, o, 0, 100);
  ASSERT_EQ(job.run(), 0) << job.consoleText;
  EXPECT_LT(job.flow(dead), 1e-9);
  EXPECT_NEAR(job.pressure(tip), job.pressure(a), 1e-9 * job.pressure(a));
  const std::string warning = " ** Warning D4004 **  Channel element no.     3 is a dead element\n";
  EXPECT_NE(job.report().find("\n" + warning), std::string::npos);
  EXPECT_EQ(job.consoleText.find("D4004"), std::string::npos);
}

TEST(ManifoldFlow, SharedElementIsReportedOnceAndKeepsTheFirstManifoldsFlow) {
  NetworkJob job;
  int a = job.node(0, 0, 0), b = job.node(50, 0, 0);
  job.element(a, b, 1);
  job.pipe(a, b, 0, 100);
  job.pipe(b, a, 0, 40);
  ASSERT_EQ(job.run(), 0) << job.consoleText;
  const std::string shared = "\n !! Error D5010 !!  Channel elm. #     1 is shared by manifold  no.    1 and no.    2\n";
  size_t at = job.consoleText.find(shared);
  ASSERT_NE(at, std::string::npos) << job.consoleText;
  EXPECT_EQ(job.consoleText.find("D5010", at + shared.size()), std::string::npos);
  EXPECT_NE(job.report().find("<br>" + shared), std::string::npos);
  EXPECT_EQ(job.net.elementManifold[1], 1);
  EXPECT_NEAR(job.flow(1), 100, 1e-6 * 100);
  // The second manifold balanced its own 40 cm³/s.
  EXPECT_NEAR(job.net.manifolds[2].pressureDrop, darcyWeisbachDrop(40, 1, 50), 1e-6 * darcyWeisbachDrop(40, 1, 50));
}

TEST(ManifoldFlow, ElementOutsideEveryManifoldIsIsolatedAndKeepsZeroRow) {
  NetworkJob job;
  int last = chain(job, 2, 10, 1);
  int p = job.node(0, 10, 0), q = job.node(10, 10, 0);
  int lone = job.element(p, q, 1);
  job.pipe(1, last, 0, 100);
  ASSERT_EQ(job.run(), 0) << job.consoleText;
  EXPECT_NE(job.consoleText.find("\n !! Error D5009 !!  Element #     3 is an isolated element\n"), std::string::npos);
  EXPECT_EQ(job.net.elementManifold[lone], 0);
  EXPECT_NE(job.results().find("\n3    0.0000e+000  0.0000e+000  0.00    0.0000e+000  0.0000e+000  0.0000e+000  "
                               "0.0000e+000\n"),
            std::string::npos)
      << job.results();
}

TEST(BaffleBubbler, TakeTheAdjacentFlowAndRaiseTheirFreeEndByTheirDrop) {
  NetworkJob job;
  int i = job.node(0, 0, 0), a = job.node(20, 0, 0), b = job.node(40, 0, 0), o = job.node(60, 0, 0);
  int baffleEnd = job.node(20, 0, -10), bubblerEnd = job.node(40, 0, -10);
  job.element(i, a, 1);
  job.element(a, b, 1);
  job.element(b, o, 1);
  int baffle = job.element(a, baffleEnd, 1.0, kBaffleType);
  int bubbler = job.element(b, bubblerEnd, 1.0, kBubblerType, 0.0);
  job.pipe(i, o, 0, 100);
  ASSERT_EQ(job.run(), 0) << job.consoleText;
  EXPECT_NEAR(job.net.elementDiameter[baffle], 0.7071, 1e-4);
  EXPECT_NEAR(job.net.elementDiameter[bubbler], 0.8660, 1e-4);
  EXPECT_NEAR(job.flow(baffle), 100, 1e-6 * 100);
  EXPECT_NEAR(job.flow(bubbler), 100, 1e-6 * 100);
  const double baffleDrop = darcyWeisbachDrop(100, job.net.elementDiameter[baffle], 10);
  EXPECT_NEAR(job.pressure(baffleEnd) - job.pressure(a), baffleDrop, 1e-6 * baffleDrop);
  const double bubblerDrop = darcyWeisbachDrop(100, job.net.elementDiameter[bubbler], 10);
  EXPECT_NEAR(job.pressure(bubblerEnd) - job.pressure(b), bubblerDrop, 1e-6 * bubblerDrop);
  // The results file gives the flow for the given bore: x 1/0.7071 and x 1/0.8660.
  EXPECT_NE(job.results().find("\n4    1.4142e+002  "), std::string::npos) << job.results();
  EXPECT_NE(job.results().find("\n5    1.1547e+002  "), std::string::npos) << job.results();
}

TEST(BaffleBubbler, WithoutAnAdjacentChannelHaveNoFlowAndNoDrop) {
  NetworkJob job;
  int i = job.node(0, 0, 0), o = job.node(0, 0, 10);
  int baffle = job.element(i, o, 1.0, kBaffleType);
  job.pipe(i, o, 0, 100);
  ASSERT_EQ(job.run(), 0) << job.consoleText;
  EXPECT_EQ(job.flow(baffle), 0.0);
  EXPECT_EQ(job.results().find("nan"), std::string::npos);
}

TEST(BaffleBubbler, EquivalentDiameters) {
  struct Case {
    int type;
    double v;
    double factor;
  };
  // A bubbler's ratio counts only inside (1e-10, 1); a 1 or more (a coolant temperature in
  // that field) would give no real diameter.
  const Case cases[] = {{kChannelType, 0.3, 1.0},        {kChannelTypeShort, 0.0, 1.0},
                        {kBaffleType, 0.5, 0.70710678},  {kBubblerType, 0.0, 0.8660254},
                        {kBubblerType, 0.6, 0.8},        {kBubblerType, 1.0, 0.8660254},
                        {kBubblerType, 25.0, 0.8660254}, {kBubblerType, -0.5, 0.8660254},
                        {kNeutralChannelType, 0.0, 1.0}};
  NetworkJob job;
  int previous = job.node(0, 0, 0);
  for (const Case& c : cases) {
    int next = job.node(0, 0, 10.0 * job.geometry.nodes.size());
    job.element(previous, next, 2.0, c.type, c.v);
    previous = next;
  }
  job.geometry.header.diameterFactor = 0.5;  // given diameters 1 cm
  job.pipe(1, previous, 0, 10);
  ASSERT_EQ(job.run(), 0) << job.consoleText;
  for (size_t k = 0; k < std::size(cases); ++k) {
    EXPECT_NEAR(job.net.elementDiameter[k + 1], cases[k].factor, 1e-6) << k;
    EXPECT_EQ(job.net.elementGivenDiameter[k + 1], 1.0f) << k;
  }
}

}  // namespace

namespace {

TEST(ManifoldTrace, FloodFillCapIsReported) {
  // A chain whose elements are numbered from the outlet end: every sweep in file order marks
  // one more node, so 5002 elements need more sweeps than the fill may take.
  NetworkJob job;
  const int count = 5002;
  for (int k = 0; k <= count; ++k) job.node(10.0 * k, 0, 0);
  for (int e = 1; e <= count; ++e) job.element(count + 1 - e, count + 2 - e, 1.0);
  job.pipe(1, count + 1, 0, 100);
  EXPECT_EQ(job.run(), 1);
  const std::string cap = " ** Warning D4021 **  Manifold no.  1: the flood fill from the inlet stopped at its limit of 5000 sweeps\n";
  EXPECT_NE(job.consoleText.find(cap), std::string::npos) << job.consoleText.substr(job.consoleText.size() - 600);
  EXPECT_NE(job.report().find(cap), std::string::npos);
  EXPECT_NE(job.consoleText.find("\n !! Error D5028 !!  Outlet node 5003 of pipe 1 cannot be reached from its inlet node 1\n"),
            std::string::npos);
  // Numbered from the inlet end the same chain is filled in one sweep and solved.
  NetworkJob forward;
  for (int k = 0; k <= count; ++k) forward.node(10.0 * k, 0, 0);
  for (int e = 1; e <= count; ++e) forward.element(e, e + 1, 1.0);
  forward.pipe(1, count + 1, 0, 100);
  EXPECT_EQ(forward.run(), 0);
  EXPECT_EQ(forward.consoleText.find("D4021"), std::string::npos);
}

}  // namespace

namespace {

TEST(ManifoldFlow, NewtonLimitIsReportedAndTheRunGoesOn) {
  NetworkJob job;
  int last = chain(job, 3, 10, 1);
  job.pipe(1, last, 0, 100);
  job.net.newtonLimit = 2;
  ASSERT_EQ(job.run(), 0) << job.consoleText;
  EXPECT_FALSE(job.net.manifolds[1].converged);
  const std::string warning = " ** Warning D4020 **  Manifold no.  1: the pressure solution stopped at its limit of 2 iterations";
  EXPECT_NE(job.consoleText.find(warning), std::string::npos) << job.consoleText;
  EXPECT_NE(job.report().find("\n" + warning), std::string::npos);
  EXPECT_NE(job.consoleText.find(" Pipe Iteration Convergence No.              = 2   \n"), std::string::npos);
  EXPECT_TRUE(job.hasResults());
}

}  // namespace

#include <gtest/gtest.h>

#include "model/model_allocation.h"
#include "run/fill_run.h"
#include "run/run_settings.h"

namespace {

TEST(WorkingFileNames, ShellBuildEndsExtensionsInTwo) {
  RunSettings s;
  s.baseName = "/w/my job";
  s.installDirectory = "/opt/sim/";
  vBuildFileNames(s, kShellVariant);
  EXPECT_EQ(s.reportPath, "/w/my job.KD2");
  EXPECT_EQ(s.logMessagePath, "/w/my job.KLG2");
  EXPECT_EQ(s.computePath, "/w/my job.CPU");
  EXPECT_EQ(s.processPath, "/w/my job.PRC");
  EXPECT_EQ(s.materialPath, "/w/my job.MAL");
  EXPECT_EQ(s.geometryPath, "/w/my job.PG2");
  EXPECT_EQ(s.shellCachePath, "/w/my job.3DS");
  EXPECT_EQ(s.modelPrepOutputPath, "/w/my job.TKS");
  EXPECT_EQ(s.modelPrepJobPath, "/w/my job");
  EXPECT_EQ(s.designAdvicePath, "/w/my job.ADV2");
  EXPECT_EQ(s.snapshotPath, "/w/my job.FFB2");
  EXPECT_EQ(s.staleSnapshotTempPath, "/w/my job.FFB2T");
  EXPECT_EQ(s.nodeHistoryWorkPath, "/w/my job.DP2");
  EXPECT_EQ(s.labelTablePath, "/opt/sim/Standard/String.STD");
  EXPECT_EQ(s.unitTablePath, "/opt/sim/Standard/Unit.STD");
  EXPECT_EQ(s.defaultComputePath, "/opt/sim/Standard/File.CPU");
  EXPECT_EQ(s.modelPrepPath, "/opt/sim/Software/R-Ivuru/modelprep");
  EXPECT_EQ(s.knitlinePath, "/opt/sim/Software/R-Ivuru");
}

// The surface build ends its extensions in 1, keeps the undigited settings names and the
// install paths, and builds no cache, modelprep or design-advice name.
TEST(WorkingFileNames, SurfaceBuildEndsExtensionsInOneWithoutShellFiles) {
  RunSettings s;
  s.baseName = "/w/job";
  s.installDirectory = "/opt/sim/";
  vBuildFileNames(s, kSurfaceVariant);
  EXPECT_EQ(s.reportPath, "/w/job.KD1");
  EXPECT_EQ(s.logMessagePath, "/w/job.KLG1");
  EXPECT_EQ(s.computePath, "/w/job.CPU");
  EXPECT_EQ(s.geometryPath, "/w/job.PG1");
  EXPECT_EQ(s.boundaryPath, "/w/job.BC1");
  EXPECT_EQ(s.wallTemperaturePath, "/w/job.WL1");
  EXPECT_EQ(s.snapshotPath, "/w/job.FFB1");
  EXPECT_EQ(s.staleSnapshotTempPath, "/w/job.FFB1T");
  EXPECT_EQ(s.staleWeldLinePath, "/w/job.WDL1");
  EXPECT_EQ(s.shellCachePath, "");
  EXPECT_EQ(s.modelPrepOutputPath, "");
  EXPECT_EQ(s.designAdvicePath, "");
  EXPECT_EQ(s.knitlinePath, "/opt/sim/Software/R-Ivuru");
}

// Element arrays: 3E + 1 in the shell build (room for connectors), E + 101 in the surface
// build; node arrays N + 122 in both.
TEST(ModelArraySizes, FollowTheRunsVariant) {
  EXPECT_EQ(uElementEntries(kShellVariant, 1000), 3001u);
  EXPECT_EQ(uElementEntries(kSurfaceVariant, 1000), 1101u);
  EXPECT_EQ(uNodeEntries(kShellVariant, 500), 622u);
  EXPECT_EQ(uNodeEntries(kSurfaceVariant, 500), 622u);
  FillRun run;
  EXPECT_EQ(run.variant.modelStyle, 1);  // a run is a shell run until its program says otherwise
}

// The banners of the two programs, exactly: the surface start banner has eight blanks after
// its closing marks where the shell one has four; a QuickFill surface run has its own
// completion banner, the shell build one banner for both.
TEST(VariantTexts, BannersOfBothBuilds) {
  EXPECT_STREQ(kShellVariant.startBannerTail, "    ");
  EXPECT_STREQ(kSurfaceVariant.startBannerTail, "        ");
  struct Case {
    const FillVariant& variant;
    int quickFillActive;
    const char* banner;
  };
  const Case cases[] = {
      {kShellVariant, 0, "###  Shell FILLHOLD V2016 Analysis is Completed   ###\n"},
      {kShellVariant, 1, "###  Shell FILLHOLD V2016 Analysis is Completed   ###\n"},
      {kSurfaceVariant, 0, "###  Surface FILLHOLD V2016 Analysis is Completed   ###\n"},
      {kSurfaceVariant, 1, "###  Surface FILLHOLD QuickFill V2016 Analysis is Completed  ###\n"},
      {kSurfaceVariant, 7, nullptr},
  };
  for (const Case& c : cases) {
    const char* banner = sCompletionBanner(c.variant, c.quickFillActive);
    if (!c.banner) {
      EXPECT_EQ(banner, nullptr) << c.quickFillActive;
    } else {
      ASSERT_NE(banner, nullptr);
      EXPECT_STREQ(banner, c.banner) << c.variant.modelWord << " " << c.quickFillActive;
    }
  }
}

// The history factors: the shell build shows flows per part volume (flow / shellVolumeRatio)
// and halves clamp forces and thermoset flows, the surface build keeps all of them; a shell
// ratio left at 0 by an unset-up run never divides.
TEST(VariantFactors, HistoryFlowsAndClampForces) {
  EXPECT_DOUBLE_EQ(dPartFlowRate(kShellVariant, 30.0, 2.0), 15.0);
  EXPECT_DOUBLE_EQ(dPartFlowRate(kShellVariant, 30.0, 0.0), 30.0);
  EXPECT_DOUBLE_EQ(dPartFlowRate(kSurfaceVariant, 30.0, 2.0), 30.0);
  EXPECT_DOUBLE_EQ(dPartFlowRate(kSurfaceVariant, 30.0, 0.0), 30.0);
  EXPECT_DOUBLE_EQ(dClampForceComponent(kShellVariant, 4e9), 2.0);
  EXPECT_DOUBLE_EQ(dClampForceComponent(kSurfaceVariant, 4e9), 4.0);
  EXPECT_DOUBLE_EQ(dThermosetHistoryFlowRate(kShellVariant, 12.0), 6.0);
  EXPECT_DOUBLE_EQ(dThermosetHistoryFlowRate(kSurfaceVariant, 12.0), 12.0);
  EXPECT_TRUE(kShellVariant.hasDesignAdvice);
  EXPECT_FALSE(kSurfaceVariant.hasDesignAdvice);
}

}  // namespace

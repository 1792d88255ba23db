// Micromechanics of a fibre-filled polymer: bounds and limits anyone can check by hand, and
// the filler defaults.
#include <gtest/gtest.h>

#include "micromechanics.h"

// Micromechanics: the Halpin-Tsai modulus lies between its bounds, the Voigt rule of mixtures
// for an infinite shape factor and the Reuss bound for shape factor 0; phi = 0 gives back the
// matrix; a filler as stiff in shear as the matrix leaves G23 = Gm; phi = 1 expands as the filler.
TEST(Micromechanics, BoundsAndLimits) {
  const double em = 2.4e10, num = 0.38, ef = 7e11, nuf = 0.23, phi = 0.2;
  const FibreCompositeConstants voigt = fibreCompositeConstants(em, num, ef, nuf, phi, 1e15);
  EXPECT_NEAR(voigt.e11, (1 - phi) * em + phi * ef, 1e-6 * ef);
  const FibreCompositeConstants reuss = fibreCompositeConstants(em, num, ef, nuf, phi, 0.0);
  EXPECT_NEAR(1.0 / reuss.e11, (1 - phi) / em + phi / ef, 1e-12 / em);
  const FibreCompositeConstants rod = fibreCompositeConstants(em, num, ef, nuf, phi, 50.0);
  EXPECT_GT(rod.e11, reuss.e11);
  EXPECT_LT(rod.e11, voigt.e11);
  EXPECT_NEAR(rod.nu12, 0.8 * num + 0.2 * nuf, 1e-15);

  const FibreCompositeConstants none = fibreCompositeConstants(em, num, ef, nuf, 0.0, 50.0);
  const double gm = em / (2 * (1 + num));
  EXPECT_NEAR(none.e11, em, 1e-6);
  EXPECT_NEAR(none.e22, em, 1e-6);
  EXPECT_NEAR(none.g12, gm, 1e-6);
  EXPECT_NEAR(none.g23, gm, 1e-6);
  EXPECT_NEAR(none.nu12, num, 1e-15);
  const FibreExpansion x0 = fibreCompositeExpansion(em, num, 6e-5, ef, nuf, 3.5e-6, 0.0, none);
  EXPECT_NEAR(x0.longitudinal, 6e-5, 1e-17);
  EXPECT_NEAR(x0.transverse, 6e-5, 1e-17);

  const double gfLikeMatrix = 2 * gm * (1 + nuf);  // Ef whose Gf equals Gm
  EXPECT_DOUBLE_EQ(fibreCompositeConstants(em, num, gfLikeMatrix, nuf, phi, 50).g23, gm);

  const FibreCompositeConstants all = fibreCompositeConstants(em, num, ef, nuf, 1.0, 50);
  const FibreExpansion x1 = fibreCompositeExpansion(em, num, 6e-5, ef, nuf, 3.5e-6, 1.0, all);
  EXPECT_NEAR(x1.longitudinal, 3.5e-6, 1e-17);
  EXPECT_NEAR(x1.transverse, 3.5e-6, 1e-17);
}

TEST(Micromechanics, FillerDefaultsAreWrittenBack) {
  FillerProperties f;
  vApplyFillerDefaults(f);
  EXPECT_EQ(f.aspectRatio, 25.0);
  EXPECT_EQ(f.expansion, 3.5e-6);
  EXPECT_EQ(f.modulus, 7e11);
  EXPECT_EQ(f.poissonRatio, 0.23);
  EXPECT_EQ(f.density, 2.5);
  FillerProperties given{30.0, 5e-6, 8e11, 0.2, 2.6};
  vApplyFillerDefaults(given);
  EXPECT_EQ(given.modulus, 8e11);
}

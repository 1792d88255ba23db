#pragma once
// The elastic lines of a material record (modulus, Poisson ratio, expansion) as the material
// reader leaves them: `count` values each, along (1) and across (2) the flow.
#include "input/material_data.h"

struct ElasticPairs {
  double e1 = 0.0, e2 = 0.0, nu1 = 0.0, nu2 = 0.0, alpha1 = 0.0, alpha2 = 0.0;
  int count = 2;
};

inline ElasticPairs isotropicPairs(double e, double nu, double alpha) { return {e, e, nu, nu, alpha, alpha, 2}; }

inline void vSetElasticPairs(MaterialData& md, int m, const ElasticPairs& p) {
  md.modulusCount[m] = md.poissonCount[m] = md.expansionCount[m] = p.count;
  md.modulus[m][1] = p.e1, md.modulus[m][2] = p.count > 1 ? p.e2 : 0.0;
  md.poissonRatio[m][1] = p.nu1, md.poissonRatio[m][2] = p.count > 1 ? p.nu2 : 0.0;
  md.expansionCoef[m][1] = p.alpha1, md.expansionCoef[m][2] = p.count > 1 ? p.alpha2 : 0.0;
}

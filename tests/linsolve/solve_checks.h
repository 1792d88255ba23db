#pragma once
// Checks on the last solve shared by the test files.
#include "samg.h"

#include <gtest/gtest.h>

#include <string>

// The last SAMG call reached the requested reduction (1e-8) with the expected method, and
// the symmetry check decided as expected.
inline void expectSolvedWith(const char* method, bool symmetric) {
  const SamgSolveReport report = samgLastSolveReport();
  EXPECT_EQ(report.ierr, 0);
  EXPECT_EQ(report.symmetricFound, symmetric);
  EXPECT_EQ(std::string(report.method), method);
  EXPECT_LE(report.finalResidual, 1e-8 * report.initialResidual);
}

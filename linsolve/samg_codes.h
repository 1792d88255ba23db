#pragma once
// The error codes of SAMG (their meaning is documented in samg.h).
namespace linsolve {

constexpr int kConverged = 0;
constexpr int kCycleLimitReached = -1;
constexpr int kInvalidArgument = 1;
constexpr int kInvalidPattern = 2;
constexpr int kNonFiniteInput = 3;
constexpr int kInvalidUnknownMap = 4;
constexpr int kNonPositiveDiagonal = 5;
constexpr int kSolverFailure = 6;
constexpr int kNonFiniteResult = 7;

}  // namespace linsolve

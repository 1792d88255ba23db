#!/usr/bin/env bash
# Runs every benchmark program of a build (the executables in BUILD_DIR/bench) and prints
# their tables. Argument: the build folder.
set -euo pipefail
build="${1:?usage: run-bench.sh BUILD_DIR}"
found=0
for program in "$build"/bench/*; do
  if [ -f "$program" ] && [ -x "$program" ]; then
    found=1
    "$program"
    echo
  fi
done
if [ "$found" -eq 0 ]; then
  echo "no benchmark programs in $build/bench (build the 'benchmarks' target first)" >&2
  exit 1
fi

#!/usr/bin/env bash
# Writes the example job and install tree under <build>/example and runs the job chain on it:
# the filling solver, the channel network solver, the cooling solver, and the filling solver
# again on the mould-wall temperatures (".WL2") the cooling run wrote, and the warpage solver on
# that run's results. Then the surface model of the same part through the filling solver,
# the surface warpage solver and the cooling solver, and the filling solver again on the
# mould-wall temperatures of both faces (".WL1") that the cooling run wrote.
# Last, the filling solver and the solid warpage solver on the solid job.
set -euo pipefail
build=${1:-build}
root="$build/example"
rm -rf "$root"
"$build/tools/make-example-job" "$root" "$build/tools"
job="$(cd "$root/job" && pwd)/part"
install="$(cd "$root/install" && pwd)/"
echo "== fillsolver-shell $job 1@ $install 2@"
"$build/fillsolver/fillsolver-shell" "$job" 1@ "$install" 2@ </dev/null
echo "== pipe $job 1@"
"$build/pipe/pipe" "$job" 1@ </dev/null
echo "== chillsolver $job 1@ $install 2@"
"$build/chillsolver/chillsolver" "$job" 1@ "$install" 2@ </dev/null
echo "== fillsolver-shell $job 1@ $install 2@ (on the cooling run's mould-wall temperatures)"
"$build/fillsolver/fillsolver-shell" "$job" 1@ "$install" 2@ </dev/null
echo "== bendsolver-shell $job 1@ $install 2@"
"$build/bendsolver/bendsolver-shell" "$job" 1@ "$install" 2@ </dev/null
surface="$(cd "$root/surface" && pwd)/part"
echo "== fillsolver-surface $surface 1@ $install 2@"
"$build/fillsolver/fillsolver-surface" "$surface" 1@ "$install" 2@ </dev/null
echo "== bendsolver-surface $surface 1@ $install 2@"
"$build/bendsolver/bendsolver-surface" "$surface" 1@ "$install" 2@ </dev/null
# cool on the surface job, with the pipe results of the same network from the shell job.
cp "$root/job/part.PI2" "$root/surface/part.PI1"
echo "== cool $surface 1@ $install 2@"
"$build/cool/cool" "$surface" 1@ "$install" 2@ </dev/null
echo "== fillsolver-surface $surface 1@ $install 2@ (on the cooling run's mould-wall temperatures)"
"$build/fillsolver/fillsolver-surface" "$surface" 1@ "$install" 2@ </dev/null
echo "== files of the job:"
ls -l "$root/job"
echo "== files of the surface job:"
ls -l "$root/surface"
solid="$(cd "$root/solid" && pwd)/part"
echo "== fillsolver-shell $solid 1@ $install 2@"
"$build/fillsolver/fillsolver-shell" "$solid" 1@ "$install" 2@ </dev/null
echo "== solidbend $solid 1@ $install 2@"
"$build/solidbend/solidbend" "$solid" 1@ "$install" 2@ </dev/null
echo "== files of the solid job:"
ls -l "$root/solid"

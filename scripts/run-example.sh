#!/usr/bin/env bash
# Writes the example job and install tree under <build>/example and runs the filling solver and
# the channel network solver and the cooling solver on it.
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
surface="$(cd "$root/surface" && pwd)/part"
echo "== fillsolver-surface $surface 1@ $install 2@"
"$build/fillsolver/fillsolver-surface" "$surface" 1@ "$install" 2@ </dev/null
# cool on the surface job, with the pipe results of the same network from the shell job.
cp "$root/job/part.PI2" "$root/surface/part.PI1"
echo "== cool $surface 1@ $install 2@"
"$build/cool/cool" "$surface" 1@ "$install" 2@ </dev/null
echo "== files of the job:"
ls -l "$root/job"
echo "== files of the surface job:"
ls -l "$root/surface"

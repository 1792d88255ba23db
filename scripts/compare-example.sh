#!/usr/bin/env bash
# Runs the example jobs with the programs of two source trees (each built in its build/) under
# one path and compares every file the programs write, and the console, with the Date/time,
# release-time and CPU-time lines masked. Usage: scripts/compare-example.sh <tree A> <tree B>
set -euo pipefail
a=$(cd "$1" && pwd) b=$(cd "$2" && pwd)
out=$(mktemp -d)
for side in a b; do
  tree=${!side}
  ln -sfn "$tree/build" "$out/build"
  (cd "$tree" && bash scripts/run-example.sh "$out/build" > "$out/$side.log" 2>&1)
  mv "$tree/build/example" "$out/example-$side"
done
mask() { sed -E 's/Date\/time : .*/Date\/time : MASKED/; s/(Software Released Time: [^ ]+)  .* @@/\1  MASKED @@/; s/CPU Time +\*\*  : .* sec/CPU Time MASKED/'; }
n=0 d=0
cd "$out/example-a"
for f in $(find job surface -type f | sort); do
  n=$((n + 1))
  if ! cmp -s <(mask < "$f") <(mask < "$out/example-b/$f"); then echo "DIFF $f"; d=$((d + 1)); fi
done
for f in $(cd "$out/example-b" && find job surface -type f | sort); do
  [ -f "$f" ] || { echo "ONLY IN B $f"; d=$((d + 1)); }
done
if diff <(mask < "$out/a.log" | grep -v '^-rw') <(mask < "$out/b.log" | grep -v '^-rw'); then echo "console identical"; else d=$((d + 1)); fi
echo "compared $n files, $d differ (outputs kept in $out)"
[ "$d" -eq 0 ]

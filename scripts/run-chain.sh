#!/usr/bin/env bash
# Runs every program of the suite in turn on one generated job, each reading what the ones before
# it wrote, in the order the front end starts them:
#   1. pipe: the coolant of every channel element (".PI2");
#   2. chillsolver with no filling results yet (melt temperature everywhere): ".WL2", ".CT2",
#      ".CR2", ".CX2" and the shell-model cache ".3DS";
#   3. fillsolver-shell on ".WL2" and the cache: its results, ".FT2", ".PT2", ".RS2";
#   4. bendsolver-shell on ".RS2" and ".PT2", and solidbend on its own copy of the job folder
#      (both write ".WR2", ".WD2" and ".WLG2");
#   5. chillsolver again, now on ".FT2", and fillsolver-shell again on the new ".WL2";
#   6. the surface chain: ".PI1" a copy of ".PI2", cool, fillsolver-surface on ".WL1",
#      bendsolver-surface.
# Each program is started with the job's base path, "1@", the install folder and "2@" (pipe: no
# install folder), standard input at its end, and "-cpu <n>". Per program the chain prints its
# exit status, wall time, peak memory and the files it wrote, and keeps its console in
# <chain folder>/logs/<step>-<program>.txt; a status other than 0 stops the chain with the
# program's name, its status and its report file.
#
# Usage: run-chain.sh [<build folder>] [<triangles>] [<threads>] [<chain folder>]
#   build folder  the CMake build tree (default: build)
#   triangles     about this many triangles on the part's shell model (default: 56, the example
#                 part); "keep" runs on the job and install tree already in the chain folder
#                 (written by make-chain-job, then changed by hand)
#   threads       the "-cpu" request of every program (default: 0, the run time's maximum)
#   chain folder  where the job and install tree are written (default: <build folder>/chain)
# With CHAIN_FROM=<step> in the environment (1 pipe ... 10 bendsolver-surface, in the order
# above) the steps before it are skipped: with "keep", the chain goes on from a job whose earlier
# files are already there.
set -euo pipefail
build=${1:-build}
triangles=${2:-56}
threads=${3:-0}
root=${4:-$build/chain}

for program in tools/make-chain-job tools/chain-step pipe/pipe chillsolver/chillsolver fillsolver/fillsolver-shell \
               bendsolver/bendsolver-shell solidbend/solidbend cool/cool fillsolver/fillsolver-surface \
               bendsolver/bendsolver-surface; do
  if [[ ! -x "$build/$program" ]]; then
    echo "run-chain: $build/$program is missing; build first (make build)" >&2
    exit 1
  fi
done
build=$(cd "$build" && pwd)
if [[ $triangles == keep ]]; then
  if [[ ! -d "$root/job" || ! -d "$root/install" ]]; then
    echo "run-chain: no job in $root/job to keep" >&2
    exit 1
  fi
  rm -rf "$root/solid" "$root/figures" "$root/logs"
else
  # The folder is written anew; only an earlier chain folder (or an empty one) is removed.
  if [[ -e "$root" && ! ( -d "$root/job" && -d "$root/install" ) && -n "$(ls -A "$root" 2>/dev/null)" ]]; then
    echo "run-chain: $root is no chain folder of an earlier run; give an empty or new folder" >&2
    exit 1
  fi
  rm -rf "$root"
  "$build/tools/make-chain-job" "$root" "$triangles" "$build/tools"
fi
root=$(cd "$root" && pwd)
install="$root/install/"
job="$root/job"
solid="$root/solid"
figures="$root/figures"
logs="$root/logs"
mkdir -p "$figures" "$logs"
summary=()
count=0
first=${CHAIN_FROM:-1}

# The files of a folder with their change time and size, one per line.
snapshot() { find "$1" -maxdepth 1 -type f -printf '%f %T@ %s\n' | sort; }

# step <folder> <report extension> <program> <words...>: runs the program on <folder>/part.
step() {
  local folder=$1 report=$2 program=$3
  shift 3
  local name
  name=$(basename "$program")
  count=$((count + 1))
  if ((count < first)); then
    echo "== $name skipped (CHAIN_FROM=$first)"
    return 0
  fi
  local before after written status wall peak
  before=$(snapshot "$folder")
  rm -f "$figures/current"
  echo "== $name $*"
  set +e
  (cd "$folder" && "$build/tools/chain-step" "$figures/current" "$build/$program" "$@" </dev/null) 2>&1 |
    tee "$logs/$(printf '%02d' $count)-$name.txt"
  status=${PIPESTATUS[0]}
  set -e
  after=$(snapshot "$folder")
  written=$(comm -13 <(echo "$before") <(echo "$after") | awk '{print $1}' | tr '\n' ' ')
  if [[ -f "$figures/current" ]]; then
    read -r status wall peak <"$figures/current"
  else
    wall=-
    peak=0
  fi
  printf -- '-- %s: status %d, wall %s s, peak %.1f MiB\n-- wrote: %s\n' "$name" "$status" "$wall" \
    "$(awk -v k="$peak" 'BEGIN { print k / 1024 }')" "$written"
  summary+=("$(printf '%-20s %6d %9s %9.1f  %s' "$name" "$status" "$wall" \
    "$(awk -v k="$peak" 'BEGIN { print k / 1024 }')" "$written")")
  if [[ $status -ne 0 ]]; then
    echo "run-chain: $name stopped with status $status; report file $folder/part$report" >&2
    exit 1
  fi
}

shell=("$job/part" 1@ "$install" 2@ -cpu "$threads")
step "$job" .PID2 pipe/pipe "$job/part" 1@ -cpu "$threads"
step "$job" .CD2 chillsolver/chillsolver "${shell[@]}"
step "$job" .KD2 fillsolver/fillsolver-shell "${shell[@]}"
# solidbend writes the same result names as bendsolver-shell: it runs on a copy of the job.
rm -rf "$solid"
cp -a "$job" "$solid"
step "$job" .WD2 bendsolver/bendsolver-shell "${shell[@]}"
step "$solid" .WD2 solidbend/solidbend "$solid/part" 1@ "$install" 2@ -cpu "$threads"
step "$job" .CD2 chillsolver/chillsolver "${shell[@]}"
step "$job" .KD2 fillsolver/fillsolver-shell "${shell[@]}"
# The surface model's cooling run takes the pipe results of the same network.
cp "$job/part.PI2" "$job/part.PI1"
echo "== copied part.PI2 to part.PI1"
step "$job" .CD1 cool/cool "${shell[@]}"
step "$job" .KD1 fillsolver/fillsolver-surface "${shell[@]}"
step "$job" .WD1 bendsolver/bendsolver-surface "${shell[@]}"

rm -rf "$figures"
echo "== chain in $job: every program exited with 0"
printf '%-20s %6s %9s %9s  %s\n' program status "wall s" "peak MiB" "files written"
printf '%s\n' "${summary[@]}"

#!/usr/bin/env bash
# Adjusts the sample project (examples/sample: 16 stations around Fort Collins,
# Colorado, NAD 83, four control stations) on a fresh copy, with the console
# answers of examples/sample/answers.txt, and shows where the report is and its
# key figures. With --combined it adjusts the combined project instead
# (examples/combined: GNSS control, a traverse read on both faces, a level run
# and side shots in INFO.OBS, elevations from GEOID.OUT).
#
# Usage: examples/run-sample.sh [--combined] [folder]
# The folder named must be new or empty. Without one, the copy goes to
# build/sample-run of the source tree, made anew; an installed copy of this
# script (share/korval/examples) writes nothing into the install tree and makes
# a new folder under the current directory instead: korval-sample, or
# korval-sample-2, -3, ... when that name is taken.
# NETADJ is taken from $NETADJ when set, else from build/bin, else from the path.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
project=sample
label="sample project"
if [ "${1:-}" = "--combined" ]; then
  project=combined
  label="combined project"
  shift
fi
sample="$root/examples/$project"
# The source tree holds the CMake project beside examples/; an installed suite does not.
source_tree=false
[ -f "$root/CMakeLists.txt" ] && source_tree=true
netadj="${NETADJ:-$root/build/bin/NETADJ}"
# An installed suite (the Debian package) has NETADJ on the path.
if [ ! -x "$netadj" ] && command -v NETADJ >/dev/null 2>&1; then netadj="$(command -v NETADJ)"; fi
if [ ! -x "$netadj" ]; then
  if $source_tree; then
    echo "NETADJ is not built yet: cmake -S . -B build -G Ninja -DKORVAL_BUILD_TESTS=OFF -DKORVAL_BUILD_BENCHMARKS=OFF && cmake --build build" >&2
  else
    echo "NETADJ is not on the path: install the suite, or set NETADJ to the program" >&2
  fi
  exit 1
fi

if [ $# -ge 1 ]; then
  work="$1"
  if [ -e "$work" ] && [ -n "$(ls -A "$work" 2>/dev/null)" ]; then
    echo "$work is not empty: name a new folder" >&2
    exit 1
  fi
elif $source_tree; then
  work="$root/build/$project-run"
  rm -rf "$work"
else
  work="$PWD/korval-$project"
  n=2
  while [ -e "$work" ]; do
    work="$PWD/korval-$project-$n"
    n=$((n + 1))
  done
fi
if ! mkdir -p "$work"; then
  echo "name a folder you can write to: $0 FOLDER" >&2
  exit 1
fi
work="$(cd "$work" && pwd)"
cp "$sample/INFO.VEC" "$sample/KORVAL.INF" "$work/"
# The combined project's total-station and level work, and its geoid heights.
for file in INFO.OBS GEOID.OUT; do
  if [ -f "$sample/$file" ]; then cp "$sample/$file" "$work/"; fi
done

status=0
(cd "$work" && "$netadj" < "$sample/answers.txt" > console.txt) || status=$?
report="$work/OUT.VEC"
# The adjustment succeeded only when NETADJ ended with status 0 and its report
# holds the standard error of unit weight: a run that stops early (a project
# without its last-control mark, a network that cannot be adjusted) may end
# with status 0 and leave a report cut short.
failure=""
if [ "$status" -ne 0 ]; then
  failure="NETADJ ended with exit status $status"
elif [ ! -f "$report" ]; then
  failure="NETADJ wrote no report OUT.VEC"
elif ! grep -q 'STANDARD ERROR OF UNIT WEIGHT' "$report"; then
  failure="the report OUT.VEC ends before the adjustment results"
fi
if [ -n "$failure" ]; then
  echo "The adjustment of the $label in $work FAILED: $failure." >&2
  echo "The end of NETADJ's console (all of it in $work/console.txt):" >&2
  tr -d '\r' < "$work/console.txt" | tail -n 12 >&2
  exit 1
fi

# grep reads the file itself: with pipefail, a grep that stops at its first match
# would otherwise fail the pipeline through the writer's broken pipe.
figure() { grep -m1 "$1" "$report" | tr -d '\r' | sed 's/^ *//'; }
echo "${label^} adjusted in $work"
echo "  report:              $report"
echo "  adjusted positions:  $work/VECTOR.GEO"
echo "  error ellipses:      $work/ELLIPSE.VEC"
echo "  residuals:           $work/RESIDUAL.VEC"
echo "  state plane listing: $work/VECTOR.COR"
echo "  console:             $work/console.txt"
echo
echo "Key figures:"
echo "  $(figure 'NUMBER OF STATIONS')"
echo "  $(figure 'NUMBER OF MEASUREMENTS')"
if [ -f "$work/INFO.OBS" ]; then
  echo "  $(figure 'OBSERVATIONS         =')"
  echo "  $(figure 'UNKNOWNS             =')"
fi
echo "  $(figure 'NETWORK PPM PRECISION')"
echo "  $(figure 'LARGEST 3-RESIDUAL')"
echo "  $(figure 'STANDARD ERROR OF UNIT WEIGHT') $(figure 'DEGREES OF FREEDOM')"
echo "  chi-square test: $(figure 'SIGNIFICANCE LEVEL')"

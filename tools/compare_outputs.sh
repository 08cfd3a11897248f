#!/usr/bin/env bash
# Runs every program of the suite on a fixed set of projects and keeps every
# file each run leaves in its project directory, with its console output and
# exit status; then, or later, compares two such sets byte for byte.
#
# A change that must not change any output (a restructuring, a speed-up) is
# checked by capturing the outputs of the old build once and comparing the new
# build against them after every step:
#
#   tools/compare_outputs.sh capture OLD_BIN_DIR /tmp/outputs-before
#   tools/compare_outputs.sh compare NEW_BIN_DIR /tmp/outputs-before
#
# BIN_DIR holds the programs (build/bin). Compare the g++ and the clang build
# each against a capture made by the same compiler. The projects: the sample project
# (examples/sample) under several parameter sets, a scripted menu dialogue,
# robust passes and the blunder put back in; networks written by
# tools/make_network.py (both record orders, both constraint modes, both
# datums, a transverse Mercator and a Lambert zone, every output unit, both
# kinds of elevation, a missing geoid file, a network cut off from control,
# the largest network in both orders, vectors with correlations); networks with
# total-station and leveling work (a generated one under both constraint modes,
# every kind of INFO.OBS), and, where the shared folder of real data is at hand,
# the published networks of other programs and the real raw files imported and
# adjusted; CIRCUIT, TOLCHECK, LOOK, VIEW and PTEXPORT on the adjusted projects;
# the three importers on the test fixtures.
set -euo pipefail

usage() {
  echo "usage: $0 capture|compare BIN_DIR OUTPUT_DIR" >&2
  exit 2
}
[ $# -eq 3 ] || usage
mode="$1"
bin="$(cd "$2" && pwd)"
target="$3"
root="$(cd "$(dirname "$0")/.." && pwd)"
sample="$root/examples/sample"
fixtures="$root/tests"

case "$mode" in
  capture)
    if [ -e "$target" ]; then
      echo "$target exists: name a new folder" >&2
      exit 1
    fi
    out="$target"
    ;;
  compare)
    [ -d "$target" ] || { echo "$target: no captured outputs" >&2; exit 1; }
    out="$(mktemp -d)"
    trap 'rm -rf "$out"' EXIT
    ;;
  *) usage ;;
esac
mkdir -p "$out"
# The projects are run at one fixed place, so that a path a program prints
# (VIEW names the picture it wrote) is the same in every capture. Two
# developers comparing at once each name a place of their own
# (KORVAL_COMPARE_WORK), the same for the capture and the comparison.
work=${KORVAL_COMPARE_WORK:-/tmp/korval-compare-outputs}
rm -rf "$work"
mkdir -p "$work"
# The generated networks are shared by the runs; they are inputs, not outputs.
networks="$(mktemp -d)"
trap 'rm -rf "$networks" ${out_is_temp:+"$out"}' EXIT
[ "$mode" = compare ] && out_is_temp=1

network() {  # name, make_network.py arguments...
  local name="$1"
  shift
  [ -f "$networks/$name" ] || python3 "$root/tools/make_network.py" "$@" --output "$networks/$name" >/dev/null
  echo "$networks/$name"
}

# A GEOID.OUT for the stations of an INFO.VEC: every other station named in
# it gets a geoid height, the rest get none.
geoid_out() {  # INFO.VEC, output
  tr -d '\r' < "$1" | awk '
    { name = substr($0, 2, 8); if (name != "" && !(name in seen)) { seen[name] = 1; order[n++] = name } }
    END { for (i = 0; i < n; i += 2) printf "%31s%9.3f%-8s\r\n", "", -30.0 - i * 0.013, order[i] }' > "$2"
}

korval_inf() {  # datum constraint robust state_plane zone units elevation separation, output
  printf '%4d%4d%4d%4d%4d%4d%4d%15.4f\r\n' "$1" "$2" "$3" "$4" "$5" "$6" "$7" "$8" > "$9"
}

# run DIR PROGRAM ANSWERS: runs PROGRAM in DIR with the answers (one per
# line) and keeps its console and exit status beside the project files.
run() {
  local dir="$1" program="$2" answers="$3"
  local status=0
  (cd "$dir" && printf '%b' "$answers" | "$bin/$program" > "console.$program.txt" 2>&1) || status=$?
  echo "$status" > "$dir/status.$program.txt"
}

project() {  # name: a fresh project directory
  mkdir -p "$work/$1"
  echo "$work/$1"
}

# ---- The sample project ----

d=$(project sample-as-given)
cp "$sample/INFO.VEC" "$sample/KORVAL.INF" "$d/"
run "$d" NETADJ "$(cat "$sample/answers.txt")\n"
run "$d" CIRCUIT ".02 10\nHORSETTH\n1\n1\n1\nQ\n\n"
run "$d" TOLCHECK "\n"
run "$d" LOOK ""
run "$d" VIEW ""
run "$d" PTEXPORT "COORDS.TXT\n2\n2\n1\n10\n"

d=$(project sample-geoid-file-all-units-robust)
cp "$sample/INFO.VEC" "$d/"
korval_inf 2 2 2 2 60 4 2 -16.9 "$d/KORVAL.INF"
geoid_out "$sample/INFO.VEC" "$d/GEOID.OUT"
run "$d" NETADJ "\nY\nY\nY\nN\nN\nN\n"
run "$d" TOLCHECK "Y\n0.01\n20000\n"
run "$d" PTEXPORT "COORDS.TXT\n1\n3\n2\n16\n"

d=$(project sample-nad27-minimal)
cp "$sample/INFO.VEC" "$d/"
korval_inf 1 1 2 2 60 1 3 -16.9 "$d/KORVAL.INF"
run "$d" NETADJ "\nY\nN\n"
run "$d" TOLCHECK "\n"
run "$d" LOOK ""
run "$d" VIEW ""
run "$d" PTEXPORT "COORDS.TXT\n2\n1\n2\n5\n"

d=$(project sample-menu-dialogue)
cp "$sample/INFO.VEC" "$d/"
run "$d" NETADJ "1\n1\n2\n3\n4\n\n60\n6\n3\n7\n3\n8\n-16.9\n5\nX\n\n99\n6\n2\n7\n2\n7\n1\n4\n6\n5\n\n\n60\n3\n\nY\nN\nN\nY\nN\nN\nN\nN\n"

d=$(project sample-menu-nad27-units-refused)
cp "$sample/INFO.VEC" "$d/"
run "$d" NETADJ "1\n6\n7\n4\n12\n6\n8\n1e-9\n\nN\n"

d=$(project sample-blunder-in-use)
sed 's/^\*/ /' "$sample/INFO.VEC" > "$d/INFO.VEC"
cp "$sample/KORVAL.INF" "$d/"
run "$d" NETADJ "\n"
run "$d" CIRCUIT "0 0\n\n"

d=$(project sample-importers)
cp "$sample/INFO.VEC" "$d/"
cp "$fixtures/solnimp/fixtures/BM42.TXT" "$fixtures/rawimp/fixtures/JOB1.RW5" "$fixtures/rawimp/fixtures/JOB2.RW5" \
   "$fixtures/baseimp/fixtures/GEO1.TXT" "$fixtures/baseimp/fixtures/GEO2.TXT" "$d/"
run "$d" SOLNIMP "BM42\nN\n\n"
run "$d" RAWIMP "0.01 1\nJOB1\nJOB2\n\n"
run "$d" BASEIMP "INFO.VEC\n1\nGEO1.TXT\nGEO2.TXT\n\n"
cp "$d/INFO.VEC" "$d/INFO.AFTER-IMPORT"
korval_inf 2 2 1 1 0 1 1 0 "$d/KORVAL.INF"
run "$d" NETADJ "\n"

# ---- Generated networks ----

small_args=(--stations 300 --control 60 --vectors 900)

generated() {  # name, INFO.VEC, KORVAL.INF values (8), NETADJ answers
  local d
  d=$(project "$1")
  cp "$2" "$d/INFO.VEC"
  korval_inf "$3" "$4" "$5" "$6" "$7" "$8" "$9" "${10}" "$d/KORVAL.INF"
  [ "$9" = 2 ] && geoid_out "$2" "$d/GEOID.OUT"
  run "$d" NETADJ "${11}"
  echo "$d"
}

sweep=$(network sweep-300 "${small_args[@]}" --order sweep --seed 3)
random=$(network random-300 "${small_args[@]}" --order random --seed 4)

d=$(generated sweep-nad83-constrained-lambert-robust "$sweep" 2 2 2 2 99 1 3 -33.25 "\nY\nY\nY\nN\nN\nN\n")
run "$d" CIRCUIT ".02 10\n\n"
run "$d" TOLCHECK "\n"
run "$d" LOOK ""
run "$d" VIEW ""
run "$d" PTEXPORT "COORDS.TXT\n1\n1\n1\n1\n"

d=$(generated random-nad27-minimal-tm "$random" 1 1 1 2 37 1 1 0 "\n")
run "$d" CIRCUIT ".05 20\n\n"
run "$d" TOLCHECK "\n"
run "$d" LOOK ""
run "$d" VIEW ""

generated sweep-nad83-minimal-tm-intfeet-geoid "$sweep" 2 1 1 2 37 3 2 0 "\n" >/dev/null
d=$(generated random-nad27-constrained-lambert-robust "$random" 1 2 2 2 99 1 3 -33.25 "\nY\nY\nN\nY\nN\nN\n")
run "$d" PTEXPORT "COORDS.TXT\n2\n2\n2\n12\n"
generated random-nad83-constrained-lambert-surveyfeet "$random" 2 2 1 2 99 2 2 0 "\n" >/dev/null
generated sweep-nad83-no-state-plane-separation "$sweep" 2 2 1 1 0 1 3 -31 "\n" >/dev/null

d=$(generated random-geoid-file-missing "$random" 2 2 1 2 99 1 2 0 "\n")
rm -f "$d/GEOID.OUT"
rm -f "$d"/console.* "$d"/status.* "$d/OUT.VEC" "$d/VECTOR.GEO" "$d/VECTOR.COR" "$d/TEMP.PPP"
korval_inf 2 2 1 2 99 1 2 0 "$d/KORVAL.INF"
run "$d" NETADJ "\n"

cut=$(project cut-off-from-control)
{ tr -d '\r' < "$sweep"; printf ' %-8s %-8s%13.4f%7.4f%13.4f%7.4f%13.4f%7.4f\n' LOST1 LOST2 10 .01 20 .01 30 .01; } \
  | sed 's/$/\r/' > "$cut/INFO.VEC"
korval_inf 2 2 1 1 0 1 1 0 "$cut/KORVAL.INF"
run "$cut" NETADJ "\n"

largest_sweep=$(network sweep-largest --order sweep)
largest_random=$(network random-largest --order random)
d=$(generated largest-sweep-nad83-constrained "$largest_sweep" 2 2 2 2 99 4 3 -33.25 "\nY\nY\nN\nN\n")
run "$d" TOLCHECK "\n"
generated largest-random-nad27-minimal "$largest_random" 1 1 1 2 99 1 1 0 "\n" >/dev/null

# Vectors that carry correlations: the whole network in one system.
correlated=$(network random-300-correlated "${small_args[@]}" --order random --seed 4 --correlations)
d=$(generated correlated-nad83-constrained-lambert-robust "$correlated" 2 2 2 2 99 1 2 0 "\nY\nY\nN\nN\n")
run "$d" TOLCHECK "\n"
run "$d" VIEW ""
run "$d" PTEXPORT "COORDS.TXT\n1\n1\n1\n1\n"
generated correlated-nad27-minimal-tm "$correlated" 1 1 1 2 37 1 1 0 "\n" >/dev/null
largest_correlated=$(network sweep-largest-correlated --order sweep --correlations)
generated largest-sweep-correlated-nad83-constrained "$largest_correlated" 2 2 1 2 99 1 1 0 "\n" >/dev/null

# ---- Total-station and leveling work with the vectors (INFO.OBS) ----

# A generated network with a total-station setup at every third station.
combined=$(network ts-120 --stations 120 --control 4 --vectors 330 --order sweep --seed 5 \
  --total-station-every 3 --observations "$networks/ts-120.obs")
for constraint in 2 1; do
  d=$(project "combined-ts-120-constraint-$constraint")
  cp "$combined" "$d/INFO.VEC"
  cp "$networks/ts-120.obs" "$d/INFO.OBS"
  korval_inf 2 "$constraint" 2 2 99 1 1 0 "$d/KORVAL.INF"
  run "$d" NETADJ "\nY\nY\nN\nN\n"
  run "$d" TOLCHECK "\n"
  run "$d" LOOK ""
  run "$d" VIEW ""
  run "$d" PTEXPORT "COORDS.CSV\n1\n1\n1\n17\n"
done

# Every kind of observation, as VIEW's tests draw it.
d=$(project combined-every-kind)
cp "$fixtures/view/data/kinds/INFO.VEC" "$fixtures/view/data/kinds/INFO.OBS" "$fixtures/view/data/kinds/KORVAL.INF" "$d/"
run "$d" NETADJ "\n"
run "$d" TOLCHECK "\n"
run "$d" LOOK ""
run "$d" VIEW ""
run "$d" PTEXPORT "COORDS.TXT\n1\n1\n1\n1\n"

# The networks of other programs' published adjustments and the real raw
# files, where the shared folder of real data is at hand (KORVAL_SHARED, by
# default ../shared beside the source tree). They are read where they are,
# never copied into the tree.
shared="${KORVAL_SHARED:-$root/../shared}"
if [ -d "$shared/peer-adjustments" ]; then
  for case in "$shared"/peer-adjustments/*/; do
    d=$(project "peer-$(basename "$case")")
    cp "$case"/INFO.* "$case"/KORVAL.INF "$d/" 2>/dev/null || true
    run "$d" NETADJ "\n"
    run "$d" TOLCHECK "\n"
    run "$d" LOOK ""
    run "$d" VIEW ""
    run "$d" PTEXPORT "COORDS.CSV\n1\n1\n1\n17\n"
  done
fi
if [ -d "$shared/real-inputs/rw5" ]; then
  d=$(project real-rw5-jobs)
  python3 "$root/tools/adjust_combined_jobs.py" "$shared/real-inputs/rw5" --bin "$bin" --keep "$d" \
    > "$d/console.adjust_combined_jobs.txt" 2>&1 || echo "$?" > "$d/status.adjust_combined_jobs.txt"
fi

rmdir "$out"
mv "$work" "$out"
# VIEW stamps its picture and report with the time OUT.VEC was written: the
# time of the run, which no two captures share.
mask_run_times() {  # a folder already masked (or without a picture) has nothing to mask
  { grep -rlE 'OUT\.VEC (of|OF) [0-9]{4}-' "$1" 2>/dev/null || true; } | while read -r f; do
    sed -i -E 's/(OUT\.VEC (of|OF)) [0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}/\1 YYYY-MM-DD HH:MM/g' "$f"
  done
}
mask_run_times "$out"
[ "$mode" = compare ] && mask_run_times "$target"

if [ "$mode" = compare ]; then
  if diff -r "$target" "$out" > "$out.diff" 2>&1; then
    echo "byte comparison clean: $(find "$out" -type f | wc -l) files in $(find "$out" -mindepth 1 -maxdepth 1 -type d | wc -l) projects"
    rm -f "$out.diff"
  else
    head -c 20000 "$out.diff"
    echo
    echo "OUTPUTS DIFFER (full diff: $out.diff)"
    exit 1
  fi
else
  echo "captured: $(find "$out" -type f | wc -l) files in $(find "$out" -mindepth 1 -maxdepth 1 -type d | wc -l) projects under $out"
fi

#!/bin/sh
# Whole NETADJ runs on networks of national size, each in a process of its
# own so that its peak memory is its own: the 3,000-station maximal network
# (3,000 stations, 700 control, 9,899 vectors) with and without --large, then
# --large on networks of tools/make_network.py --spread clustered of 3,000,
# 10,000, 30,000 and 80,000 stations (5.36 vectors a station, control 1 %).
# Every run is one constrained pass: the report with every station's 95 %
# errors, the error ellipses of every station and connected pair, and the
# standardized residuals of every vector.
#
#   bench/netadj/whole_run_bench.sh BIN_DIR [WORK_DIR] [SIZES]
#
# BIN_DIR holds NETADJ; WORK_DIR (default /tmp/korval-whole-run) keeps the
# generated networks between runs; SIZES (default "3000 10000 30000 80000")
# the stations of the clustered networks. Prints one line a run: the elapsed
# seconds, the CPU seconds and the peak resident memory.
set -eu

bin=$(cd "$1" && pwd)
work=${2:-/tmp/korval-whole-run}
sizes=${3:-"3000 10000 30000 80000"}
here=$(cd "$(dirname "$0")/../.." && pwd)
mkdir -p "$work"

# A constrained NAD 83 run, one pass, no state plane or elevations.
parameters='   2   2   1   1   0   1   1         0.0001'

# run NAME INFO.VEC [OPTION]: one whole run in a fresh project folder.
run() {
  project="$work/project-$1"
  rm -rf "$project"
  mkdir -p "$project"
  cp "$2" "$project/INFO.VEC"
  printf '%s\r\n' "$parameters" > "$project/KORVAL.INF"
  shift 2
  (cd "$project" && printf '\n' | /usr/bin/time -f '%e %U %S %M' -o time.txt "$bin/NETADJ" "$@" > console.txt)
  read -r elapsed user system peak < "$project/time.txt"
  vectors=$(grep -m1 'NUMBER OF MEASUREMENTS' "$project/OUT.VEC" | tr -dc '0-9')
  solver=$(grep -q 'SPARSE SOLVER' "$project/console.txt" && echo sparse || echo band)
  awk -v n="$name" -v s="$solver" -v v="$vectors" -v e="$elapsed" -v u="$user" -v y="$system" -v p="$peak" \
    'BEGIN { printf "%-28s %-6s %8s %9.2f %9.2f %9.1f\n", n, s, v, e, u + y, p / 1024 }'
}

maximal="$work/maximal.vec"
[ -f "$maximal" ] || python3 "$here/tools/make_network.py" --stations 3000 --control 700 --vectors 9899 \
  --order sweep --output "$maximal" > /dev/null

printf '%-28s %-6s %8s %9s %9s %9s\n' "network" "solver" "vectors" "elapsed s" "CPU s" "peak MiB"
name="maximal 3,000"; run maximal "$maximal"
name="maximal 3,000 --large"; run maximal-large "$maximal" --large
for n in $sizes; do
  network="$work/clustered-$n.vec"
  [ -f "$network" ] || python3 "$here/tools/make_network.py" --spread clustered --stations "$n" \
    --output "$network" > /dev/null
  name="clustered $n --large"; run "clustered-$n" "$network" --large
done

#!/bin/bash
# The built programs as a user's shell runs them, with strace in the way:
#  1. NETADJ and SOLNIMP killed (SIGKILL from strace) at the k-th call of each
#     system call that a save makes (fsync, link, rename, unlink), for every k,
#     then a program started in the folder: the project is wholly the old one
#     or wholly the new one, with nothing left over;
#  2. two programs at once in one folder, the first one's save slowed: the
#     second says which program holds the project and ends with 1, the first
#     ends with 0, and the folder holds the first one's result.
# Usage: killed_and_concurrent_runs.sh BIN_DIR SOURCE_DIR
set -u
bin=$1
source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
kills=0

fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

command -v strace > /dev/null || { echo "FAILED: strace is not installed (Debian package strace)"; exit 1; }
# A build with AddressSanitizer cannot look for leaks under strace.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

# A project before a run: the adjusted sample with its first vector set aside
# (for NETADJ), or the sample after one import of BM42 (for SOLNIMP).
prepare() {
  local dir=$1 program=$2
  mkdir -p "$dir"
  cp "$source/examples/sample/INFO.VEC" "$dir/"
  if [ "$program" = NETADJ ]; then
    cp "$source/examples/sample/KORVAL.INF" "$dir/"
    (cd "$dir" && "$bin/NETADJ" <<< "" > /dev/null) || fail "NETADJ could not prepare $dir"
    sed -i '5s/^ /*/' "$dir/INFO.VEC"
  else
    cp "$source/tests/solnimp/fixtures/BM42.TXT" "$dir/"
    (cd "$dir" && printf 'BM42\nN\n\n' | "$bin/SOLNIMP" > /dev/null) || fail "SOLNIMP could not prepare $dir"
  fi
}

answers() {
  if [ "$1" = NETADJ ]; then printf '\n'; else printf 'BM42\nY\n0.01 1\n\n'; fi
}

for program in NETADJ SOLNIMP; do
  prepare "$work/$program.old" $program
  cp -r "$work/$program.old" "$work/$program.new"
  (cd "$work/$program.new" && answers $program | "$bin/$program" > /dev/null) || fail "$program free run"
  for calls in fsync link,linkat rename,renameat,renameat2 unlink,unlinkat; do
    for k in $(seq 1 200); do
      dir="$work/$program.killed"
      rm -rf "$dir" && cp -r "$work/$program.old" "$dir"
      (cd "$dir" && answers $program | strace -f -qq -o /dev/null -e trace=$calls \
          -e inject=$calls:signal=KILL:when=$k -- "$bin/$program" > /dev/null 2>&1) 2> /dev/null
      [ $? -eq 137 ] || break
      kills=$((kills + 1))
      # A program started in the folder, which stops at its first question.
      (cd "$dir" && "$bin/NETADJ" < /dev/null > "$work/start.txt")
      grep -q "END OF CONSOLE INPUT" "$work/start.txt" || fail "$program killed at $calls $k: the next start: $(cat "$work/start.txt")"
      if ! diff -r -q "$work/$program.old" "$dir" > /dev/null && ! diff -r -q "$work/$program.new" "$dir" > /dev/null; then
        fail "$program killed at $calls $k: neither old nor new: $(diff -r -q "$work/$program.new" "$dir")"
      fi
    done
  done
done
echo "kills at system calls tried: $kills"

# Two at once: each fsync of the first run is delayed by 0.3 s.
prepare "$work/race" NETADJ
cp -r "$work/race" "$work/race.expected"
(cd "$work/race.expected" && "$bin/NETADJ" <<< "" > /dev/null)
(cd "$work/race" && strace -f -qq -o /dev/null --seccomp-bpf -e trace=fsync -e inject=fsync:delay_enter=300000 \
    -- "$bin/NETADJ" <<< "" > "$work/first.txt"; echo $? > "$work/first.status") &
for _ in $(seq 1 100); do
  [ -s "$work/race/KORVAL.LCK" ] && break
  sleep 0.05
done
for second in NETADJ SOLNIMP; do
  (cd "$work/race" && answers $second | "$bin/$second" > "$work/second.txt")
  status=$?
  [ $status -eq 1 ] || fail "a second $second at once ended with $status"
  grep -q "THE PROJECT IS IN USE BY NETADJ (PROCESS [0-9]*)" "$work/second.txt" ||
    fail "a second $second at once: $(cat "$work/second.txt")"
done
wait
[ "$(cat "$work/first.status")" = 0 ] || fail "the first NETADJ ended with $(cat "$work/first.status")"
diff -r "$work/race.expected" "$work/race" > /dev/null || fail "the folder of two runs: $(diff -r -q "$work/race.expected" "$work/race")"

[ $failures -eq 0 ] && echo "all passed"
exit $((failures > 0))

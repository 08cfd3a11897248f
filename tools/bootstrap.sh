#!/usr/bin/env bash
# Installs with apt-get (no recommended packages) whatever a Debian machine
# lacks to build the programs; with --tests also what building and running
# every test, building the Debian package and rebuilding the data need. It does
# nothing, and asks nothing of the network, when all is present. Runs as root
# as it is, otherwise through sudo; without sudo it says to run it as root.
#
#   tools/bootstrap.sh           the programs alone: g++, cmake, ninja-build,
#                                libsuitesparse-dev and libopenblas-dev (NETADJ's
#                                sparse solver: CHOLMOD and OpenBLAS)
#   tools/bootstrap.sh --tests   and besides:
#     to build the tests:  libgtest-dev, libbenchmark-dev
#     for the tests:       python3 (tools/make_network.py writes test networks),
#                          chromium and fonts-dejavu-core (headless check of a
#                          drawn report; the check of overlapping names needs a
#                          known font), gdal-bin (ogrinfo reads exported CSV and
#                          GeoJSON files, gdallocationinfo geoid grids), strace
#                          (the tests of the save kill a run at a chosen system
#                          call with its fault injection)
#     for the package:     file and dpkg-dev (cpack's Debian generator finds the
#                          programs' libraries with them: tools/check_package.sh)
#     for the data:        python3-mpmath (tools/make_zone_data.py),
#                          proj-bin (cs2cs, proj, projinfo: make_state_plane_fixtures.py),
#                          geographiclib-tools (CartConvert, GeodSolve: make_geodesy_fixtures.py)
set -euo pipefail

tests=false
for argument in "$@"; do
  case $argument in
    --tests) tests=true ;;
    *)
      echo "usage: tools/bootstrap.sh [--tests]   (unknown argument: $argument)" >&2
      exit 2
      ;;
  esac
done

need=()
# want PACKAGE COMMAND...: the package is wanted when one of its commands is missing.
want() {
  local package=$1
  shift
  for command in "$@"; do
    if ! command -v "$command" >/dev/null 2>&1; then
      need+=("$package")
      return
    fi
  done
}
want_file() { [ -e "$2" ] || need+=("$1"); }
# want_glob PACKAGE PATTERN: the package is wanted when no file matches the pattern.
want_glob() { compgen -G "$2" >/dev/null || need+=("$1"); }

want g++ g++
want cmake cmake
want ninja-build ninja
want_file libsuitesparse-dev /usr/include/suitesparse/cholmod.h
want_glob libopenblas-dev '/usr/lib/*/libopenblas.so'
if $tests; then
  want_file libgtest-dev /usr/include/gtest/gtest.h
  want_file libbenchmark-dev /usr/include/benchmark/benchmark.h
  want python3 python3
  want chromium chromium
  want_file fonts-dejavu-core /usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf
  want gdal-bin ogrinfo
  want strace strace
  want file file
  want dpkg-dev dpkg-shlibdeps
  want proj-bin cs2cs proj projinfo
  want geographiclib-tools CartConvert GeodSolve
  # The zone data tool needs mpmath in the python3 that runs it; a python3 that
  # is not yet installed will come with the Debian package beside it.
  if ! python3 -c 'import mpmath' >/dev/null 2>&1; then need+=(python3-mpmath); fi
fi

if [ ${#need[@]} -eq 0 ]; then
  exit 0
fi
sudo=()
if [ "$(id -u)" -ne 0 ]; then
  # Installing needs root: through sudo, when the machine has it.
  if ! command -v sudo >/dev/null 2>&1; then
    echo "tools/bootstrap.sh must install ${need[*]}, which needs root: run it as root, or install sudo" >&2
    exit 1
  fi
  sudo=(sudo)
fi
echo "installing: ${need[*]}"
export DEBIAN_FRONTEND=noninteractive
# Another apt-get on the machine holds the lock for a while: wait for it.
apt=("${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600)
"${apt[@]}" update -qq
"${apt[@]}" install -y -qq --no-install-recommends "${need[@]}"
# A python3 of its own ahead of the Debian one on the PATH does not see Debian's mpmath.
if $tests && ! python3 -c 'import mpmath' >/dev/null 2>&1; then
  echo "$(command -v python3) finds no mpmath: install it for that python3 (pip install mpmath)" >&2
  exit 1
fi

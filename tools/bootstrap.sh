#!/usr/bin/env bash
# Installs with apt-get (no recommended packages) whatever a Debian machine
# lacks to build the suite, run every one of its tests and rebuild its data;
# it does nothing, and asks nothing of the network, when all is present.
# Runs as root as it is, otherwise through sudo.
#
#   to build:        g++, cmake, ninja-build, libgtest-dev, libbenchmark-dev
#   for the tests:   python3 (tools/make_network.py writes test networks),
#                    chromium and fonts-dejavu-core (headless check of a drawn
#                    report; the check of overlapping names needs a known font),
#                    gdal-bin (ogrinfo reads exported CSV and GeoJSON files)
#   for the data:    python3-mpmath (tools/make_zone_data.py),
#                    proj-bin (cs2cs, proj, projinfo: make_state_plane_fixtures.py),
#                    geographiclib-tools (CartConvert, GeodSolve: make_geodesy_fixtures.py)
set -euo pipefail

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

want g++ g++
want cmake cmake
want ninja-build ninja
want_file libgtest-dev /usr/include/gtest/gtest.h
want_file libbenchmark-dev /usr/include/benchmark/benchmark.h
want python3 python3
want chromium chromium
want_file fonts-dejavu-core /usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf
want gdal-bin ogrinfo
want proj-bin cs2cs proj projinfo
want geographiclib-tools CartConvert GeodSolve
# The zone data tool needs mpmath in the python3 that runs it; a python3 that
# is not yet installed will come with the Debian package beside it.
if ! python3 -c 'import mpmath' >/dev/null 2>&1; then need+=(python3-mpmath); fi

if [ ${#need[@]} -eq 0 ]; then
  exit 0
fi
echo "installing: ${need[*]}"
sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
# Another apt-get on the machine holds the lock for a while: wait for it.
apt=("${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600)
"${apt[@]}" update -qq
"${apt[@]}" install -y -qq --no-install-recommends "${need[@]}"
# A python3 of its own ahead of Debian's on the PATH does not see Debian's mpmath.
if ! python3 -c 'import mpmath' >/dev/null 2>&1; then
  echo "$(command -v python3) finds no mpmath: install it for that python3 (pip install mpmath)" >&2
  exit 1
fi

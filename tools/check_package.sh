#!/usr/bin/env bash
# Builds the Debian package of the suite and checks it on a clean machine: a
# minimal Debian bookworm made with debootstrap (apt-get installs debootstrap
# when missing), where the package is installed with apt-get (which brings
# the libraries it depends on from the Debian mirror), the sample project
# is adjusted, drawn and exported, and a user adjusts it again with the
# installed script's default folder, in a folder of the user's own. Needs root
# (chroot); building the package needs file and dpkg-dev
# (tools/bootstrap.sh --tests installs them).
#   tools/check_package.sh [chroot folder]   (default: build-pkg/clean-bookworm)
set -euo pipefail
cd "$(dirname "$0")/.."
root=${1:-build-pkg/clean-bookworm}
if ! command -v debootstrap >/dev/null; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get -o DPkg::Lock::Timeout=600 update -qq
  apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends debootstrap
fi
cmake -S . -B build-pkg -G Ninja -DKORVAL_BUILD_TESTS=OFF -DKORVAL_BUILD_BENCHMARKS=OFF -DCMAKE_INSTALL_PREFIX=/usr
cmake --build build-pkg
rm -f build-pkg/korval-the-vector_*.deb
(cd build-pkg && cpack -G DEB)
package=$(ls build-pkg/korval-the-vector_*_amd64.deb)
# The package must name the libraries the programs are linked with, or it
# installs on machines where they cannot run: the C++ library, and CHOLMOD and
# OpenBLAS when NETADJ needs them (the linker keeps only the libraries a
# program calls: NETADJ's sparse solver brings them in once the run uses it).
depends=$(dpkg-deb --field "$package" Depends)
wanted=(libstdc++6)
if readelf -d build-pkg/bin/NETADJ | grep -q 'NEEDED.*libcholmod'; then wanted+=(libcholmod3 libopenblas0); fi
for library in "${wanted[@]}"; do
  case $depends in
    *"$library"*) ;;
    *)
      echo "$package does not name $library among its dependencies ('$depends')" >&2
      exit 1
      ;;
  esac
done
echo "the package depends on: $depends"

[ -x "$root/bin/bash" ] || debootstrap --variant=minbase bookworm "$root" http://deb.debian.org/debian
rm -f "$root"/tmp/korval-the-vector_*.deb
cp "$package" "$root/tmp/"
# apt-get installs the package with the libraries it names, as a user's
# machine would (dpkg alone would refuse it for want of them), and again over
# the package of an earlier check of the same version.
cp /etc/resolv.conf "$root/etc/resolv.conf"
chroot "$root" /bin/bash -euc '
  export DEBIAN_FRONTEND=noninteractive
  apt-get -o DPkg::Lock::Timeout=600 update -qq
  apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends --reinstall /tmp/korval-the-vector_*_amd64.deb
  rm -rf /tmp/sample-check
  /usr/share/korval/examples/run-sample.sh /tmp/sample-check
  cd /tmp/sample-check
  LOOK && VIEW
  printf "COORDS.TXT\n1\n1\n1\n1\n" | PTEXPORT > /dev/null
  test -s OUT.VEC && test -s VECTOR.COR && test -s VECTOR.SVG && test -s COORDS.TXT'

# A user (nobody) without a folder named: twice over, each run adjusts into a
# new folder under the user's current directory and none writes into the
# install tree, which the user may not write to.
rm -rf "$root/tmp/user-check"
mkdir "$root/tmp/user-check"
chown 65534:65534 "$root/tmp/user-check"
chroot --userspec=65534:65534 "$root" /usr/bin/env HOME=/tmp/user-check /bin/bash -euc '
  cd /tmp/user-check
  /usr/share/korval/examples/run-sample.sh > first.txt
  /usr/share/korval/examples/run-sample.sh > second.txt
  test -s korval-sample/OUT.VEC && test -s korval-sample-2/OUT.VEC
  test ! -e /usr/share/korval/build'
echo "package installed and ran the sample project on a clean Debian bookworm, as root and as a user"

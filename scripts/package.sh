#!/usr/bin/env bash
# Builds the Debian package: build/lamira_<version>_<arch>.deb (CPack; the
# library dependencies found by dpkg-shlibdeps). Install it with
#   apt-get install ./build/lamira_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh
BUILD_DIR=${LAMIRA_BUILD_DIR:-build}
cd "$BUILD_DIR"
rm -f lamira_*.deb
cpack -G DEB >cpack.log 2>&1 || { cat cpack.log >&2; exit 1; }
ls "$(pwd)"/lamira_*.deb

#!/bin/sh
# Installs what is missing, builds Orvane and makes its Debian package,
# build/orvane_<version>_<arch>.deb.
set -eu
cd "$(dirname "$0")/.."
sh scripts/setup-debian.sh
sh scripts/build.sh
cd build
cpack --config CPackConfig.cmake

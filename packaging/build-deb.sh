#!/bin/sh
# SPDX-FileCopyrightText: 2026 The Orvane project
# SPDX-License-Identifier: GPL-2.0-or-later
# Makes the Debian package from debian/ with dpkg-buildpackage, from a clean
# copy of the source tree (what git tracks, or every file but the build
# folders: build*, fuzz-out and any other holding a CMakeCache.txt), and
# puts it into <out-dir> as orvane_<version>_<arch>.deb.
# The copy lies in <out-dir>/debian-package, a folder whose name stays the
# same from run to run, so a compiler cache finds its earlier work.
#   build-deb.sh <out-dir>
set -eu
out=$(mkdir -p "$1" && cd "$1" && pwd)
source=$(cd "$(dirname "$0")/.." && pwd)
version=$(dpkg-parsechangelog -l "$source/debian/changelog" -S Version)
arch=$(dpkg --print-architecture)
debsrc=$out/debian-package
rm -rf "$debsrc"
mkdir -p "$debsrc/orvane-$version"
if git -C "$source" rev-parse --show-toplevel >/dev/null 2>&1; then
    (cd "$source" && git ls-files -z --cached --others --exclude-standard) | (cd "$source" && xargs -0 sh -c '
        for f; do [ -e "$f" ] && printf "%s\0" "$f"; done' sh) | (cd "$source" && tar --null -T - -cf -) |
        tar -x -C "$debsrc/orvane-$version"
else
    (cd "$source" && tar --exclude='./build*' --exclude=./fuzz-out --exclude-tag-all=CMakeCache.txt -cf - .) |
        tar -x -C "$debsrc/orvane-$version"
fi
# debhelper gives the build a home of its own; a compiler cache keeps its folder.
if [ "${CMAKE_CXX_COMPILER_LAUNCHER:-}" = ccache ] && [ -z "${CCACHE_DIR:-}" ]; then
    CCACHE_DIR=$(ccache -k cache_dir) && export CCACHE_DIR
fi
if [ -e "$debsrc/orvane-$version/obj-$(dpkg-architecture -qDEB_HOST_GNU_TYPE)" ]; then
    echo "build-deb: the source copy holds a build" >&2
    exit 1
fi
log=$debsrc/dpkg-buildpackage.log
(cd "$debsrc/orvane-$version" && DEB_BUILD_OPTIONS="parallel=${ORVANE_PACKAGE_JOBS:-6} ${DEB_BUILD_OPTIONS:-}" \
    dpkg-buildpackage -us -uc -b) >"$log" 2>&1 ||
    { tail -40 "$log" >&2; echo "build-deb: dpkg-buildpackage failed (all of it in $log)" >&2; exit 1; }
deb=orvane_${version}_$arch.deb
[ -f "$debsrc/$deb" ] || { echo "build-deb: dpkg-buildpackage made no $deb" >&2; exit 1; }
cp "$debsrc/$deb" "$out/$deb"
echo "$out/$deb"

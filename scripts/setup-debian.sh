#!/bin/sh
# SPDX-FileCopyrightText: 2026 The Orvane project
# SPDX-License-Identifier: GPL-2.0-or-later
# Installs the Debian packages that building, running and testing Orvane need,
# and making its Debian package (build-essential, debhelper: what
# dpkg-buildpackage and scripts/package.sh need besides debian/control's
# Build-Depends, all of which are here too). Does nothing when they are all
# present already.
set -eu

PACKAGES="
build-essential cmake ninja-build g++ pkg-config
qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-translations-l10n qt6-image-formats-plugins
qt6-tools-dev qt6-l10n-tools
libgl-dev
fonts-ipafont-gothic fonts-urw-base35
libwmf-dev libemf2svg-dev libseccomp-dev libgeos-dev libjpeg-dev libexpat1-dev libfontconfig-dev zlib1g-dev
libbenchmark-dev
xvfb xdotool imagemagick
desktop-file-utils appstream dpkg-dev file xdg-utils
debhelper fakeroot
shared-mime-info libxml2-utils libglib2.0-bin
reuse lintian man-db clang-format
librsvg2-bin poppler-utils qpdf strace gdal-bin
"
# "fuzz": also clang and its libFuzzer runtime, for fuzz/run.sh.
# "chroot": also debootstrap, for packaging/test-in-chroot.sh.
case "${1:-}" in
    fuzz) PACKAGES="$PACKAGES clang libclang-rt-14-dev" ;;
    chroot) PACKAGES="$PACKAGES debootstrap" ;;
esac

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed"; then
        missing="$missing $p"
    fi
done

[ -z "$missing" ] && exit 0

echo "Installing:$missing"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
# shellcheck disable=SC2086
$SUDO apt-get install -y -qq --no-install-recommends $missing

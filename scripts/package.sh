#!/bin/sh
# SPDX-FileCopyrightText: 2026 The Orvane project
# SPDX-License-Identifier: GPL-2.0-or-later
# Installs what is missing, builds Orvane and makes its Debian package,
# build/orvane_<version>_<arch>.deb.
set -eu
cd "$(dirname "$0")/.."
sh scripts/setup-debian.sh
sh scripts/build.sh
cd build
cpack --config CPackConfig.cmake

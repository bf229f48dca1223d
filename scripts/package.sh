#!/bin/sh
# SPDX-FileCopyrightText: 2026 The Orvane project
# SPDX-License-Identifier: GPL-2.0-or-later
# Installs what is missing and makes Orvane's Debian package from debian/
# with dpkg-buildpackage: build/orvane_<version>_<arch>.deb.
set -eu
cd "$(dirname "$0")/.."
sh scripts/setup-debian.sh
sh packaging/build-deb.sh build

#!/bin/sh
# SPDX-FileCopyrightText: 2026 The Orvane project
# SPDX-License-Identifier: GPL-2.0-or-later
# Installs what is missing, builds Orvane and runs every test: once in the
# ci build (warnings are errors), then again built with AddressSanitizer and
# UndefinedBehaviorSanitizer.
set -eu
cd "$(dirname "$0")/.."
sh scripts/setup-debian.sh
cmake --preset ci >/dev/null
cmake --build --preset ci --parallel
ctest --preset ci --parallel "$(nproc)"

cmake --preset sanitize >/dev/null
cmake --build --preset sanitize --parallel
ctest --preset sanitize --parallel "$(nproc)"

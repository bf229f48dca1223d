#!/bin/sh
# SPDX-FileCopyrightText: 2026 The Orvane project
# SPDX-License-Identifier: GPL-2.0-or-later
# Installs what is missing, builds Orvane and runs every test: once in the
# ci build (warnings are errors; the benchmarks are built too, so a broken
# one fails here), then again built with AddressSanitizer and
# UndefinedBehaviorSanitizer. Where clang with libFuzzer is installed, the
# fuzz targets are built as well (not run: fuzz/run.sh does that).
set -eu
cd "$(dirname "$0")/.."
sh scripts/setup-debian.sh
cmake --preset ci >/dev/null
cmake --build --preset ci --parallel
ctest --preset ci --parallel "$(nproc)"

cmake --preset sanitize >/dev/null
cmake --build --preset sanitize --parallel
ctest --preset sanitize --parallel "$(nproc)"

if printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char *, unsigned long) { return 0; }\n' \
    | clang++ -x c++ -fsanitize=fuzzer -o /dev/null - >/dev/null 2>&1; then
    cmake --preset fuzz >/dev/null
    cmake --build --preset fuzz --parallel
else
    echo "fuzz targets not built: no clang with libFuzzer (sh scripts/setup-debian.sh fuzz installs it)"
fi

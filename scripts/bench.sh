#!/bin/sh
# SPDX-FileCopyrightText: 2026 The Orvane project
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds Orvane in Release mode into ./build-release and runs the benchmarks.
set -eu
cd "$(dirname "$0")/.."
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVANE_BUILD_TESTS=OFF \
    -DORVANE_BUILD_BENCH=ON >/dev/null
cmake --build build-release --parallel
for b in bench_subdivide bench_run bench_rubberband bench_memory bench_repaint bench_render bench_export bench_undo bench_underlay bench_shape bench_outlinesize; do
    build-release/bench/$b
done

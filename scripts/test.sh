#!/bin/sh
# SPDX-FileCopyrightText: 2026 The Orvane project
# SPDX-License-Identifier: GPL-2.0-or-later
# Installs what is missing, builds Orvane and runs every test: once in the
# ci build (warnings are errors; the benchmarks are built too, so a broken
# one fails here), then again built with AddressSanitizer and
# UndefinedBehaviorSanitizer. Where clang with libFuzzer is installed, the
# fuzz targets are built as well (not run: fuzz/run.sh does that). Every
# pass runs even when one before it failed; the end says how each went, and
# the status is 1 if any failed.
set -eu
cd "$(dirname "$0")/.."
sh scripts/setup-debian.sh

# Each pass runs whether or not the one before it passed; one that fails to
# configure or build runs no tests, and counts as failed.
summary="" failed=0
run_pass() { # <preset> [build-only]
    if cmake --preset "$1" >/dev/null && cmake --build --preset "$1" --parallel &&
        { [ "${2:-}" = build-only ] || ctest --preset "$1" --parallel "$(nproc)"; }; then
        summary="$summary
  $1: passed"
    else
        echo "test.sh: the $1 pass failed" >&2
        summary="$summary
  $1: FAILED"
        failed=1
    fi
}

run_pass ci
run_pass sanitize
if printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char *, unsigned long) { return 0; }\n' \
    | clang++ -x c++ -fsanitize=fuzzer -o /dev/null - >/dev/null 2>&1; then
    run_pass fuzz build-only
else
    summary="$summary
  fuzz: not built, no clang with libFuzzer (sh scripts/setup-debian.sh fuzz installs it)"
fi
echo "test.sh:$summary"
exit "$failed"

#!/bin/sh
# SPDX-FileCopyrightText: 2026 The Orvane project
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds the fuzz targets with clang, libFuzzer and the sanitizers into
# build-fuzz/ and runs each one for a bounded time, starting from the seed
# corpus in fuzz/corpus/<target>/. What the fuzzer learns goes to
# fuzz-out/<target>/corpus/; a finding is written to fuzz-out/<target>/ and
# makes the run fail, also on later runs until the file is removed.
#
#     sh fuzz/run.sh [seconds per target, default 60] [parallel jobs, default 1] [target...]
set -eu
cd "$(dirname "$0")/.."

seconds="${1:-60}"
jobs="${2:-1}"
[ $# -gt 2 ] && shift 2 || set --
targets="${*:-fuzz_outlinefile fuzz_geojsonoutline fuzz_picture}"
case "$seconds$jobs" in
    *[!0-9]* | "") echo "usage: fuzz/run.sh [seconds per target] [parallel jobs]" >&2; exit 2 ;;
esac

sh scripts/setup-debian.sh fuzz
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --parallel 6 --target $targets

# Limits for one input, those of the decoder process (decoderprocess.h): a
# hang is an input that takes longer than -timeout seconds, its processor
# limit; fuzz_picture itself traps when one input holds more than 1 GiB at
# once; a single allocation above the largest picture's 95.4 MiB times 4
# (its copy, a conversion, a reader's buffer), or a process above 2.5 GiB,
# is a finding too. Picture inputs reach 1 MiB, enough for the metafiles
# and drawings that took seconds or gigabytes.
export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# Fonts are matched as for the program's Japanese users: fontconfig then
# picks fonts with large character maps, a path of its own in libemf2svg.
export LANG=ja_JP.UTF-8 LANGUAGE= LC_ALL=

status=0
for target in $targets; do
    out="fuzz-out/$target"
    mkdir -p "$out/corpus"
    case "$target" in
        fuzz_picture)
            cat fuzz/picture.dict fuzz/svg.dict fuzz/metafile.dict >"$out/all.dict"
            # -len_control=0: try long inputs from the start, not only
            # after millions of short ones.
            limits="-dict=$out/all.dict -max_len=1048576 -len_control=0 -timeout=10 -rss_limit_mb=2560 -malloc_limit_mb=400" ;;
        *) limits="-max_len=8192 -timeout=5 -rss_limit_mb=1024 -malloc_limit_mb=64" ;;
    esac
    # With -fork libFuzzer goes on after an out-of-memory or a timeout
    # unless told not to.
    parallel=""
    [ "$jobs" -gt 1 ] && parallel="-fork=$jobs -ignore_crashes=0 -ignore_ooms=0 -ignore_timeouts=0"
    echo "== $target: $seconds s, $jobs job(s)"
    # shellcheck disable=SC2086
    if "build-fuzz/fuzz/$target" $limits $parallel -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix="$out/" "$out/corpus" "fuzz/corpus/$target" >"$out/log.txt" 2>&1 \
        && ! ls "$out" | grep -q -E '^(crash|oom|timeout|leak|slow-unit)-'; then
        result="no finding"
    else
        result="FINDING (see $out/log.txt and the crash-, timeout-, oom- or leak- file in $out/)"
        status=1
    fi
    # Inputs tried: with -fork the parent's last "#N: cov:" line (the log may
    # also hold a job's own lines); else the closing count.
    if [ "$jobs" -gt 1 ]; then
        tried=$(sed -n 's/^#\([0-9][0-9]*\): cov:.*/\1/p' "$out/log.txt" | tail -n 1)
    else
        tried=$(sed -n 's/^stat::number_of_executed_units: *\([0-9]*\).*/\1/p' "$out/log.txt" | tail -n 1)
    fi
    echo "$target: ${tried:-0} inputs tried in $seconds s: $result"
done
exit $status

#!/bin/sh
# SPDX-FileCopyrightText: 2026 The Orvane project
# SPDX-License-Identifier: GPL-2.0-or-later
# With no display at all the program says so in one line, names the
# renderer that needs none, and exits 1 instead of aborting; a display that
# cannot be reached and a platform that does not exist are one line and
# status 1 too, naming the setting.
#   check-nodisplay.sh <orvane>
set -u
out=$(env -i HOME="${HOME:-/}" "$1" 2>&1)
status=$?
[ "$status" -eq 1 ] || { echo "status $status, not 1: $out" >&2; exit 1; }
[ "$(printf '%s\n' "$out" | wc -l)" -eq 1 ] || { echo "more than one line: $out" >&2; exit 1; }
printf '%s' "$out" | grep -q "no display" || { echo "does not say there is no display: $out" >&2; exit 1; }
printf '%s' "$out" | grep -q "orvane-render" || { echo "does not name orvane-render: $out" >&2; exit 1; }
echo "no display: $out"
for setting in DISPLAY=:987 QT_QPA_PLATFORM=nonsense; do
    out=$(env -i HOME="${HOME:-/}" "$setting" "$1" 2>&1)
    status=$?
    [ "$status" -eq 1 ] || { echo "$setting: status $status, not 1: $out" >&2; exit 1; }
    [ "$(printf '%s\n' "$out" | wc -l)" -eq 1 ] || { echo "$setting: more than one line: $out" >&2; exit 1; }
    printf '%s' "$out" | grep -q "(${setting%%=*})" || { echo "$setting: does not name ${setting%%=*}: $out" >&2; exit 1; }
    echo "$setting: $out"
done

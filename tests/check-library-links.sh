#!/bin/sh
# SPDX-FileCopyrightText: 2026 The Orvane project
# SPDX-License-Identifier: GPL-2.0-or-later
# The layering held at the link too: a function declared in a lower
# library's header but defined in a higher one compiles in the lower one,
# and only its archive shows the call. Each argument is a library, its
# archive and the libraries it may use:
#   check-library-links.sh NAME=ARCHIVE=ALLOWED,ALLOWED ...
# Names each symbol a library takes from one it may not use and exits 1.
set -u
tmp=$(mktemp -d) || exit 1
trap 'rm -rf "$tmp"' EXIT
for entry in "$@"; do
    name=${entry%%=*} rest=${entry#*=}
    archive=${rest%%=*}
    [ -f "$archive" ] || { echo "no archive $archive for $name" >&2; exit 1; }
    # Strong definitions only: inline functions and templates are weak in
    # every library that uses them.
    nm -g --defined-only --format=posix "$archive" 2>/dev/null \
        | awk 'NF >= 2 && $2 ~ /^[TDBR]$/ { print $1 }' | sort -u >"$tmp/$name.defined"
    nm -g --undefined-only --format=posix "$archive" 2>/dev/null \
        | awk 'NF >= 2 { print $1 }' | sort -u >"$tmp/$name.used"
done
status=0
for entry in "$@"; do
    name=${entry%%=*} allowed=,${entry##*=},
    comm -23 "$tmp/$name.used" "$tmp/$name.defined" >"$tmp/$name.outside"
    for other in "$@"; do
        other=${other%%=*}
        [ "$other" = "$name" ] && continue
        case $allowed in *,"$other",*) continue ;; esac
        comm -12 "$tmp/$name.outside" "$tmp/$other.defined" >"$tmp/wrong"
        if [ -s "$tmp/wrong" ]; then
            echo "$name uses $other, which it may not:" >&2
            c++filt <"$tmp/wrong" | sed 's/^/  /' >&2
            status=1
        fi
    done
done
[ $status -eq 0 ] && echo "every library takes symbols only from the ones it may use"
exit $status

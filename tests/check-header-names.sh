#!/bin/sh
# SPDX-FileCopyrightText: 2026 The Orvane project
# SPDX-License-Identifier: GPL-2.0-or-later
# Every header's name is its own across the whole tree: with one include
# path a folder, `#include "name.h"` would otherwise find whichever folder
# comes first on the command line, and a change of include order would
# silently swap one header for the other. Names each clash and exits 1.
# Build folders (build*, and obj-* where dpkg-buildpackage ran) are skipped.
#   check-header-names.sh [source-dir]
set -u
cd "${1:-$(dirname "$0")/..}" || exit 1
clashes=$(find . \( -path './build*' -o -path './obj-*' \) -prune -o -type f \( -name '*.h' -o -name '*.h.in' \) -print \
    | sed 's,\.h\.in$,.h,' | awk -F/ '{ print $NF "\t" $0 }' | sort \
    | awk -F'\t' '$1 == last { if (!shown) print lastpath; print $2; shown = 1; next }
                  { last = $1; lastpath = $2; shown = 0 }')
if [ -n "$clashes" ]; then
    echo "headers sharing a name:" >&2
    printf '%s\n' "$clashes" >&2
    exit 1
fi
echo "every header name is unique"

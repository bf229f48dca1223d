#!/bin/sh
# SPDX-FileCopyrightText: 2026 The Orvane project
# SPDX-License-Identifier: GPL-2.0-or-later
# Every file of the source tree says its copyright and licence (reuse lint).
# In a git work tree reuse skips what git ignores. An unpacked release has
# no git, and reuse would then lint the build folders too: it is shown a
# copy of the tree without what .gitignore names and without any CMake
# build folder (one holding a CMakeCache.txt), whatever its name.
#   check-licensing.sh <source-dir>
set -eu
source=$(cd "$1" && pwd)
if git -C "$source" rev-parse --show-toplevel >/dev/null 2>&1; then
    exec reuse --root "$source" lint
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# .gitignore's patterns as tar's: "/name/" at the top only, "name" anywhere.
set -f
set -- --exclude-tag-all=CMakeCache.txt
while read -r pattern; do
    case $pattern in
    '' | '#'*) continue ;;
    /*) pattern=.${pattern%/} ;;
    *) pattern=${pattern%/} ;;
    esac
    set -- "$@" --exclude="$pattern"
done <"$source/.gitignore"
set +f
(cd "$source" && tar "$@" -cf - .) | tar -x -C "$work"
reuse --root "$work" lint

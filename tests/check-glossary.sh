#!/bin/sh
# SPDX-FileCopyrightText: 2026 The Orvane project
# SPDX-License-Identifier: GPL-2.0-or-later
# Every object name the windows give their controls is in HACKING.md's
# glossary, in backticks, so that a newcomer can look up what `tngel` is.
# Names each one missing and exits 1.
#   check-glossary.sh [source-dir]
set -u
cd "${1:-$(dirname "$0")/..}" || exit 1
names=$(grep -ohE '(setObjectName\(QStringLiteral\(|add(Entry|Button|Label)\([A-Za-z0-9_>-]+, )"[A-Za-z0-9_]+"' gui/*.cpp \
    | grep -oE '"[A-Za-z0-9_]+"' | tr -d '"' | sort -u)
[ -n "$names" ] || { echo "no object names found in gui/" >&2; exit 1; }
missing=0
for name in $names; do
    if ! grep -qF "\`$name\`" HACKING.md; then
        echo "HACKING.md's glossary lacks \`$name\`" >&2
        missing=1
    fi
done
[ "$missing" -eq 0 ] && echo "every object name is in the glossary"
exit $missing

#!/bin/sh
# SPDX-FileCopyrightText: 2026 The Orvane project
# SPDX-License-Identifier: GPL-2.0-or-later
# Installs what is missing, builds what the program needs and starts it.
# Only the program, its decoder process and (at configure time) the paint
# launcher beside them are built: the tests and the renderer wait for
# scripts/build.sh or scripts/test.sh.
set -eu
cd "$(dirname "$0")/.."
sh scripts/setup-debian.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --parallel --target orvane orvane-decode
[ -x build/app/Pbrush ] || { echo "run.sh: the paint launcher build/app/Pbrush is missing" >&2; exit 1; }
# Qt wants a private runtime folder; root and a login without a desktop
# session have none, so this run gets its own, removed at the end.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    XDG_RUNTIME_DIR=$(mktemp -d "${TMPDIR:-/tmp}/orvane-runtime.XXXXXX")
    export XDG_RUNTIME_DIR
    trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM
fi
set -- build/app/orvane "$@"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found: starting Orvane on a virtual X display (xvfb-run), where its window cannot be seen."
    echo "Press Ctrl+C to stop it. To see it, run this from a desktop or with ssh -X;"
    echo "scripts/build.sh builds build/app/orvane-render, which draws maps without any display."
    set -- xvfb-run -a -s "-screen 0 1280x1024x24" "$@"
fi
status=0
"$@" || status=$?
exit "$status"

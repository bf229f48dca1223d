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
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found: starting Orvane on a virtual X display (xvfb-run)."
    exec xvfb-run -a -s "-screen 0 1280x1024x24" build/app/orvane "$@"
fi
exec build/app/orvane "$@"

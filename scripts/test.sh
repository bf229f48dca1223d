#!/bin/sh
# Installs what is missing, builds Orvane and runs every test.
set -eu
cd "$(dirname "$0")/.."
sh scripts/setup-debian.sh
sh scripts/build.sh
ctest --test-dir build --output-on-failure --parallel "$(nproc)"

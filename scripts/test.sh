#!/usr/bin/env bash
# Installs what is missing, checks the format, builds everything and runs every test.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
"$ROOT/scripts/install-deps.sh"
"$ROOT/scripts/format.sh" --check
build_preset debug
cd "$ROOT/build/debug"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)" "$@"

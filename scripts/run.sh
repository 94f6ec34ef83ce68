#!/usr/bin/env bash
# Installs what is missing, builds and starts Rigdeck with the given arguments, in the folder it
# was called from (so that `scripts/run.sh cli …` finds and writes its files there).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
"$ROOT/scripts/install-deps.sh"
(build_preset debug rigdeck >/dev/null)
exec "$ROOT/build/debug/rigdeck/rigdeck" "$@"

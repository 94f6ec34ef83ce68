#!/usr/bin/env bash
# Builds the benchmarks (Release) and prints each figure as
#   figure: NAME = VALUE UNIT (target <= N)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
"$ROOT/scripts/install-deps.sh"
build_preset release >/dev/null
cd "$ROOT/build/release/bench"
for b in ./*_bench; do
  [ -x "$b" ] || continue
  "$b"
done

# The journeys through the real window, five times over, in the debug tree where the tests run
# them: how many journeys passed in every run.
build_preset debug gui_journeys >/dev/null
"$ROOT/build/debug/rigdeck/journeys/gui_journeys" --runs 5 --figure

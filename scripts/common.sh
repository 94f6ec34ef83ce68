# Shared by the scripts: the project root and a configured, built tree for a preset.
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# Let a fresh clone in another folder reuse the compiler cache of earlier builds.
export CCACHE_BASEDIR="$ROOT" CCACHE_NOHASHDIR=true

# build_preset PRESET [targets…]: configures once, then builds (quietly unless it fails).
build_preset() {
  local preset="$1"; shift
  cd "$ROOT"
  if [ ! -f "build/$preset/build.ninja" ]; then
    cmake --preset "$preset" >/dev/null
  fi
  local targets=()
  for t in "$@"; do targets+=(--target "$t"); done
  cmake --build --preset "$preset" "${targets[@]}" -- -k 0
}

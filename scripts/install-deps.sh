#!/usr/bin/env bash
# Installs every Debian package that building, testing, benchmarking and running Rigdeck needs.
# Idempotent: when everything is present it prints nothing and touches no package list.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config lld clang-format
  clang libclang-rt-14-dev
  qt6-base-dev qt6-base-dev-tools libqt6svg6 qt6-svg-dev qt6-multimedia-dev qt6-tools-dev
  libgl-dev libxkbcommon-dev libxcb1-dev libjemalloc-dev
  qcoro-qt6-dev
  nlohmann-json3-dev libcli11-dev libssh-dev libssl-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  xvfb xauth xdotool e2fsprogs mount
  fonts-dejavu-core fonts-wqy-microhei
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null

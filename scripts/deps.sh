#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing.
# Used by ./run and ./test; safe to call repeatedly.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  clang-14 libclang-rt-14-dev lld
  libgtest-dev libgmock-dev googletest libbenchmark-dev libboost-graph-dev
  libsdl2-dev libsdl2-mixer-dev libepoxy-dev libglm-dev libbullet-dev
  nlohmann-json3-dev libpugixml-dev libstb-dev libfribidi-dev libicu-dev
  fonts-dejavu-core xdg-utils
  libgl1 libegl1 libegl-mesa0 libgl1-mesa-dri libgbm1 libgles2
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing missing packages: ${missing[*]}"
if ! command -v apt-get >/dev/null 2>&1; then
  echo "error: apt-get is not available; install these Debian packages by hand: ${missing[*]}" >&2
  exit 1
fi

SUDO=()
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    SUDO=(sudo)
  else
    echo "error: installing packages needs root; run as root or install: ${missing[*]}" >&2
    exit 1
  fi
fi

export DEBIAN_FRONTEND=noninteractive
if ! "${SUDO[@]}" apt-get update -q </dev/null; then
  echo "error: apt-get update failed; cannot install: ${missing[*]}" >&2
  exit 1
fi
if ! "${SUDO[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}" </dev/null; then
  echo "error: apt-get install failed for: ${missing[*]}" >&2
  exit 1
fi

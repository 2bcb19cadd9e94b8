#!/usr/bin/env bash
# Installs what the game needs to build, play and test (Debian packages), where missing.
set -euo pipefail
PACKAGES=(
  cmake ninja-build g++ clang pkg-config git
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  nlohmann-json3-dev libpugixml-dev libssl-dev openssl libcurl4-openssl-dev
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev fonts-dejavu-core fonts-ebgaramond fonts-blankenburg
  xvfb xdotool imagemagick x11-utils python3 python3-aiosmtpd libclang-rt-14-dev
  clang-format clang-tidy
  util-linux
)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

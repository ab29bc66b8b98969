#!/usr/bin/env bash
# Installs the Debian packages the build needs, when any is missing (run as root). Extra package
# names given as arguments are installed too (the sanitizer build asks for clang).
set -euo pipefail
packages=(cmake ninja-build g++ pkg-config python3 libsdl2-dev nettle-dev zlib1g-dev libgtest-dev libgmock-dev libbenchmark-dev lame twolame libmpg123-dev libfluidsynth-dev timgm6mb-soundfont libx11-dev xvfb xauth xdotool imagemagick iproute2 "$@")
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "${missing[@]}"
fi

#!/usr/bin/env bash
# Installs the Debian packages the resource generator (tools/generate.sh) needs, when any is
# missing. Only developers regenerating the resources need them; the game's build does not.
set -euo pipefail

GEN_PACKAGES=(cmake ninja-build g++ pkg-config libcairo2-dev libpng-dev espeak-ng sox lame ffmpeg)

missing=()
for p in "${GEN_PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"

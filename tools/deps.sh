#!/usr/bin/env bash
# Installs the Debian packages that building, testing and playing need, when any is
# missing. Shared by ./play, ./test and ./bench.
set -euo pipefail

TB_PACKAGES=(
  cmake ninja-build g++ pkg-config ccache
  libgtest-dev libgmock-dev libbenchmark-dev
  libpng-dev zlib1g-dev libpugixml-dev rapidjson-dev libfast-float-dev libfmt-dev
  # SDL: the runner's window, input and sound (drawing is OpenGL ES 2.0 alone, below).
  libsdl2-dev libavformat-dev libavcodec-dev libswresample-dev libavutil-dev
  libcurl4-openssl-dev libcpp-httplib-dev ca-certificates
  openjdk-17-jdk-headless
  # EGL and OpenGL ES 2.0 on Mesa (llvmpipe without a GPU): the only renderer, headless too.
  libegl-mesa0 libgl1-mesa-dri libegl-dev libgles-dev libstb-dev
  clang libclang-rt-14-dev
)

tb_missing_packages() {
  local missing=()
  for p in "${TB_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  echo "${missing[@]:-}"
}

tb_install_deps() {
  local missing
  missing=$(tb_missing_packages)
  [ -z "$missing" ] && return 0
  echo "Installing: $missing"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  # shellcheck disable=SC2086
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends $missing
}

# The browser tests (tests/web/): Debian's Chromium, driven through puppeteer-core, which
# npm installs into tests/web/node_modules from the committed lock file (puppeteer-core
# brings no browser of its own).
TB_WEB_TEST_PACKAGES=(chromium nodejs npm)

tb_install_web_test_deps() {
  local missing=() p
  for p in "${TB_WEB_TEST_PACKAGES[@]}"; do
    command -v "${p/nodejs/node}" > /dev/null 2>&1 || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
  local dir
  dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/tests/web"
  # Again whenever the lock file is newer than what was installed from it.
  if [ ! -f "$dir/node_modules/.package-lock.json" ] || [ "$dir/package-lock.json" -nt "$dir/node_modules/.package-lock.json" ]; then
    (cd "$dir" && npm ci --no-audit --no-fund --loglevel=error)
  fi
}

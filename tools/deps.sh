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

# The web build (web/): Debian's Emscripten, and the sources of the three C libraries the
# engine uses (zlib, libpng, pugixml) as Debian ships them, compiled with emcc into the build
# (Emscripten's own ports download from elsewhere and are not used). apt-get source checks
# each source package against the signed archive index; it needs a deb-src entry, which is
# added beside the machine's deb entries when none is there.
# Also the build tools, the header-only libraries and the JDK's jni.h the build takes from the
# machine, and node for the site tools, so that ./play --web works on a machine that built
# nothing else.
TB_WEB_PACKAGES=(emscripten dpkg-dev cmake ninja-build ccache nodejs rapidjson-dev libstb-dev libfast-float-dev libfmt-dev openjdk-17-jdk-headless)
TB_WEB_SOURCES=(zlib libpng1.6 pugixml)

tb_install_web_deps() {
  local sudo="" missing=() p
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  for p in "${TB_WEB_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
  local dir
  dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/.deps/web-src"
  local have=1
  for p in "${TB_WEB_SOURCES[@]}"; do [ -f "$dir/$p.stamp" ] || have=0; done
  [ "$have" = 1 ] && return 0
  if ! grep -rqs '^Types:.*deb-src\|^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    local list=/etc/apt/sources.list.d/debian.sources
    if [ -f "$list" ]; then
      sed 's/^Types: deb$/Types: deb-src/' "$list" | $sudo tee /etc/apt/sources.list.d/tobbelmere-src.sources > /dev/null
    else
      sed -n 's/^deb /deb-src /p' /etc/apt/sources.list | $sudo tee /etc/apt/sources.list.d/tobbelmere-src.list > /dev/null
    fi
  fi
  $sudo apt-get update -qq
  mkdir -p "$dir"
  for p in "${TB_WEB_SOURCES[@]}"; do
    [ -f "$dir/$p.stamp" ] && continue
    (cd "$dir" && apt-get source -qq "$p" > "$p.log" 2>&1) || { cat "$dir/$p.log"; return 1; }
    touch "$dir/$p.stamp"
  done
}

# The environment Debian's Emscripten needs to run offline (its tools find their node
# packages here).
tb_web_env() {
  export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
}

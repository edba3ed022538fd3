#!/usr/bin/env bash
# Writes web/scene-files.json: the resources each scene opens, as the desktop's headless tour
# opens them, so that the page loads them scene by scene (web/shell/platform.js). Run it after
# a scene's art changes; it needs the plain build (build/desktop/tobbelmere) and strace.
#   web/scene-files.sh
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# The tour with a dump after every screenshot: the dump names the scene the picture shows.
sed -E 's/^screenshot (.*)\.png$/screenshot \1.png\ndump \1.json/' "$root/desktop/tour.script" > "$work/tour.script"
mkdir -p "$work/out/shots" "$work/data"
strace -f -qq -e trace=openat -o "$work/trace" \
  "$root/build/desktop/tobbelmere" --headless --seed 1 --lang en --resources "$root/Resources" \
  --script "$work/tour.script" --out "$work/out" --data "$work/data" > /dev/null 2>&1 || true
node "$root/web/scene-files.mjs" "$work/trace" "$work/out" "$root/Resources" > "$root/web/scene-files.json"
echo "wrote web/scene-files.json"

#!/usr/bin/env bash
# Regenerates the resource pack into Resources/ (images, particle definitions, sounds) and
# the tables in tools/images.md and tools/README.md. A developer step: CI does not run it.
#   tools/generate.sh                 everything
#   tools/generate.sh images          only the images (also: particles, sounds, docs)
#   tools/generate.sh --only BG.mp3 sounds
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(dirname "$here")"
build="$here/out/build"
tmp="$here/out/tmp"

for tool in cmake pkg-config espeak-ng sox lame ffmpeg; do
  command -v "$tool" >/dev/null || { echo "missing $tool: run tools/deps-generator.sh" >&2; exit 1; }
done

generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
[ -f "$build/CMakeCache.txt" ] || cmake -S "$here" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" >/dev/null

mkdir -p "$root/Resources" "$tmp"
cd "$root"
# A fixed locale and time zone, so that no tool's output depends on the developer's settings.
LC_ALL=C TZ=UTC "$build/tbgen" --resources "$root/Resources" --docs "$here" --tmp "$tmp" "$@"
rm -rf "$tmp"

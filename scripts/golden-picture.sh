#!/usr/bin/env bash
# Writes the SHA-256 of the display memory of the README's headless run
# (data/, 12 June 1988 at noon, NOCOPY MARK CITY, the snapshot of pass 3)
# into tests/driver/golden/headless-1988-06-12.planes.sha256, which the
# golden-picture test compares against.  Run it after a change that is
# meant to alter the picture, with the build directory of the program:
#   bash scripts/golden-picture.sh build/release
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-build/release}"
case "$build" in /*) ;; *) build="$root/$build" ;; esac
program="$build/src/driver/solvarin"
[ -x "$program" ] || { echo "golden-picture.sh: no program at $program (build first)" >&2; exit 1; }
shots="$(mktemp -d)"
trap 'rm -rf "$shots"' EXIT
( cd "$root/data" && SOLVARIN_VIDEO=headless SOLVARIN_CLOCK="1988-06-12 12:00:00" \
    SOLVARIN_KEYS="{pass 3}{shot s}{Esc}" SOLVARIN_SHOTS="$shots" SOLVARIN_FONT_DIR="$root/data/fonts" \
    "$program" NOCOPY MARK CITY >/dev/null )
sha256sum <"$shots/s.planes" | cut -d' ' -f1 >"$root/tests/driver/golden/headless-1988-06-12.planes.sha256"
echo "tests/driver/golden/headless-1988-06-12.planes.sha256: $(cat "$root/tests/driver/golden/headless-1988-06-12.planes.sha256")"

#!/usr/bin/env bash
# Builds Solvarin (the clock and solvarin-render) and runs the clock on the
# shipped maps and city list.
# Any arguments are passed on as the clock's parameter words, e.g.
#   bash scripts/run-clock.sh MARK CITY NOCOPY
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/setup-debian.sh"
cmake -S "$root" -B "$root/build/release" -DCMAKE_BUILD_TYPE=Release -DSOLVARIN_TESTS=OFF -DSOLVARIN_BENCHMARKS=OFF >/dev/null
# Both programs, so that `cmake --install build/release` works after it.
cmake --build "$root/build/release" --target solvarin solvarin-render -j"$(nproc)"
cd "$root/data"
export SOLVARIN_FONT_DIR="${SOLVARIN_FONT_DIR:-$root/data/fonts}"
exec "$root/build/release/src/driver/solvarin" "$@"

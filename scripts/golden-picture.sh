#!/usr/bin/env bash
# Records the golden picture of the headless run of docs/guide/installing.md (data/, 12 June
# 1988 at noon, NOCOPY MARK CITY, the snapshot of pass 3), which the
# golden-picture test compares against:
#   tests/driver/golden/headless-1988-06-12.png: the shown page as a
#     palette PNG of its 4-bit pixel values;
#   tests/driver/golden/headless-1988-06-12.planes.sha256: the SHA-256 of
#     the whole display memory.
# The test itself writes them (so the records and the comparison read the
# display memory the same way).  Run it after a change that is meant to
# alter the picture, with the build directory of the program and tests:
#   bash scripts/golden-picture.sh build/release
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-build/release}"
case "$build" in /*) ;; *) build="$root/$build" ;; esac
tests="$build/tests/test_driver"
[ -x "$tests" ] || { echo "golden-picture.sh: no test program at $tests (build with -DSOLVARIN_TESTS=ON first)" >&2; exit 1; }
RECORD_GOLDEN_PICTURE=1 "$tests" --gtest_filter='GoldenPicture.*' --gtest_brief=1
git -C "$root" status --short -- tests/driver/golden

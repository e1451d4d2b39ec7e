#!/usr/bin/env bash
# Configures and builds the normal build tree, build/release: one build type
# (RelWithDebInfo) and one set of options (tests and benchmarks on) for the
# run command and the test command alike, so that running one after the
# other builds only what the first left unbuilt or what changed in between.
#   bash scripts/normal-build.sh installed   what `cmake --install build/release`
#                                            installs (the run command)
#   bash scripts/normal-build.sh all         everything: programs, tools, tests,
#                                            benchmarks (the test command)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/release"
what="${1:-all}"
case "$what" in installed | all) ;; *) echo "normal-build.sh: build what? (installed or all, not $what)" >&2; exit 2 ;; esac
options=(CMAKE_BUILD_TYPE=RelWithDebInfo SOLVARIN_TESTS=ON SOLVARIN_BENCHMARKS=ON SOLVARIN_SANITIZE=OFF SOLVARIN_FUZZ=OFF)
# The installed targets are read from CMake's file API, so a program added
# to the installation is built without a change here.
api="$build/.cmake/api/v1"
mkdir -p "$api/query"
: >"$api/query/codemodel-v2"

# A tree configured with these options is not configured again: the build
# does that itself when a CMake file has changed, and a needless configure
# makes files the build then takes for changed.
configured=1
for o in "${options[@]}"; do
  grep -qx "${o%%=*}:[A-Z]*=${o#*=}" "$build/CMakeCache.txt" 2>/dev/null || configured=0
done
compgen -G "$api/reply/index-*.json" >/dev/null || configured=0
[ "$configured" = 1 ] || cmake -S "$root" -B "$build" "${options[@]/#/-D}" >/dev/null

installed_targets() {
  python3 - "$api/reply" <<'EOF'
import json, pathlib, sys
reply = pathlib.Path(sys.argv[1])
index = json.loads(sorted(reply.glob("index-*.json"))[-1].read_text())
model = json.loads((reply / index["reply"]["codemodel-v2"]["jsonFile"]).read_text())
for target in model["configurations"][0]["targets"]:
    if "install" in json.loads((reply / target["jsonFile"]).read_text()):
        print(target["name"])
EOF
}

if [ "$what" = all ]; then
  cmake --build "$build" -j"$(nproc)"
  exit 0
fi
built=""
for _ in 1 2; do
  targets="$(installed_targets)"
  [ -n "$targets" ] || { echo "normal-build.sh: CMake names no installed target" >&2; exit 1; }
  # A build that configured again (a CMake file changed) may have changed
  # what is installed: then the new list is built too.
  [ "$targets" = "$built" ] && exit 0
  # shellcheck disable=SC2086  # one target a word
  cmake --build "$build" -j"$(nproc)" --target $targets
  built="$targets"
done

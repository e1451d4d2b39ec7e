#!/usr/bin/env bash
# Runs the README's example commands as written, as a new user would after
# installing: the build installed into a temporary prefix whose bin is on
# the path, an empty home, an empty working directory, no environment
# pointing at the data.  The commands are the README's indented code lines
# (a line ending in a backslash goes on to the next), apart from the two
# set-up commands that install packages and build; those that would open a
# window run headless, with a key script that ends them after three passes
# (the test interface).  Each must end with status 0.
#
#   readme_commands_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build="$1" source="$2"
work="$(mktemp -d "${TMPDIR:-/tmp}/solvarin-readme.XXXXXX")"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$work/prefix" >/dev/null
mkdir -p "$work/home" "$work/run"

# The README's indented code blocks (indented lines after a blank line, not
# a list item's next lines), outside fenced blocks, joined where a line
# ends in a backslash; one command a line of the output.
commands="$(awk '
  /^```/ { fenced = !fenced; next }
  fenced { next }
  /^    / && (blank || code) {
    code = 1; blank = 0
    line = $0; sub(/^ +/, "", line)
    if (line ~ /\\$/) { sub(/\\$/, "", line); held = held line; next }
    print held line; held = ""; next
  }
  { code = 0; blank = ($0 ~ /^ *$/) }
' "$source/README.md")"

setup=$'bash scripts/run-clock.sh MARK CITY\nbash scripts/run-tests.sh'
while IFS= read -r command; do
  grep -qxF -- "$command" <<<"$commands" || fail "README.md lacks the set-up command: $command"
done <<<"$setup"
count=0
while IFS= read -r command; do
  [ -n "$command" ] || continue
  grep -qxF -- "$command" <<<"$setup" && continue
  count=$((count + 1))
  status=0
  (cd "$work/run" && env -i PATH="$work/prefix/bin:$PATH" HOME="$work/home" \
     XDG_DATA_DIRS="$work/no-data-dirs" \
     ${ASAN_OPTIONS+ASAN_OPTIONS="$ASAN_OPTIONS"} ${UBSAN_OPTIONS+UBSAN_OPTIONS="$UBSAN_OPTIONS"} \
     SOLVARIN_VIDEO=headless SOLVARIN_KEYS="{pass 3}{Esc}" \
     bash -euo pipefail -c "$command" >"$work/out" 2>&1) || status=$?
  [ "$status" -eq 0 ] || { cat "$work/out" >&2; fail "status $status: $command"; }
  echo "ok: $command"
done <<<"$commands"
# The README's three kinds of example: the cities, the clock, the pictures.
[ "$count" -ge 5 ] || fail "only $count commands found in README.md"
grep -q . "$work/home/.config/solvarin/solvarin.dat" || fail "the cities commands wrote no city list"
[ -s "$work/run/noon.png" ] || fail "no noon.png"
echo "PASS: $count commands"

#!/usr/bin/env bash
# solvarin-wallpaper under a headless sway with two outputs of different
# sizes (1920x1080 and 1280x1024): each output gets its own picture at its
# own size, shown by one swaybg that the script had sway start; sway's own
# swaybg (from the configuration's "output * bg") and, on the next change,
# the script's previous one end only once the new one has drawn, so that
# the outputs always have a swaybg; a run at the same moment changes
# nothing.  Where grim is installed, each output's screenshot is its
# picture, pixel for pixel.
#
# sway refuses to run as root: as root, the compositor and the script run
# as an unprivileged user of their own (made once), from copies in a
# directory that user can read.
#
#   wallpaper_sway_test.sh SCRIPT RENDERER DATA_DIR
# Exits 77 (skipped) where sway, swaybg or a way to read its outputs is missing.
set -uo pipefail
script="$1" renderer="$2" data="$3"
for tool in sway swaymsg swaybg python3; do
  command -v "$tool" >/dev/null || { echo "no $tool: skipped"; exit 77; }
done
command -v jq >/dev/null || command -v wlr-randr >/dev/null || { echo "neither jq nor wlr-randr: skipped"; exit 77; }
work="$(mktemp -d /tmp/solvarin-wallpaper-sway.XXXXXX)"
chmod 755 "$work"
spid="" watcher=""
cleanup() {
  [ -n "$watcher" ] && { kill "$watcher" && wait "$watcher"; } 2>/dev/null
  [ -n "$spid" ] && { kill -9 "$spid" && wait "$spid"; } 2>/dev/null
  # The swaybg processes of this sway (the compositor's end ends them too).
  for p in $(swaybgs); do kill -9 "$p" 2>/dev/null; done
  rm -rf "$work"
}
fail() { echo "FAIL: $*" >&2; [ -f "$work/run/sway.log" ] && tail -5 "$work/run/sway.log" >&2; exit 1; }

mkdir -p "$work/bin" "$work/run" "$work/home" "$work/cache"
cp "$script" "$work/bin/solvarin-wallpaper" && chmod 755 "$work/bin/solvarin-wallpaper"
cp "$renderer" "$work/bin/solvarin-render"
cp -r "$data" "$work/data"
# sway's own background, for the script's swaybg to take over from.
printf 'xwayland disable\noutput * bg #102040 solid_color\n' >"$work/sway.conf"
as_user=()
if [ "$(id -u)" = 0 ]; then
  user=solvarin-test
  id "$user" >/dev/null 2>&1 || useradd --system --no-create-home --shell /usr/sbin/nologin "$user" \
    || { echo "no user for sway: skipped"; exit 77; }
  chown -R "$user" "$work/run" "$work/home" "$work/cache"
  as_user=(setpriv --reuid="$user" --regid="$user" --init-groups --)
fi
uid="$("${as_user[@]}" id -u)"
chmod 700 "$work/run"
chmod -R a+rX "$work/bin" "$work/data" "$work/sway.conf"
env_common=(env -i PATH=/usr/bin:/bin HOME="$work/home" XDG_RUNTIME_DIR="$work/run")

# The swaybg processes of this sway: those of its user whose environment
# names its runtime directory.
swaybgs() {
  local p
  for p in $(pgrep -u "$uid" -x swaybg); do
    tr '\0' '\n' 2>/dev/null <"/proc/$p/environ" | grep -qxF "XDG_RUNTIME_DIR=$work/run" && echo "$p"
  done
}
trap cleanup EXIT
# A process that has not ended (a zombie has: its parent may be an init
# that does not reap).
alive() { local st; st="$(awk '{ print $3 }' "/proc/$1/stat" 2>/dev/null)"; [ -n "$st" ] && [ "$st" != Z ]; }

"${as_user[@]}" "${env_common[@]}" WLR_BACKENDS=headless WLR_HEADLESS_OUTPUTS=2 WLR_LIBINPUT_NO_DEVICES=1 \
  WLR_RENDERER=pixman sway -c "$work/sway.conf" >"$work/run/sway.log" 2>&1 &
spid=$!
socket="" ipc=""
for _ in $(seq 1 200); do
  socket="" ipc=""
  for f in "$work"/run/wayland-[0-9]*; do [[ ${f##*/} =~ ^wayland-[0-9]+$ ]] && socket="${f##*/}" && break; done
  for f in "$work"/run/sway-ipc*; do [ -e "$f" ] && ipc="${f##*/}" && break; done
  [ -n "$socket" ] && [ -n "$ipc" ] && break
  kill -0 "$spid" 2>/dev/null || fail "sway did not start"
  sleep 0.05
done
{ [ -n "$socket" ] && [ -n "$ipc" ]; } || fail "no Wayland or IPC socket"
session=("${env_common[@]}" SWAYSOCK="$work/run/$ipc" WAYLAND_DISPLAY="$socket")
swaymsg_() { "${as_user[@]}" "${session[@]}" swaymsg "$@"; }

# The outputs at 1920x1080 and 1280x1024 (headless outputs start at
# wlroots' default size), and sway's own swaybg drawing.
swaymsg_ output HEADLESS-1 resolution 1920x1080 >/dev/null || fail "sway refused the first output's size"
swaymsg_ output HEADLESS-2 resolution 1280x1024 >/dev/null || fail "sway refused the second output's size"
sized() {
  local outputs
  outputs="$(swaymsg_ -t get_outputs -r | tr -d ' \n')"
  [[ $outputs == *'"current_mode":{"width":1920,"height":1080'*'"current_mode":{"width":1280,"height":1024'* ]]
}
for _ in $(seq 1 200); do
  sized && [ -n "$(swaybgs)" ] && break
  sleep 0.05
done
sized || fail "the outputs are not 1920x1080 and 1280x1024: $(swaymsg_ -t get_outputs)"
sways_own="$(swaybgs)"
[ -n "$sways_own" ] || fail "sway started no swaybg of its own"

# Counts the swaybg processes of this sway as fast as it can, from before a
# run to after it: a line "0" once there was one is a moment without any.
watch_swaybgs() {
  ( while :; do swaybgs | wc -l; done ) >"$work/counts" 2>/dev/null &
  watcher=$!
}
stop_watching() {
  kill "$watcher" 2>/dev/null; wait "$watcher" 2>/dev/null; watcher=""
  grep -qx 0 "$work/counts" && fail "$1: for a moment no swaybg drew the background"
}

run() {  # MOMENT [WORD...]
  local moment="$1"
  shift
  (cd "$work/home" && "${as_user[@]}" "${session[@]}" XDG_CURRENT_DESKTOP=sway XDG_CACHE_HOME="$work/cache" \
     SOLVARIN_DIR="$work/data" SOLVARIN_FONT_DIR="$work/data/fonts" SOLVARIN_CONFIG= SOLVARIN_CLOCK="$moment" \
     "$work/bin/solvarin-wallpaper" "$@") >"$work/out" 2>"$work/err"
}

# A PNG file's width and height, from its header.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d", $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8 }'; }
# The picture each output was given: the file after its -o NAME -i.
picture_of() {  # PID OUTPUT
  tr '\0' '\n' <"/proc/$1/cmdline" | awk -v o="$2" 'prev2 == "-o" && prev1 == o && $0 == "-i" { getline; print; exit } { prev2 = prev1; prev1 = $0 }'
}
check_outputs() {  # what
  local ours count pic
  ours="$(swaybgs)"
  count="$(printf '%s\n' "$ours" | grep -c .)"
  [ "$count" = 1 ] || fail "$1: $count swaybg processes of this sway, not one: $ours"
  for output in HEADLESS-1:1920x1080 HEADLESS-2:1280x1024; do
    pic="$(picture_of "$ours" "${output%%:*}")"
    [ -n "$pic" ] || fail "$1: swaybg has no picture for ${output%%:*}: $(tr '\0' ' ' <"/proc/$ours/cmdline")"
    [ "$(png_size "$pic")" = "${output#*:}" ] || fail "$1: ${output%%:*}'s picture $pic is $(png_size "$pic"), not ${output#*:}"
  done
  echo "$ours"
}

watch_swaybgs
run "2026-03-01 12:00:00" MARK CITY TIME || fail "first run: $(cat "$work/err")"
stop_watching "the first run"
first="$(check_outputs "the first run")" || exit 1
for p in $sways_own; do
  alive "$p" && fail "sway's own swaybg $p still runs beside the script's"
done
echo "each output has its own picture at its size: $(tr '\0' ' ' <"/proc/$first/cmdline")"

# Where grim is installed: each output shows its picture.
if command -v grim >/dev/null; then
  for output in HEADLESS-1 HEADLESS-2; do
    "${as_user[@]}" "${session[@]}" grim -t ppm -o "$output" - >"$work/$output.ppm" || fail "grim -o $output failed"
    python3 - "$work/$output.ppm" "$(picture_of "$first" "$output")" <<'EOF' || fail "$output does not show its picture"
import struct, sys, zlib
def ppm(path):
    data = open(path, 'rb').read()
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace(): pos += 1
        end = pos
        while not data[end:end + 1].isspace(): end += 1
        fields.append(data[pos:end]); pos = end
    return int(fields[1]), int(fields[2]), data[pos + 1:]
def png(path):
    data = open(path, 'rb').read()
    pos, idat = 8, b''
    while pos < len(data):
        n, kind = struct.unpack('>I4s', data[pos:pos + 8])
        if kind == b'IHDR': w, h = struct.unpack('>II', data[pos + 8:pos + 16])
        if kind == b'IDAT': idat += data[pos + 8:pos + 8 + n]
        pos += 12 + n
    raw, stride, prev, out = zlib.decompress(idat), 3 * w, bytearray(3 * w), bytearray()
    for y in range(h):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - 3] if i >= 3 else 0
            b, c = prev[i], prev[i - 3] if i >= 3 else 0
            p = [0, a, b, (a + b) // 2, None][kind]
            if p is None:
                e = a + b - c
                p = a if abs(e - a) <= abs(e - b) and abs(e - a) <= abs(e - c) else (b if abs(e - b) <= abs(e - c) else c)
            line[i] = (line[i] + p) & 255
        out += line; prev = line
    return w, h, bytes(out)
sw, sh, shot = ppm(sys.argv[1])
pw, ph, pic = png(sys.argv[2])
if (sw, sh) != (pw, ph):
    sys.exit(f'the screenshot is {sw}x{sh}, the picture {pw}x{ph}')
differing = sum(1 for i in range(0, len(pic), 3) if shot[i:i + 3] != pic[i:i + 3])
if differing:
    sys.exit(f'{differing} of {sw * sh} pixels differ')
EOF
  done
  echo "each output's screenshot is its picture"
else
  echo "(no grim: the screens themselves not compared)"
fi

# Another moment: a new swaybg, the first ended after it drew; the other
# file of each size.
watch_swaybgs
run "2026-03-01 12:10:00" MARK CITY TIME || fail "second run: $(cat "$work/err")"
stop_watching "the second run"
second="$(check_outputs "the second run")" || exit 1
[ "$second" != "$first" ] || fail "the second run kept the first swaybg"
alive "$first" && fail "the first swaybg $first still runs"
echo "a new moment: a new swaybg, the one before it ended once it had drawn"

# The same moment again: nothing written, nothing started or ended.
before="$(ls -l --time-style=full-iso "$work/cache/solvarin")"
run "2026-03-01 12:10:00" MARK CITY TIME || fail "third run: $(cat "$work/err")"
[ "$(swaybgs)" = "$second" ] || fail "the same moment again replaced the swaybg"
[ "$(ls -l --time-style=full-iso "$work/cache/solvarin")" = "$before" ] || fail "the same moment again wrote into the cache"
[ -s "$work/out" ] && fail "the same moment again said: $(cat "$work/out")"
echo "the same moment again: nothing written, swaybg kept"

# One size for all: sway's own swaybg draws it, the script's ends.
run "2026-03-01 12:20:00" --size 800x600 MARK || fail "--size run: $(cat "$work/err")"
for _ in $(seq 1 200); do
  own="$(swaybgs)"
  [ -n "$own" ] && [ "$own" != "$second" ] && ! alive "$second" && break
  sleep 0.05
done
alive "$second" && fail "--size: the script's swaybg $second still runs"
[ "$(printf '%s\n' "$own" | grep -c .)" = 1 ] || fail "--size: swaybg processes $own"
tr '\0' ' ' <"/proc/$own/cmdline" | grep -q "wallpaper-a.png" || fail "--size: sway's swaybg: $(tr '\0' ' ' <"/proc/$own/cmdline")"
echo "one size for all: sway's own swaybg, the script's ended"
exit 0

#!/usr/bin/env bash
# solvarin-wallpaper against a real session's services, one case a run:
#   x11      a bare X server (Xvfb) of 2560x1440 and feh: the root window
#            shows the picture, 2560x1440, pixel for pixel (xwd)
#   battery  python3-dbusmock's UPower on a private system bus: OnBattery
#            true: nothing written or set, one line why, status 0; --always
#            and OnBattery false draw and set
#   locked   dbusmock's logind: a session with LockedHint true, found from
#            XDG_SESSION_ID and, without it, as the user's session: nothing
#            written or set, one line why, status 0; unlocked, it draws
#   sysfs    no UPower: the kernel's power supplies, a stand-in folder
#            mounted over /sys/class/power_supply in a mount namespace of
#            its own: an AC adapter offline is battery, online is not
#
#   wallpaper_session_test.sh CASE SCRIPT RENDERER DATA_DIR
# Exits 77 (skipped), saying why, where a tool the case needs is missing.
set -uo pipefail
case_="$1" script="$2" renderer="$3" data="$4"
work="$(mktemp -d /tmp/solvarin-wallpaper-session.XXXXXX)"
pids=()
cleanup() {
  local p
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null && wait "$p" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
skip() { echo "$*: skipped"; exit 77; }
# Waits up to 10 s for a command to succeed.
wait_for() {
  local _
  for _ in $(seq 1 500); do "$@" >/dev/null 2>&1 && return 0; sleep 0.02; done
  return 1
}

mkdir -p "$work/bin" "$work/stand-ins"
cp "$script" "$work/bin/solvarin-wallpaper" && chmod 755 "$work/bin/solvarin-wallpaper"
cp "$renderer" "$work/bin/solvarin-render"
# Stand-in desktop tools, each writing its arguments to NAME.args.
stand_in() {
  printf '#!/bin/sh\nprintf "%%s\\n" "$*" >>"%s/%s.args"\n' "$work" "$1" >"$work/stand-ins/$1"
  chmod 755 "$work/stand-ins/$1"
}
# A run of the script with the test's data, cache and stand-ins, and the
# machine's tools, inside wrapper (a command that runs the rest) when one
# is given: ENV words (env's, first), then after -- the script's words
# (default: --size 320x180 MARK); its output in out and err.
wrapper=()
run() {  # [ENV...] [-- WORD...]
  local envs=()
  while [ $# -gt 0 ] && [ "$1" != -- ]; do envs+=("$1"); shift; done
  [ $# -gt 0 ] && shift
  [ $# -gt 0 ] || set -- --size 320x180 MARK
  (cd "$work" && "${wrapper[@]}" env "${envs[@]}" PATH="$work/stand-ins:/usr/bin:/bin" HOME="$work" \
     XDG_CACHE_HOME="$work/cache" SOLVARIN_DIR="$data" SOLVARIN_FONT_DIR="$data/fonts" SOLVARIN_CONFIG= \
     SOLVARIN_CLOCK="2026-03-01 12:00:00" "$work/bin/solvarin-wallpaper" "$@") >"$work/out" 2>"$work/err"
}
# A paused run: status 0, the one line naming why, nothing written or set.
expect_paused() {  # WHAT WHY [ENV...] [-- WORD...]
  local what="$1" why="$2"
  shift 2
  rm -rf "$work/cache" "$work"/*.args
  run "$@"
  local status=$?
  [ "$status" = 0 ] || fail "$what: status $status: $(cat "$work/err")"
  { [ "$(wc -l <"$work/out")" = 1 ] && grep -qF "$why" "$work/out"; } || fail "$what: said: $(cat "$work/out")"
  [ -s "$work/err" ] && fail "$what: said on standard error: $(cat "$work/err")"
  [ -e "$work/cache" ] && fail "$what: wrote $(ls -R "$work/cache")"
  ls "$work"/*.args >/dev/null 2>&1 && fail "$what: ran $(cat "$work"/*.args)"
  echo "$what: nothing done, said \"$(cat "$work/out")\""
}
# A run that draws and sets.
expect_drawn() {  # WHAT [ENV...] [-- WORD...]
  local what="$1"
  shift
  rm -rf "$work/cache" "$work"/*.args
  run "$@" || fail "$what: status $?: $(cat "$work/err")"
  [ -e "$work/cache/solvarin/wallpaper-a.png" ] || fail "$what: no picture written"
  [ -s "$work/plasma-apply-wallpaperimage.args" ] || fail "$what: nothing set"
  echo "$what: drawn and set"
}

# A private system bus and python3-dbusmock's TEMPLATE on it, with its
# PARAMETERS (JSON).
python_with_dbusmock() {
  local p
  for p in python3 /usr/bin/python3; do
    command -v "$p" >/dev/null && "$p" -c 'import dbusmock' 2>/dev/null && { command -v "$p"; return 0; }
  done
  return 1
}
start_bus() {
  command -v dbus-daemon >/dev/null || skip "no dbus-daemon"
  command -v busctl >/dev/null || skip "no busctl"
  python="$(python_with_dbusmock)" || skip "no python3-dbusmock"
  dbus-daemon --session --nofork --nopidfile --address="unix:path=$work/system_bus" >"$work/bus.log" 2>&1 &
  pids+=($!)
  export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$work/system_bus"
  wait_for busctl --system list || fail "the private bus did not start: $(cat "$work/bus.log")"
}
start_mock() {  # TEMPLATE NAME PARAMETERS
  "$python" -m dbusmock --system --template "$1" --parameters "$3" >"$work/$1.log" 2>&1 &
  pids+=($!)
  wait_for busctl --system status "$2" || fail "dbusmock's $1 did not come: $(cat "$work/$1.log")"
}

case "$case_" in
  x11)
    for tool in Xvfb feh xrandr xwd python3; do command -v "$tool" >/dev/null || skip "no $tool"; done
    # -noreset: the background stays when the last client leaves.
    Xvfb -displayfd 3 -screen 0 2560x1440x24 -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
    pids+=($!)
    wait_for test -s "$work/display" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    display=":$(cat "$work/display")"
    wait_for env DISPLAY="$display" xrandr --listmonitors || fail "xrandr cannot reach $display"
    (cd "$work" && env -u XDG_CURRENT_DESKTOP -u WAYLAND_DISPLAY -u XDG_SESSION_ID DISPLAY="$display" \
       PATH=/usr/bin:/bin HOME="$work" XDG_CACHE_HOME="$work/cache" DBUS_SYSTEM_BUS_ADDRESS="unix:path=$work/none" \
       SOLVARIN_DIR="$data" SOLVARIN_FONT_DIR="$data/fonts" SOLVARIN_CONFIG= SOLVARIN_CLOCK="2026-03-01 12:00:00" \
       "$work/bin/solvarin-wallpaper" --always MARK CITY TIME) >"$work/out" 2>"$work/err" || fail "status $?: $(cat "$work/err")"
    picture="$work/cache/solvarin/wallpaper-2560x1440-a.png"
    [ -e "$picture" ] || fail "no 2560x1440 picture: $(ls "$work/cache/solvarin")"
    DISPLAY="$display" xwd -root -silent >"$work/root.xwd" || fail "xwd could not read the root window"
    python3 - "$work/root.xwd" "$picture" <<'EOF' || fail "the root window does not show the picture"
import struct, sys, zlib
data = open(sys.argv[1], 'rb').read()
h = struct.unpack('>25I', data[:100])
header, width, height, order, bpp, line = h[0], h[4], h[5], h[7], h[11], h[12]
masks, colours = h[14:17], h[19]
if bpp != 32:
    sys.exit(f'the root window has {bpp} bits a pixel')
pixels = data[header + 12 * colours:]
shift = [m.bit_length() - 8 for m in masks]
png = open(sys.argv[2], 'rb').read()
pos, idat = 8, b''
while pos < len(png):
    n, kind = struct.unpack('>I4s', png[pos:pos + 8])
    if kind == b'IHDR': pw, ph = struct.unpack('>II', png[pos + 8:pos + 16])
    if kind == b'IDAT': idat += png[pos + 8:pos + 8 + n]
    pos += 12 + n
if (pw, ph) != (2560, 1440) or (width, height) != (2560, 1440):
    sys.exit(f'the picture is {pw}x{ph}, the root window {width}x{height}')
raw, stride = zlib.decompress(idat), 3 * pw
low, high = int.from_bytes(b'\x7f' * stride, 'big'), int.from_bytes(b'\x80' * stride, 'big')
prev, differing = bytes(stride), 0
for y in range(ph):
    kind, row = raw[y * (stride + 1)], raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)]
    if kind == 2:
        a, b = int.from_bytes(row, 'big'), int.from_bytes(prev, 'big')
        row = (((a & low) + (b & low)) ^ ((a ^ b) & high)).to_bytes(stride, 'big')
    elif kind != 0:
        sys.exit(f'row {y}: filter {kind}')
    prev = row
    words = struct.unpack(('<' if order == 0 else '>') + f'{width}I', pixels[y * line:y * line + 4 * width])
    shown = bytes(b for p in words for b in ((p & masks[0]) >> shift[0], (p & masks[1]) >> shift[1], (p & masks[2]) >> shift[2]))
    if shown != row:
        differing += sum(1 for x in range(pw) if shown[3 * x:3 * x + 3] != row[3 * x:3 * x + 3])
if differing:
    sys.exit(f'{differing} of {pw * ph} pixels differ')
EOF
    echo "the bare X server's root window shows the 2560x1440 picture"
    ;;
  battery)
    start_bus
    stand_in plasma-apply-wallpaperimage
    start_mock upower org.freedesktop.UPower '{"OnBattery": true}'
    expect_paused "on battery" "on battery (UPower)" XDG_CURRENT_DESKTOP=KDE
    expect_drawn "on battery with --always" XDG_CURRENT_DESKTOP=KDE -- --always --size 320x180 MARK
    busctl --system call org.freedesktop.UPower /org/freedesktop/UPower org.freedesktop.DBus.Properties Set \
      ssv org.freedesktop.UPower OnBattery b false || fail "cannot set OnBattery false"
    expect_drawn "on AC power" XDG_CURRENT_DESKTOP=KDE
    ;;
  locked)
    start_bus
    stand_in plasma-apply-wallpaperimage
    start_mock logind org.freedesktop.login1 '{}'
    busctl --system call org.freedesktop.login1 /org/freedesktop/login1 org.freedesktop.DBus.Mock AddSession \
      ssusb c7 seat0 "$(id -u)" "$(id -un)" true >/dev/null || fail "cannot add a session"
    session=/org/freedesktop/login1/session/c7
    busctl --system call org.freedesktop.login1 "$session" org.freedesktop.login1.Session SetLockedHint b true \
      || fail "cannot lock the session"
    wait_for sh -c "busctl --system get-property org.freedesktop.login1 $session org.freedesktop.login1.Session LockedHint | grep -qx 'b true'" \
      || fail "LockedHint did not turn true"
    expect_paused "locked, from XDG_SESSION_ID" "the session is locked" XDG_CURRENT_DESKTOP=KDE XDG_SESSION_ID=c7
    expect_paused "locked, the user's session" "the session is locked" -u XDG_SESSION_ID XDG_CURRENT_DESKTOP=KDE
    expect_drawn "another session than the locked one" XDG_CURRENT_DESKTOP=KDE XDG_SESSION_ID=c8
    busctl --system call org.freedesktop.login1 "$session" org.freedesktop.login1.Session SetLockedHint b false \
      || fail "cannot unlock the session"
    expect_drawn "unlocked" XDG_CURRENT_DESKTOP=KDE XDG_SESSION_ID=c7
    ;;
  sysfs)
    command -v unshare >/dev/null || skip "no unshare"
    unshare --mount --map-root-user true 2>/dev/null || unshare --mount true 2>/dev/null \
      || skip "no mount namespace for a stand-in /sys/class/power_supply"
    stand_in plasma-apply-wallpaperimage
    # Two supplies: an AC adapter (offline or online) and a battery.
    supplies() {  # ONLINE
      rm -rf "$work/supply" && mkdir -p "$work/supply/AC" "$work/supply/BAT0"
      echo Mains >"$work/supply/AC/type" && echo "$1" >"$work/supply/AC/online"
      echo Battery >"$work/supply/BAT0/type" && echo Discharging >"$work/supply/BAT0/status"
    }
    # The runs inside a mount namespace with the stand-in folder over the
    # kernel's, and no system bus (so no UPower).
    wrapper=(unshare --mount)
    unshare --mount true 2>/dev/null || wrapper=(unshare --mount --map-root-user)
    wrapper+=(sh -c 'mount --bind "$1" /sys/class/power_supply && shift && exec "$@"' sh "$work/supply")
    supplies 0
    rm -rf "$work/cache" "$work"/*.args
    run DBUS_SYSTEM_BUS_ADDRESS="unix:path=$work/none" XDG_CURRENT_DESKTOP=KDE
    grep -q "mount" "$work/err" && skip "the stand-in folder could not be mounted: $(cat "$work/err")"
    expect_paused "an AC adapter offline" "on battery (no power supply online)" \
      DBUS_SYSTEM_BUS_ADDRESS="unix:path=$work/none" XDG_CURRENT_DESKTOP=KDE
    supplies 1
    expect_drawn "an AC adapter online" DBUS_SYSTEM_BUS_ADDRESS="unix:path=$work/none" XDG_CURRENT_DESKTOP=KDE
    ;;
  *) fail "unknown case $case_" ;;
esac
exit 0

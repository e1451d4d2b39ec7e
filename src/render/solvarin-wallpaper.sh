#!/usr/bin/env bash
# solvarin-wallpaper: the clock's picture of now as the desktop's wallpaper.
# It renders with solvarin-render (the one beside this script, else the one
# on PATH) to one of two file names in $XDG_CACHE_HOME/solvarin, taking
# turns, since desktops do not load a wallpaper again whose name has not
# changed; then it hands the file to the desktop's own tool, the desktop
# found from XDG_CURRENT_DESKTOP.
set -euo pipefail

program="${0##*/}"
size=1920x1080
fit=cover
dry=false
words=()

usage() {
    cat <<EOF
Usage: $program [--dry-run] [--size WxH] [--fit contain|cover|stretch] [WORD...]
Renders the world clock's picture of now and sets it as the wallpaper.

  --dry-run       check the size, fit and words, and print the commands
                  instead of running them
  --size WxH      the picture's size (default 1920x1080)
  --fit MODE      contain, cover (the default) or stretch, as solvarin-render takes it
  --help          this text

WORDs are the clock's parameter words (default: MARK CITY LABELS TIME).
The picture goes to \$XDG_CACHE_HOME/solvarin/wallpaper-a.png or -b.png, in turn.
The desktop, from XDG_CURRENT_DESKTOP: GNOME (and Unity, Budgie), KDE, XFCE,
MATE, Cinnamon, sway; any other: feh or xwallpaper, the first found.
EOF
}

fail() {
    echo "$program: $*" >&2
    exit 1
}

while [ $# -gt 0 ]; do
    case "$1" in
        --dry-run) dry=true ;;
        --size) [ $# -ge 2 ] || fail "--size needs a value"; size="$2"; shift ;;
        --size=*) size="${1#--size=}" ;;
        --fit) [ $# -ge 2 ] || fail "--fit needs a value"; fit="$2"; shift ;;
        --fit=*) fit="${1#--fit=}" ;;
        --help|-h) usage; exit 0 ;;
        --) shift; words+=("$@"); break ;;
        -*) fail "unknown option '$1' (see --help)" ;;
        *) words+=("$1") ;;
    esac
    shift
done
[ ${#words[@]} -gt 0 ] || words=(MARK CITY LABELS TIME)

# The renderer installed beside this script, else the one on PATH.
here="$(dirname "$(readlink -f "$0")")"
render="$here/solvarin-render"
[ -x "$render" ] || render="$(command -v solvarin-render || true)"
[ -n "$render" ] || fail "solvarin-render not found beside $0 or on PATH"

# The name not used last time: the older of the two (a first).
cache="${XDG_CACHE_HOME:-$HOME/.cache}/solvarin"
first="$cache/wallpaper-a.png" second="$cache/wallpaper-b.png"
picture="$first"
if [ -e "$first" ] && { [ ! -e "$second" ] || [ "$first" -nt "$second" ]; }; then picture="$second"; fi
# The path as a file URI (RFC 3986): every byte but the unreserved
# characters and the slashes percent-encoded, so that a '#', '?', '%' or
# blank in the cache path stays part of the path.
fileUri() {
    local LC_ALL=C
    local path="$1" out="" c i
    for ((i = 0; i < ${#path}; i++)); do
        c="${path:i:1}"
        case "$c" in
            [A-Za-z0-9._~/-]) out+="$c" ;;
            *) printf -v c '%%%02X' "'$c"; out+="$c" ;;
        esac
    done
    printf 'file://%s' "$out"
}
uri="$(fileUri "$picture")"

# The commands that set the picture on this desktop, one a line, as arrays
# spelled out in setters (each command's words separated by the unit separator).
setters=()
add() {
    local IFS=$'\x1f'
    setters+=("$*")
}
desktop=""
IFS=: read -r -a desktops <<<"${XDG_CURRENT_DESKTOP:-}"
for d in "${desktops[@]}"; do
    case "${d,,}" in
        gnome|gnome-classic|gnome-flashback|ubuntu|unity|budgie|budgie-desktop) desktop=gnome ;;
        kde) desktop=kde ;;
        xfce) desktop=xfce ;;
        mate) desktop=mate ;;
        x-cinnamon|cinnamon) desktop=cinnamon ;;
        sway) desktop=sway ;;
        *) continue ;;
    esac
    break
done
case "$desktop" in
    gnome)
        add gsettings set org.gnome.desktop.background picture-uri "$uri"
        add gsettings set org.gnome.desktop.background picture-uri-dark "$uri" ;;
    kde)
        add plasma-apply-wallpaperimage "$picture" ;;
    xfce)
        # Every monitor's and workspace's backdrop that the desktop has.
        properties="$(xfconf-query -c xfce4-desktop -l 2>/dev/null | grep '/last-image$' || true)"
        [ -n "$properties" ] || properties=/backdrop/screen0/monitor0/workspace0/last-image
        while read -r p; do add xfconf-query -c xfce4-desktop -p "$p" -s "$picture"; done <<<"$properties" ;;
    mate)
        add gsettings set org.mate.background picture-filename "$picture" ;;
    cinnamon)
        add gsettings set org.cinnamon.desktop.background picture-uri "$uri" ;;
    sway)
        add swaymsg output '*' bg "$picture" fill ;;
    *)
        if command -v feh >/dev/null; then
            add feh --no-fehbg --bg-fill "$picture"
        elif command -v xwallpaper >/dev/null; then
            add xwallpaper --zoom "$picture"
        else
            fail "no way to set the wallpaper: XDG_CURRENT_DESKTOP is '${XDG_CURRENT_DESKTOP:-}' and neither feh nor xwallpaper is installed"
        fi ;;
esac

# A command, quoted as a shell reads it back.
show() {
    local out="" w
    for w in "$@"; do out+="${out:+ }$(printf '%q' "$w")"; done
    printf '%s\n' "$out"
}

draw=("$render" --size "$size" --fit "$fit" --out "$picture" "${words[@]}")
if $dry; then
    # The renderer checks the size, the fit and the words as the real run
    # has it do, its picture going nowhere: what it refuses ends the dry
    # run with its message and status (2) too.
    "$render" --size "$size" --fit "$fit" --out /dev/null "${words[@]}"
    show "${draw[@]}"
else
    mkdir -p "$cache"
    "${draw[@]}"
fi
for s in "${setters[@]}"; do
    IFS=$'\x1f' read -r -a command <<<"$s"
    if $dry; then show "${command[@]}"; else "${command[@]}"; fi
done

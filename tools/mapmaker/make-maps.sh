#!/bin/sh
# Regenerates the map image files data/Map*.ega from Natural Earth data as
# published in the npm package world-atlas (pinned below), and the preview
# picture data/preview-map1.png.
#
#   tools/mapmaker/make-maps.sh [build-directory]
#
# The build directory (default: build) must hold a built mapmaker
# (cmake --build <dir> --target mapmaker).  The package is fetched with
# "npm pack" into a temporary directory that is removed afterwards; nothing
# from it is kept in the repository.
set -eu

WORLD_ATLAS_VERSION=2.0.2
# SHA-256 of world-atlas-2.0.2.tgz as the registry serves it.
WORLD_ATLAS_SHA256=032e7765f2ce00edaeafec23ff22bc3b77e42987c257da944cc585b452c05b97

here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
build=${1:-$repo/build}
case $build in /*) ;; *) build=$(pwd)/$build ;; esac
mapmaker=$build/tools/mapmaker/mapmaker
data=$repo/data

if [ ! -x "$mapmaker" ]; then
    echo "make-maps.sh: no mapmaker at $mapmaker; build it first:" >&2
    echo "  cmake -S $repo -B $build && cmake --build $build --target mapmaker" >&2
    exit 1
fi

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT INT TERM
(cd "$tmp" && npm pack --silent "world-atlas@$WORLD_ATLAS_VERSION" >/dev/null)
tarball=$tmp/world-atlas-$WORLD_ATLAS_VERSION.tgz
echo "$WORLD_ATLAS_SHA256  $tarball" | sha256sum -c --quiet - || {
    echo "make-maps.sh: world-atlas-$WORLD_ATLAS_VERSION.tgz is not the package the maps were made from" >&2
    exit 1
}
tar xzf "$tarball" -C "$tmp"
src=$tmp/package

# Number  data file            top bottom left right grid
# 1       whole world (1:110m)  90   -90 -180   180   15
# 2       Europe (1:50m)        72    34  -30    50   10
# 3       North America (1:50m) 75    10 -170   -50   10
# 4       East Asia (1:50m)     55     5   90   165   10
# 5       Australia and New Zealand (1:50m) -5 -50 110 180 10
"$mapmaker" make --topology "$src/countries-110m.json" --out "$data/Map1.ega" \
    --top 90 --bottom -90 --left -180 --right 180 --grid 15
"$mapmaker" make --topology "$src/countries-50m.json" --out "$data/Map2.ega" \
    --top 72 --bottom 34 --left -30 --right 50 --grid 10
"$mapmaker" make --topology "$src/countries-50m.json" --out "$data/Map3.ega" \
    --top 75 --bottom 10 --left -170 --right -50 --grid 10
"$mapmaker" make --topology "$src/countries-50m.json" --out "$data/Map4.ega" \
    --top 55 --bottom 5 --left 90 --right 165 --grid 10
"$mapmaker" make --topology "$src/countries-50m.json" --out "$data/Map5.ega" \
    --top -5 --bottom -50 --left 110 --right 180 --grid 10

"$mapmaker" png "$data/Map1.ega" "$data/preview-map1.png" --lit
"$mapmaker" check "$data"/Map*.ega

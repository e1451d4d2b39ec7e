#!/usr/bin/env bash
# The files that tell the desktop, software centres and the packaging about
# the clock, checked with the tools that read them:
#   metadata_test.sh desktop   SOURCE_DIR   desktop-file-validate, no complaint
#   metadata_test.sh appstream SOURCE_DIR   appstreamcli validate --pedantic,
#                                           no remark at all
#   metadata_test.sh copyright SOURCE_DIR   the machine-readable copyright
#                                           file's paragraphs and licences
# A tool that is not installed skips the test (status 77).
set -euo pipefail
what="$1" source="$2"
fail() { echo "FAIL: $*" >&2; exit 1; }
need() { command -v "$1" >/dev/null || { echo "$1 is not installed"; exit 77; }; }

case "$what" in
desktop)
  need desktop-file-validate
  out="$(desktop-file-validate "$source/data/solvarin.desktop" 2>&1)" || fail "desktop-file-validate: $out"
  [ -z "$out" ] || fail "desktop-file-validate: $out"
  ;;
appstream)
  need appstreamcli
  # No network here: the screenshot and home page addresses are not fetched.
  out="$(appstreamcli validate --pedantic --no-net "$source"/data/*.metainfo.xml 2>&1)" || fail "appstreamcli: $out"
  # Not even a pedantic remark or a piece of information.
  grep -q "Validation was successful" <<<"$out" || fail "appstreamcli: $out"
  ! grep -q "^[IWEP]: " <<<"$out" || fail "appstreamcli: $out"
  # The newest release is the version being built.
  version="$(sed -n 's/^project(Solvarin VERSION \([0-9.]*\).*/\1/p' "$source/CMakeLists.txt")"
  newest="$(grep -o '<release version="[^"]*"' "$source"/data/*.metainfo.xml | head -1 | cut -d'"' -f2)"
  [ "$newest" = "$version" ] || fail "the newest release is $newest, the project is $version"
  ;;
copyright)
  # DEP-5: a Format line; each Files paragraph with Copyright and License;
  # every licence a Files paragraph names has a paragraph with its text.
  awk '
    function finish() {
      if (files && (!copyright || license == "")) { print "a Files paragraph without Copyright or License: " files; bad = 1 }
      if (files) { n = split(license, names, / and | or /); for (i = 1; i <= n; i++) used[names[i]] = 1 }
      if (!files && license != "") { if (textLines == 0) { print "no text for licence " license; bad = 1 } given[license] = 1 }
      files = ""; copyright = 0; license = ""; textLines = 0
    }
    NR == 1 && $0 != "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" { print "no Format line"; bad = 1 }
    /^$/ { finish(); next }
    /^Files:/ { files = substr($0, 8) }
    /^Copyright:/ { copyright = 1 }
    /^License:/ { license = substr($0, 10); inLicense = 1; next }
    /^[^ ]/ { inLicense = 0 }
    /^ / && inLicense { textLines++ }
    END {
      finish()
      for (name in used) if (!(name in given)) { print "licence " name " has no paragraph of its own"; bad = 1 }
      exit bad
    }' "$source/data/copyright" || fail "data/copyright"
  ;;
*) fail "unknown check $what" ;;
esac
echo "$what: valid"

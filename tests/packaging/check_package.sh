#!/usr/bin/env bash
# The packages of this build as cpack makes them: the .deb (its fields, its files, no
# maintainer scripts, lintian without errors) and the .tar.gz (the application folder
# alone, working as a portable folder where it is unpacked).
#
#     check_package.sh BUILD_DIR VERSION
#
# A missing tool skips (exit 77), or fails where MB_REQUIRE_TOOLS is set.
set -uo pipefail
build=$1
version=$2
source "$(dirname "$0")/require_tools.sh"
require_tools cpack dpkg-deb dpkg-shlibdeps lintian tar

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() {
  echo "FAILED: $*"
  failed=1
}

if ! cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  exit 1
fi
deb=$(ls "$work"/out/*.deb)
tgz=$(ls "$work"/out/*.tar.gz)
echo "made: $(basename "$deb") $(basename "$tgz")"

echo "== the .deb"
dpkg-deb --info "$deb"
field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = minibrevik ] || fail "package name"
[ "$(field Version)" = "$version" ] || fail "version $(field Version), not $version"
depends=$(field Depends)
# From dpkg-shlibdeps, and the Qt platform plugin it cannot see.
for dependency in libqt6widgets6 libqt6gui6 libqt6core6 libzip4 libxlsxwriter libxcb1 libc6 qt6-qpa-plugins; do
  grep -q "$dependency" <<<"$depends" || fail "Depends lacks $dependency: $depends"
done
description=$(field Description)
grep -q 'ewidencji materiałowej' <<<"$description" || fail "no Polish description"
grep -q '^ In English: ' <<<"$description" || fail "no English line in the description"
controls=$(dpkg-deb --ctrl-tarfile "$deb" | tar -t | sed 's|^\./||' | grep -v '^$' | sort | tr '\n' ' ')
[ "$controls" = "control md5sums " ] || fail "control members: $controls (no maintainer scripts are needed)"

contents=$(dpkg-deb --contents "$deb")
for path in ./usr/lib/minibrevik/minibrevik ./usr/lib/minibrevik/minibrevik-baza \
  ./usr/lib/minibrevik/minibrevik-archiwum ./usr/lib/minibrevik/docprog \
  ./usr/lib/minibrevik/minibrevik-installed ./usr/lib/minibrevik/pomoc/spis.html \
  ./usr/share/applications/pl.orvan.minibrevik.desktop ./usr/share/metainfo/pl.orvan.minibrevik.metainfo.xml \
  ./usr/share/man/man1/minibrevik-baza.1.gz ./usr/share/doc/minibrevik/copyright; do
  grep -q " $path\$" <<<"$contents" || fail "$path not in the .deb"
done
for link in "usr/bin/minibrevik -> ../lib/minibrevik/minibrevik" "usr/lib/minibrevik/pz -> docprog"; do
  grep -qF "./$link" <<<"$contents" || fail "link $link not in the .deb"
done

echo "== lintian"
lintian --tag-display-limit 0 --info "$deb" >"$work/lintian.log" 2>&1
cat "$work/lintian.log"
grep -q '^E: ' "$work/lintian.log" && fail "lintian reports errors"

echo "== the .tar.gz"
listing=$(tar -tzf "$tgz")
top="minibrevik-$version/"
grep -qv "^$top" <<<"$listing" && fail "entries outside $top"
for path in minibrevik minibrevik-baza minibrevik-archiwum docprog pz rw zw pomoc/spis.html; do
  grep -qx "$top$path" <<<"$listing" || fail "$path not in the .tar.gz"
done
grep -q -e "minibrevik-installed" -e "${top}share/" -e "${top}bin/" -e "${top}lib/" <<<"$listing" &&
  fail "the .tar.gz holds more than a portable application folder"
# Unpacked anywhere, it keeps its documents beside the programs.
mkdir "$work/unpacked" "$work/home"
tar -xzf "$tgz" -C "$work/unpacked"
folder=$work/unpacked/$top
env -u MB_APP_DIR -u XDG_DATA_HOME HOME="$work/home" QT_QPA_PLATFORM=offscreen \
  "$folder/rw" export --no-window || fail "the unpacked rw did not export"
[ -f "$folder/baza_materialow.rw" ] || fail "the export is not beside the unpacked programs"
[ -z "$(ls -A "$work/home")" ] || fail "the portable folder wrote into the home folder"
"$folder/minibrevik" --version | grep -qx "minibrevik (mini Brevik) $version" || fail "unpacked --version"

exit $failed

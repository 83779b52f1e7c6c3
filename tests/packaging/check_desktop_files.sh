#!/usr/bin/env bash
# The desktop files as the validators see them: the desktop entry, the metadata, the
# archives' type and the manual pages. Run by CTest with the install of this build laid
# into a temporary prefix.
#
#     check_desktop_files.sh BUILD_DIR
#
# A missing validator skips (exit 77), or fails where MB_REQUIRE_TOOLS is set.
set -uo pipefail
build=$1
source "$(dirname "$0")/require_tools.sh"
require_tools desktop-file-validate appstreamcli update-mime-database xmllint man gzip

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix/usr" >/dev/null || exit 1
share=$prefix/usr/share
failed=0
fail() {
  echo "FAILED: $*"
  failed=1
}

echo "== desktop-file-validate"
out=$(desktop-file-validate "$share/applications/pl.orvan.minibrevik.desktop" 2>&1)
echo "$out"
[ -z "$out" ] || fail "desktop-file-validate"

echo "== appstreamcli validate"
# No network here: the screenshot and the home page are not fetched.
out=$(appstreamcli validate --no-net --pedantic "$share/metainfo/pl.orvan.minibrevik.metainfo.xml" 2>&1)
code=$?
echo "$out"
[ $code -eq 0 ] || fail "appstreamcli validate"
grep -q '^[EW]:' <<<"$out" && fail "appstreamcli: errors or warnings"
# The desktop entry the metadata launches is the one installed.
launchable=$(xmllint --xpath 'string(//launchable[@type="desktop-id"])' "$share/metainfo/pl.orvan.minibrevik.metainfo.xml")
[ -f "$share/applications/$launchable" ] || fail "launchable $launchable not installed"

echo "== shared-mime-info"
# The type is read by the database tool, and an .rga file is of it by its name.
mime=$prefix/mime
mkdir -p "$mime/packages"
cp "$share/mime/packages/minibrevik.xml" "$mime/packages/"
update-mime-database "$mime" 2>&1 || fail "update-mime-database"
grep -q '^application/x-minibrevik-archive:\*\.rga$' "$mime/globs" || fail "no glob for *.rga"
grep -q '^application/x-minibrevik-archive application/zip$' "$mime/subclasses" || fail "not a kind of ZIP"
grep -q 'MimeType=application/x-minibrevik-archive;' "$share/applications/pl.orvan.minibrevik.desktop" ||
  fail "the desktop entry does not open the archives"

echo "== man --warnings"
for page in "$share"/man/man1/*.1.gz; do
  # Every warning of groff (unknown requests, bad escapes, lines that do not fit) fails.
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings=all -E UTF-8 -l "$page" 2>&1 >/dev/null)
  echo "$(basename "$page"): ${warnings:-no warnings}"
  [ -z "$warnings" ] || fail "man $(basename "$page")"
  zcat "$page" | grep -q '^\.SH KOD WYJŚCIA' || fail "$(basename "$page") has no exit codes"
done
for page in minibrevik-baza minibrevik-archiwum; do
  zcat "$share/man/man1/$page.1.gz" | grep -q '^\.SH PRZYKŁADY' || fail "$page has no examples"
done

exit $failed

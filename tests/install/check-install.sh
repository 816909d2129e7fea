#!/usr/bin/env bash
# check-install.sh CMAKE BUILD_DIR: installs the build into a fresh prefix and
# checks what arrived there.
set -euo pipefail
cmake=$1
build=$2
prefix=$(mktemp -d /tmp/qv-install-XXXXXX)
trap 'rm -rf "$prefix"' EXIT
"$cmake" --install "$build" --prefix "$prefix" >/dev/null

failed=0
fail() { echo "install: $*"; failed=1; }

for program in freqchart markdesk upgrader qvmsg qvstats qvsend; do
	[ -x "$prefix/bin/$program" ] || fail "bin/$program is missing"
done
for helper in qvtestapp mkimages gen1_item_archive example_archive; do
	[ ! -e "$prefix/bin/$helper" ] || fail "bin/$helper is installed, but it serves only the build"
done
[ -f "$prefix/share/mime/packages/quorvel.xml" ] || fail "the mime package is missing"
icons="$prefix/share/icons/hicolor/64x64"
for entry in "$prefix"/share/applications/*.desktop; do
	[ -f "$entry" ] || { fail "no .desktop files"; break; }
	icon=$(sed -n 's/^Icon=//p' "$entry")
	[ -f "$icons/apps/$icon.png" ] || fail "$(basename "$entry") names the icon $icon, not installed"
done
for document in qvdist qvregr qvdata qvd2; do
	[ -f "$icons/mimetypes/quorvel-doc-$document.png" ] || fail "the icon of .$document is missing"
done
exit $failed

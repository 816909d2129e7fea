#!/usr/bin/env bash
# check-install.sh CMAKE BUILD_DIR PROGRAM...: installs the build into a fresh
# prefix and checks what arrived there: the programs and tools named, nothing
# that only serves the build, the mime package, the .desktop files and every
# icon they and the package name at every size. The install lists its files in
# the build's manifest of its component, so that a user's own install manifest
# (the one `make uninstall` reads) is left alone.
set -euo pipefail
cmake=$1
build=$2
shift 2
prefix=$(mktemp -d /tmp/qv-install-XXXXXX)
trap 'rm -rf "$prefix"' EXIT
"$cmake" --install "$build" --prefix "$prefix" --component Unspecified >/dev/null

failed=0
fail() { echo "install: $*"; failed=1; }

for program in "$@"; do
	[ -n "$program" ] || continue
	[ -x "$prefix/bin/$program" ] || fail "bin/$program is missing"
done
for helper in qvtestapp mkimages iconsizes gen1_item_archive example_archive; do
	[ ! -e "$prefix/bin/$helper" ] || fail "bin/$helper is installed, but it serves only the build"
done
[ -f "$prefix/share/mime/packages/quorvel.xml" ] || fail "the mime package is missing"

# The Python module (QV_PYTHON names its interpreter when it is built): in the
# prefix's site-packages, importable from there, and finding the plotters in
# the prefix's bin/.
if [ -n "${QV_PYTHON:-}" ]; then
	site=$("$QV_PYTHON" -c 'import sys; print("lib/python%d.%d/site-packages" % sys.version_info[:2])')
	if [ -f "$prefix/$site/quorvel/__init__.py" ]; then
		PYTHONPATH="$prefix/$site" PATH=/usr/bin:/bin "$QV_PYTHON" -c '
import os, sys, quorvel
sys.exit(0 if sys.argv[1] + "/bin" in os.environ["PATH"].split(os.pathsep) else 1)' "$prefix" ||
			fail "the Python module does not import from $site, or finds no plotters"
	else
		fail "$site/quorvel is missing"
	fi
fi

# The width and height a PNG file's header gives, as "WxH".
png_size() {
	local bytes
	bytes=$(od -An -v -tx1 -j16 -N8 "$1" | tr -d ' \n')
	echo "$((16#${bytes:0:8}))x$((16#${bytes:8:8}))"
}
for size in 16 22 24 32 48 64; do
	icons="$prefix/share/icons/hicolor/${size}x${size}"
	names=()
	for entry in "$prefix"/share/applications/*.desktop; do
		[ -f "$entry" ] || { fail "no .desktop files"; break; }
		names+=("apps/$(sed -n 's/^Icon=//p' "$entry")")
	done
	for icon in $(sed -n 's/.*<icon name="\([^"]*\)".*/\1/p' "$prefix/share/mime/packages/quorvel.xml"); do
		names+=("mimetypes/$icon")
	done
	for name in "${names[@]}"; do
		file="$icons/$name.png"
		if [ ! -f "$file" ]; then
			fail "${size}x${size}/$name.png is missing"
		elif [ "$(png_size "$file")" != "${size}x${size}" ]; then
			fail "${size}x${size}/$name.png is $(png_size "$file")"
		fi
	done
done
exit $failed

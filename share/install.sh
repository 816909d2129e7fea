#!/usr/bin/env bash
# Installs the suite's desktop integration for the current user: the .desktop
# files, the icons (at the size they are drawn) and the mime package, so that
# documents open from the file manager. Usage: share/install.sh [BUILD_DIR]
# (puts the programs on ~/.local/bin)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-}
data=${XDG_DATA_HOME:-$HOME/.local/share}
icons="$data/icons/hicolor/64x64"
mkdir -p "$data/applications" "$data/mime/packages" "$icons/apps" "$icons/mimetypes"
cp "$here"/applications/*.desktop "$data/applications/"
for program in freqchart fitchart markdesk upgrader; do
	cp "$here/icons/$program.png" "$icons/apps/quorvel-$program.png"
	if [ -n "$build" ] && [ -x "$build/$program/$program" ]; then
		mkdir -p "$HOME/.local/bin"
		cp "$build/$program/$program" "$HOME/.local/bin/"
	fi
done
for document in qvdist qvregr qvdata qvd2; do
	cp "$here/icons/doc-$document.png" "$icons/mimetypes/quorvel-doc-$document.png"
done
cp "$here/mime/quorvel.xml" "$data/mime/packages/"
if command -v update-mime-database >/dev/null; then
	update-mime-database "$data/mime"
fi
if command -v update-desktop-database >/dev/null; then
	update-desktop-database "$data/applications"
fi

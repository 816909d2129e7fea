#!/usr/bin/env bash
# Installs the Debian packages the project builds, tests and runs with; only the
# missing ones, and the package lists are refreshed only when something is missing.
set -euo pipefail

packages=(
  cmake ninja-build g++ make pkg-config libtsan2
  clang libclang-rt-14-dev clang-format
  googletest libgtest-dev libgmock-dev libbenchmark-dev libtbb-dev
  qt6-base-dev qt6-svg-dev nlohmann-json3-dev libcsv-dev libcli11-dev
  libreadstat-dev libsqlite3-dev sqlite3 libpq-dev postgresql
  clickhouse-server clickhouse-client libcurl4-openssl-dev
  xvfb xauth xdotool libx11-dev libxtst-dev fonts-dejavu-core poppler-utils
  desktop-file-utils xdg-utils libfile-mimeinfo-perl libglib2.0-bin
  python3-pandas python3-matplotlib python3-scipy
  python3-dev python3-numpy pybind11-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

echo "bootstrap: installing ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"

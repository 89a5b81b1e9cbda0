#!/usr/bin/env bash
# Installs what the suite needs to build and test on Debian 12 (run as root), and takes the
# exprtk header out of Debian's libvtk9-dev package without installing that package. Xvfb with
# Mesa's software OpenGL lets the tests draw Vestrel's 3D page without a display.
# A second run only checks: packages already present are not touched.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
cache="${STATION_CACHE:-$here/.cache}"

packages=(
  build-essential cmake ninja-build pkg-config
  qtbase5-dev qtbase5-dev-tools libqt5xml5 libqt5network5 libqt5printsupport5 qtpositioning5-dev
  qttranslations5-l10n
  libqwt-qt5-dev libqt5datavisualization5-dev
  libnova-dev libinih-dev libcurl4-openssl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libeccodes-tools python3 python3-pyftpdlib python3-openssl python3-aiosmtpd openssl
  poppler-utils libxml2-utils xdg-utils fonts-liberation2 fonts-dejavu-core chromium
  xvfb libgl1-mesa-dri libglx-mesa0
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

exprtk="$cache/exprtk/exprtk.hpp"
if [ ! -s "$exprtk" ]; then
  echo "setup: taking exprtk.hpp from libvtk9-dev"
  tmp=$(mktemp -d)
  trap 'rm -rf "$tmp"' EXIT
  (cd "$tmp" && apt-get download libvtk9-dev >/dev/null 2>&1 || { apt-get update -qq && apt-get download libvtk9-dev >/dev/null; })
  dpkg-deb -x "$tmp"/libvtk9-dev_*.deb "$tmp/x"
  mkdir -p "$(dirname "$exprtk")"
  cp "$tmp/x/usr/include/vtk-9.1/vtkexprtk/exprtk.hpp" "$exprtk.part"
  mv "$exprtk.part" "$exprtk"
fi
echo "setup: ready (exprtk at $exprtk)"

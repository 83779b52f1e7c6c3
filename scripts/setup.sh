#!/usr/bin/env bash
# Installs everything the build, the tests and the demo run need, from Debian packages.
# Safe to run again: packages already present are left alone.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang-format
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev qt6-translations-l10n
  # The chart window ("Wykres") and its SVG files.
  qt6-charts-dev qt6-svg-dev
  libgl-dev libxkbcommon-dev
  libzip-dev zlib1g-dev libxxhash-dev
  libxcb1-dev libx11-xcb-dev libxcb-xtest0-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth openbox x11-utils imagemagick poppler-utils
  zip unzip python3 strace e2fsprogs
  libxlsxwriter-dev libreoffice-calc
  fonts-dejavu-core locales
  # The compiler cache of every preset.
  ccache
  # The icon's sizes, and the install and package tests: the validators of the desktop
  # files, the manual pages and the .deb.
  librsvg2-bin desktop-file-utils appstream shared-mime-info libxml2-utils man-db lintian
  # The grid read by a screen reader: a session bus, the accessibility bus and its
  # Python client.
  dbus at-spi2-core python3-pyatspi
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if ((${#missing[@]})); then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The demo, the screenshots and some tests run with LC_ALL=pl_PL.UTF-8.
if ! locale -a 2>/dev/null | grep -qi '^pl_PL\.utf-\?8$'; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO sed -i 's/^# *\(pl_PL\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^pl_PL\.UTF-8 UTF-8' /etc/locale.gen || echo 'pl_PL.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
  $SUDO locale-gen >/dev/null
fi

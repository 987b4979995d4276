#!/usr/bin/env bash
# Installs the Debian packages the project builds and tests with. Safe to run again.
# --fuzz adds the compiler of the libFuzzer targets (not needed by the tests or CI).
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-tools-dev-tools qt6-serialport-dev
  libxml2-dev libxslt1-dev libftdi1-dev libxml2-utils
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  qt6-svg-dev qt6-translations-l10n qt6-documentation-tools libqt6sql6-sqlite libqt6sql6-psql postgresql
  xvfb xauth dbus-x11 at-spi2-core python3-pyatspi gir1.2-atspi-2.0
  poppler-utils fonts-liberation2 fonts-noto-cjk
  udev help2man librsvg2-bin groff-base file
  desktop-file-utils appstream shared-mime-info xdg-utils libfile-mimeinfo-perl
)
if [ "${1:-}" = --fuzz ]; then
  packages+=(clang libclang-rt-14-dev)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"

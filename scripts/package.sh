#!/usr/bin/env bash
# Builds the Debian package (Release, installed to /usr) into build-package/, e.g.
# build-package/kivocps_0.1.0_amd64.deb, and shows what lintian says of it. KIVOCPS_JOBS caps the
# parallel compile jobs; KIVOCPS_PACKAGE_BUILD names another build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
build=${KIVOCPS_PACKAGE_BUILD:-build-package}
# Debian's compiler and linker flags, with all its hardening (read when the folder is first made).
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
eval "$(dpkg-buildflags --export=sh)"
export CFLAGS="$CPPFLAGS $CFLAGS" CXXFLAGS="$CPPFLAGS $CXXFLAGS" # cmake reads no CPPFLAGS
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKIVOCPS_BUILD_TESTS=OFF -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
cmake --build "$build" -j"${KIVOCPS_JOBS:-$(nproc)}"
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/kivocps_*.deb)
# Debian's own checker, when it is there; its remarks are shown, not fatal.
if command -v lintian >/dev/null; then
  lintian --info "$deb" || true
fi
echo "$deb"

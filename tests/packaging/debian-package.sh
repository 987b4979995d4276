#!/usr/bin/env bash
# Makes the Debian package of the build with cpack and checks what dpkg will see: the dependencies
# found from the shared libraries, the machine hive in /etc as a conffile pointing at the data tree,
# and the files the system picks up. Usage: debian-package.sh BUILD CPACK
set -euo pipefail
build=$(realpath "$1")
cpack=$2
command -v dpkg-deb >/dev/null && command -v dpkg-shlibdeps >/dev/null || { echo "dpkg-dev is not installed"; exit 77; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
(cd "$build" && "$cpack" -G DEB -B "$out" >"$out/cpack.log" 2>&1) || { cat "$out/cpack.log"; exit 1; }
deb=$(ls "$out"/kivocps_*.deb)
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

depends=$(dpkg-deb --field "$deb" Depends)
echo "Depends: $depends"
for lib in libc6 libqt6core6 libftdi1-2 libxml2 libxslt1.1; do
  grep -Eq "(^|, )$lib( |,|$)" <<<"$depends" || fail "no dependency on $lib"
done

contents=$(dpkg-deb --contents "$deb" | awk '{print $6}')
expected=(./usr/bin/kivocps-cli ./etc/kivocps/machine.ini ./usr/share/kivocps/lib/Region.stv
          ./usr/lib/udev/rules.d/70-kivocps-cable.rules ./usr/share/man/man1/kivocps-cli.1.gz
          ./usr/share/bash-completion/completions/kivocps-cli ./usr/share/mime/packages/kivocps.xml
          ./usr/share/doc/kivocps/copyright ./usr/share/doc/kivocps/changelog.gz)
if grep -qx './usr/bin/kivocps' <<<"$contents"; then
  expected+=(./usr/share/applications/org.kivocps.KivoCPS.desktop ./usr/share/metainfo/org.kivocps.KivoCPS.metainfo.xml
             ./usr/share/man/man1/kivocps.1.gz ./usr/share/icons/hicolor/scalable/apps/org.kivocps.KivoCPS.svg
             ./usr/share/icons/hicolor/48x48/mimetypes/application-x-kivocps-profile.png)
fi
for f in "${expected[@]}"; do
  grep -qxF "$f" <<<"$contents" || fail "the package lacks $f"
done
grep -q '^\./usr/etc' <<<"$contents" && fail "the package has a /usr/etc"

dpkg-deb --ctrl-tarfile "$deb" | tar -xO ./conffiles | grep -qx /etc/kivocps/machine.ini || fail "the machine hive is no conffile"
install_path=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./etc/kivocps/machine.ini | grep '^InstallPath=')
[ "$install_path" = 'InstallPath="sz:../../usr/share/kivocps%00"' ] || fail "the machine hive says $install_path"
[ $failures -eq 0 ] && echo "Debian package $(basename "$deb"): all as expected"
exit $failures

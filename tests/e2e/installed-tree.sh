#!/usr/bin/env bash
# Installs the build into a scratch prefix, moves the tree, and runs the catalog of the moved
# installation with a fresh user.
set -euo pipefail
build=$1
cmake=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$cmake" --install "$build" --prefix "$scratch/prefix" >/dev/null
unset KIVOCPS_MACHINE_HIVE KIVOCPS_USER_HIVE
export XDG_CONFIG_HOME="$scratch/config"
mv "$scratch/prefix" "$scratch/moved"
out=$("$scratch/moved/bin/kivocps-cli" catalog)
echo "$out"
grep -q '^Region: Europe$' <<<"$out"
grep -q "^Installation: $scratch/moved/" <<<"$out"
test -f "$scratch/config/kivocps/user.ini"
# The built help files (a build with the window) are installed, their sources are not.
if [ -d "$build/help" ]; then
  test -f "$scratch/moved/share/kivocps/help/English.qch"
  test ! -e "$scratch/moved/share/kivocps/help/English"
fi

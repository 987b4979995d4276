#!/usr/bin/env bash
# Writes data/demo/<template>.radio for every model template of data/profiletemplate: the memory of a
# radio that holds the template, made by kivocps-cli demo-radio. Run after a template changes.
# Usage: scripts/make-demo-radios.sh [KIVOCPS-CLI]   (default: build/src/cli/kivocps-cli)
set -euo pipefail
cd "$(dirname "$0")/.."
cli=${1:-build/src/cli/kivocps-cli}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/machine.ini" <<INI
[Software\\Corvalle\\Kivo%20BR%20China%20Dealer%20CPS]
InstallPath="sz:$PWD/data%00"
DefaultLanguage=sz:English%00
ShowContextHelp=dword:1
INI
mkdir -p data/demo
for template in data/profiletemplate/*.rc9; do
  name=$(basename "$template" .rc9)
  "$cli" --machine-hive "$work/machine.ini" --user-hive "$work/user.ini" demo-radio "$name" -o "data/demo/$name.radio"
  echo "data/demo/$name.radio"
done

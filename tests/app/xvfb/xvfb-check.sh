#!/usr/bin/env bash
# Starts kivocps under Xvfb with a profile named on its command line, lists its accessible tree over
# AT-SPI and checks the main menus and toolbar buttons by name, then the tree's items and every page of the
# profile, each control found by its label; with SHOTS set, saves screenshots there.
# Usage: xvfb-check.sh KIVOCPS SCREENSHOT-TOOL DATA-DIR [SHOTS-DIR]
set -euo pipefail
program=$1 shot=$2 data=$3 shots=${4:-}
for tool in Xvfb dbus-run-session /usr/libexec/at-spi-bus-launcher; do
  command -v "$tool" >/dev/null || { echo "[  SKIPPED ] $tool is not installed"; exit 0; }
done
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || { echo "[  SKIPPED ] python3-pyatspi is not installed"; exit 0; }

work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null; wait 2>/dev/null; rm -rf "$work"; rm -f /dev/shm/"$KIVOCPS_IPC_PREFIX"*' EXIT
display=:$((90 + RANDOM % 800))
Xvfb "$display" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
export DISPLAY=$display XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_RUNTIME_DIR=$work/run
export KIVOCPS_IPC_PREFIX=${KIVOCPS_IPC_PREFIX:-}xvfb-$$- QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

cat >"$work/machine.ini" <<INI
[Software\\Corvalle\\Kivo%20BR%20China%20Dealer%20CPS]
InstallPath="sz:$data%00"
DefaultLanguage=sz:English%00
ShowContextHelp=dword:1
INI
profile="$data/profiletemplate/Q5 UHF Display 19 Channels.rc9"
here=$(cd "$(dirname "$0")" && pwd)

dbus-run-session -- bash -c '
  /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
  sleep 0.5
  "$0" --no-splash --machine-hive "$1/machine.ini" --user-hive "$1/user.ini" --cable "sim:$2/demo/Q5 UHF Display 19 Channels.radio" "$3" &
  app=$!
  status=0
  /usr/bin/python3 "$4/accessible-tree.py" kivocps File Edit View Device Report Window Help \
      New Open Save Add Delete Cut Copy Paste Read Write About "Demo radio — no radio is programmed" || status=1
  # the profile window: its tree items, then every page opened with the keys, each control by its label
  /usr/bin/python3 "$4/pages-accessible.py" "$4/page-labels.txt" "Q5 & Q7" "General Settings" "Audio Settings" Buttons \
      "RF Frequency" Channels "CHAN 1" "CHAN 6" "Scan List" "Customized PL" "Customized DPL" || status=1
  # the channel table: every cell named by its column heading, its channel and its value
  /usr/bin/python3 "$4/table-accessible.py" Channels 6 No. Name "Frequency (MHz)" "Bandwidth (KHz)" "Transmit Power" \
      "PL/DPL Code" Scramble "Auto Scan" "Scan List" "Disable Channel" || status=1
  if [ -n "$6" ]; then mkdir -p "$6"; "$5" "$6/main-window.png"; fi
  kill $app; wait $app 2>/dev/null || true
  exit $status
' "$program" "$work" "$data" "$profile" "$here" "$shot" "$shots"

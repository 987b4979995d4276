#!/usr/bin/env bash
# Runs the cable's udev rule with the machine's own rules on synthetic devices: a private mount
# namespace lays a made-up sysfs over /sys, so nothing of the machine is touched.
# Usage: udev-rule.sh RULES_FILE
set -euo pipefail
rules=$(realpath "$1")
if [ "${KIVOCPS_UDEV_IN_NAMESPACE:-}" != 1 ]; then
  command -v udevadm >/dev/null || { echo "udevadm is not installed"; exit 77; }
  [ "$(id -u)" -eq 0 ] && unshare -m true 2>/dev/null || { echo "needs root and mount namespaces"; exit 77; }
  exec env KIVOCPS_UDEV_IN_NAMESPACE=1 unshare -m --propagation private bash "$0" "$@"
fi

sys=$(mktemp -d)
trap 'rm -rf "$sys"' EXIT
mkdir -p "$sys/bus/usb" "$sys/class/tty"
hub=devices/pci0000:00/0000:00:14.0/usb1

# usb_device PORT VENDOR PRODUCT_TEXT [TTY]: a device of the cable's chip, with its tty when TTY is given.
usb_device() {
  local d="$sys/$hub/$1"
  mkdir -p "$d"
  printf 'MAJOR=189\nMINOR=%s\nDEVNAME=bus/usb/001/%03d\nDEVTYPE=usb_device\nPRODUCT=%s/6001/600\nBUSNUM=001\nDEVNUM=%03d\n' \
    "${1#1-}" "${1#1-}" "${2#0}" "${1#1-}" >"$d/uevent"
  echo "$2" >"$d/idVendor"; echo 6001 >"$d/idProduct"; echo "$3" >"$d/product"
  ln -s "$sys/bus/usb" "$d/subsystem"
  if [ -n "${4:-}" ]; then
    local t="$d/$1:1.0/$4/tty/$4"
    mkdir -p "$t"
    printf 'MAJOR=188\nMINOR=0\nDEVNAME=%s\n' "$4" >"$t/uevent"
    ln -s "$sys/class/tty" "$t/subsystem"
  fi
}
usb_device 1-1 0403 "Harl Series CPS Cable" ttyUSB0
usb_device 1-2 0403 "VU ZID Ozede"
usb_device 1-3 0403 "Harl Series CPS Cable2"
usb_device 1-4 0403 "harl series cps cable"
usb_device 1-5 1234 "Harl Series CPS Cable"

mount --bind "$sys" /sys
mount -t tmpfs tmpfs /run
mkdir -p /run/udev/rules.d
cp "$rules" /run/udev/rules.d/

failures=0
# check DEVPATH EXPECT: EXPECT is "usb-cable" (uaccess, plugdev, left alone by ModemManager), "tty-cable"
# (the same but its group stays) or "other".
check() {
  local out
  out=$(SYSTEMD_DEVICE_VERIFY_SYSFS=0 udevadm test --action=add "/sys/$1" 2>&1) || { echo "FAIL $1: udevadm test failed"; echo "$out" | tail -5; failures=$((failures + 1)); return; }
  grep -q "^Reading rules file: /run/udev/rules.d/$(basename "$rules")" <<<"$out" || { echo "FAIL: the rule was not read"; failures=$((failures + 1)); }
  # udev names a line it dislikes as FILE:LINE.
  if grep -E "^/run/udev/rules.d/$(basename "$rules"):[0-9]+:" <<<"$out"; then echo "FAIL: udev complains about the rule"; failures=$((failures + 1)); fi
  local tagged=no ignored=no
  grep -Eq '^TAGS=.*:uaccess:' <<<"$out" && tagged=yes
  grep -q '^ID_MM_DEVICE_IGNORE=1$' <<<"$out" && ignored=yes
  local group=no
  grep -Eq "$(basename "$rules"):[0-9]+ GROUP $(getent group plugdev | cut -d: -f3)\$" <<<"$out" && group=yes
  if [ "$2" = usb-cable ]; then
    [ $group = yes ] || { echo "FAIL $1: not given to the plugdev group"; failures=$((failures + 1)); }
  elif [ $group = yes ]; then
    echo "FAIL $1: given to the plugdev group"; failures=$((failures + 1))
  fi
  if [ "$2" != other ]; then
    [ $tagged = yes ] && [ $ignored = yes ] || { echo "FAIL $1: uaccess=$tagged mm-ignore=$ignored, expected both"; failures=$((failures + 1)); }
    # The seat rules, when present, turn the tag into the user's access.
    if [ -f /usr/lib/udev/rules.d/73-seat-late.rules ] || [ -f /lib/udev/rules.d/73-seat-late.rules ]; then
      grep -q "run: 'uaccess'" <<<"$out" || { echo "FAIL $1: the seat rules did not run uaccess"; failures=$((failures + 1)); }
    fi
  else
    [ $tagged = no ] && [ $ignored = no ] || { echo "FAIL $1: uaccess=$tagged mm-ignore=$ignored, expected neither"; failures=$((failures + 1)); }
  fi
  echo "$1: uaccess=$tagged mm-ignore=$ignored plugdev=$group"
}
check "$hub/1-1" usb-cable
check "$hub/1-1/1-1:1.0/ttyUSB0/tty/ttyUSB0" tty-cable
check "$hub/1-2" usb-cable
check "$hub/1-3" other
check "$hub/1-4" other
check "$hub/1-5" other
[ $failures -eq 0 ] && echo "udev rule: all devices as expected"
exit $failures

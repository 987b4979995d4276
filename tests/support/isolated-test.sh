#!/usr/bin/env bash
# Runs one test (the command line after it) with a home, XDG folders, temporary folder and IPC prefix
# of its own, and removes them when it ends: CTest starts every test through this, so no test reaches
# the user's home, runtime folder or shared memory names.
set -u
root=$(mktemp -d "${TMPDIR:-/tmp}/kivocps-test-XXXXXX") || exit 1
prefix=isolated-${root##*-}-
# A program a test killed leaves its shared memory behind: what carries the test's prefix goes too.
trap 'rm -rf "$root"; rm -f /dev/shm/"$prefix"*' EXIT
mkdir -m 700 "$root/home" "$root/config" "$root/data" "$root/cache" "$root/state" "$root/run" "$root/tmp"
export HOME=$root/home XDG_CONFIG_HOME=$root/config XDG_DATA_HOME=$root/data XDG_CACHE_HOME=$root/cache \
       XDG_STATE_HOME=$root/state XDG_RUNTIME_DIR=$root/run TMPDIR=$root/tmp
export KIVOCPS_IPC_PREFIX=$prefix
# Nothing of the user's own set-up reaches the test.
unset KIVOCPS_BACKUP_DIR KIVOCPS_CABLE KIVOCPS_PASSWORD DBUS_SESSION_BUS_ADDRESS
# The sanitizer runtime misreads glibc's dynamic TLS blocks at some memory layouts and its leak check
# then crashes after a test passed ("Tracer caught signal 11"); static TLS is still scanned.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}intercept_tls_get_addr=0
"$@"

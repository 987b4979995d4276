#!/usr/bin/env bash
# whole-run.sh snapshot|compare FILE: what a test run may not change of the user's machine: the home's
# own entries, its configuration, data, state and cache folders, the lock folders and the shared memory
# blocks of this program. "snapshot" records them before the first test, "compare" fails after the
# last one when anything differs (but for lock files and blocks that went away).
set -euo pipefail
mode=$1 file=$2
state() {
    local uid; uid=$(id -u)
    find "$HOME" -mindepth 1 -maxdepth 1 -printf 'home %y %p\n' 2>/dev/null
    for d in "$HOME/.config" "$HOME/.local/share" "$HOME/.local/state"; do
        [ -d "$d" ] && find "$d" -mindepth 1 \( -type d -printf 'file %y %p\n' \) -o -printf 'file %y %s %T@ %p\n' 2>/dev/null
    done
    # (a compiler cache there belongs to the build, not to a test)
    [ -d "$HOME/.cache" ] && find "$HOME/.cache" -mindepth 1 -maxdepth 2 -path "$HOME/.cache/ccache" -prune -o -printf 'cache %y %p\n' 2>/dev/null
    for d in "/tmp/kivocps-$uid" ${XDG_RUNTIME_DIR:+"$XDG_RUNTIME_DIR"}; do
        [ -d "$d" ] && find "$d" -mindepth 1 -maxdepth 1 -name 'kivocps-*' -printf 'lock %p\n' 2>/dev/null
    done
    find /dev/shm -mindepth 1 -maxdepth 1 -user "$uid" -name '*KivoCPS*' -printf 'shm %p\n' 2>/dev/null
    true
}
case $mode in
snapshot)
    mkdir -p "$(dirname "$file")"
    state | LC_ALL=C sort >"$file"
    echo "recorded $(wc -l <"$file") entries of $HOME and the lock folder" ;;
compare)
    # Lock files and blocks that went away belong to instances that ended (any instance removes its
    # own); in the home anything that changed counts.
    changes=$(state | LC_ALL=C sort | diff "$file" - || true)
    changes=$(printf '%s\n' "$changes" | grep '^[<>]' | grep -v '^< \(lock\|shm\) ' || true)
    if [ -n "$changes" ]; then
        echo "the test run changed the user's machine (< before, > after):"
        echo "$changes" | head -100
        exit 1
    fi
    echo "home and lock folder as before" ;;
esac

#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks what it hands to the desktop as the desktop's
# own tools read it: the menu entry and AppStream data validate, a profile is of the new file type
# and opens with the program, the manuals format without warnings, the icons have their sizes, and
# the shell completion completes. Usage: installed-desktop.sh BUILD CMAKE
set -euo pipefail
build=$1
cmake=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
prefix=$scratch/prefix
# A relative prefix, as scripts/run.sh gives one.
(cd "$scratch" && "$cmake" --install "$build" --prefix prefix >/dev/null)
grep -q '^InstallPath="sz:../../share/kivocps%00"$' "$prefix/etc/kivocps/machine.ini" || fail "the machine hive does not point at the data tree"
share=$prefix/share
need() { command -v "$1" >/dev/null || { echo "$1 is not installed"; exit 77; }; }
need groff; need mimetype; need xdg-mime; need update-mime-database

app_id=org.kivocps.KivoCPS
have_app=no
[ -x "$prefix/bin/kivocps" ] && have_app=yes
echo "window program installed: $have_app"

test -f "$prefix/lib/udev/rules.d/70-kivocps-cable.rules" || fail "the udev rule is not installed"

# Manuals: every command of the command table is in kivocps-cli's, and groff has nothing to say.
for page in "$share"/man/man1/*.1.gz; do
  warnings=$(zcat "$page" | groff -man -Tutf8 -ww -z 2>&1) || fail "groff failed on $page"
  [ -z "$warnings" ] || fail "$(basename "$page"): $warnings"
done
test -f "$share/man/man1/kivocps-cli.1.gz" || fail "no manual of kivocps-cli"
commands=$("$prefix/bin/kivocps-cli" --help | sed -n '/^Commands:/,/^$/s/^  \([a-z0-9-]*\) .*/\1/p')
[ -n "$commands" ] || fail "no commands in kivocps-cli --help"
for c in $commands; do
  zcat "$share/man/man1/kivocps-cli.1.gz" | grep -qF "\\fB$c\\fR" || fail "the manual lacks the command $c"
done
if [ $have_app = yes ]; then
  test -f "$share/man/man1/kivocps.1.gz" || fail "no manual of kivocps"
  zcat "$share/man/man1/kivocps.1.gz" | grep -q -- 'no\\-splash' || fail "the manual of kivocps lacks its options"
fi

# Shell completion: complete LINE prints what bash offers for the last word of LINE.
completion=$share/bash-completion/completions/kivocps-cli
complete_line() {
  bash -c 'compopt() { :; }; source "$1"; read -ra COMP_WORDS <<<"$2"; [[ $2 == *" " ]] && COMP_WORDS+=("");
           COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _kivocps_cli; echo "${COMPREPLY[*]}"' _ "$completion" "$1"
}
expect_completion() {
  local got
  got=$(complete_line "$1")
  [[ " $got " == *" $2 "* ]] || fail "completing '$1' offers '$got', not '$2'"
}
expect_completion "kivocps-cli re" read
expect_completion "kivocps-cli re" restore
expect_completion "kivocps-cli read --in" --into
expect_completion "kivocps-cli write p.rc9 --" --verify
expect_completion "kivocps-cli write p.rc9 --" --machine-hive
expect_completion "kivocps-cli report p.rc9 --kind " handout
expect_completion "kivocps-cli help ed" edit
expect_completion "kivocps-cli --cable sim:x.radio ide" identify
expect_completion "kivocps-cli --cable " ftdi
expect_completion "kivocps-cli dealer " set
expect_completion "kivocps-cli simulate r.radio --drop-b" --drop-byte=
[ -z "$(complete_line "kivocps-cli catalog x")" ] || fail "a file argument offers words instead of files"

# The file type: a profile is of it by its name, and the type opens with the program.
export XDG_DATA_HOME=$scratch/data XDG_CONFIG_HOME=$scratch/config XDG_DATA_DIRS=$share:/usr/share
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION
update-mime-database "$share/mime" >/dev/null
printf '\xff\xfe' >"$scratch/Fleet A.rc9"
type=$(xdg-mime query filetype "$scratch/Fleet A.rc9")
echo "xdg-mime query filetype 'Fleet A.rc9': $type"
[ "$type" = application/x-kivocps-profile ] || fail "a profile is of type '$type'"

if [ $have_app = yes ]; then
  need desktop-file-validate; need appstreamcli; need update-desktop-database; need file
  out=$(desktop-file-validate "$share/applications/$app_id.desktop" 2>&1) || fail "desktop-file-validate: $out"
  echo "desktop-file-validate: ${out:-no remarks}"
  out=$(appstreamcli validate --no-net --explain "$share/metainfo/$app_id.metainfo.xml" 2>&1) || fail "appstreamcli validate: $out"
  echo "appstreamcli validate: $(tail -1 <<<"$out")"
  update-desktop-database "$share/applications"
  default=$(xdg-mime query default application/x-kivocps-profile)
  echo "xdg-mime query default application/x-kivocps-profile: $default"
  [ "$default" = "$app_id.desktop" ] || fail "profiles open with '$default'"
  for context_name in apps/$app_id mimetypes/application-x-kivocps-profile; do
    test -f "$share/icons/hicolor/scalable/$context_name.svg" || fail "no scalable icon $context_name"
    for size in 16 24 32 48 64 128 256; do
      png=$share/icons/hicolor/${size}x${size}/$context_name.png
      file "$png" | grep -q "PNG image data, $size x $size," || fail "$png is not a ${size}px PNG"
    done
  done
fi
[ $failures -eq 0 ] && echo "installed desktop files: all as expected"
exit $failures

#!/usr/bin/env bash
# The desktop entry and the file type, installed for a user of the test's own: the entry is
# valid, a ".ovrn" file has Ovrin's type (a ".OVRN" one has not: Ovrin opens ".ovrn" only), and
# that type opens with Ovrin's entry, which runs the built binary by its absolute path. Every
# launcher of Debian 12 runs the entry, wherever the program is: gio, and xdg-open on a known
# desktop and on a plain window manager. The AppStream metadata that software centres list is
# valid and names that entry and that type.
# Usage: desktop-integration.sh SOURCE_DIR BINARY
set -euo pipefail
# xdg-open asks a desktop only where there is a display: a virtual one, with a plain window manager.
if [ -z "${OVRIN_TEST_ON_XVFB:-}" ]; then
  exec env OVRIN_TEST_ON_XVFB=1 xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi
source_dir="$1"
binary="$2"
work="$(mktemp -d)"
openbox --sm-disable >/dev/null 2>&1 &
window_manager=$!
trap 'kill "$window_manager" 2>/dev/null; rm -rf "$work"' EXIT
export HOME="$work/home" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config"
# The generic desktop's lookups, whatever desktop the test runs under.
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION KDE_FULL_SESSION GNOME_DESKTOP_SESSION_ID
mkdir -p "$HOME" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME"
fail() { echo "FAIL: $*" >&2; exit 1; }

desktop-file-validate "$source_dir/resources/linux/ovrin.desktop" || fail "the shipped entry is not valid"
metainfo="$source_dir/resources/linux/ovrin.metainfo.xml"
appstreamcli validate --no-net "$metainfo" >/dev/null || { appstreamcli validate --no-net "$metainfo"; fail "the AppStream metadata is not valid"; }
grep -q '<launchable type="desktop-id">ovrin.desktop</launchable>' "$metainfo" || fail "the metadata launches another entry"
grep -q '<mediatype>application/x-ovrin-presentation</mediatype>' "$metainfo" || fail "the metadata names another file type"
"$source_dir/scripts/install-desktop" "$binary" >/dev/null

entry="$XDG_DATA_HOME/applications/ovrin.desktop"
desktop-file-validate "$entry" || fail "the installed entry is not valid"
exec_line="$(grep '^Exec=' "$entry")"
[ "$exec_line" = "Exec=$(realpath "$binary") %F" ] || fail "unexpected $exec_line"
[ -f "$XDG_DATA_HOME/icons/hicolor/scalable/apps/ovrin.svg" ] || fail "no icon"

# A sample package: an empty ZIP archive, named as a presentation.
sample="$work/Sample Talk.ovrn"
printf 'PK\005\006\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0' > "$sample"
type="$(xdg-mime query filetype "$sample")"
[ "$type" = "application/x-ovrin-presentation" ] || fail "file type is '$type'"
default="$(xdg-mime query default application/x-ovrin-presentation)"
[ "$default" = "ovrin.desktop" ] || fail "default application is '$default'"
# Other ZIP archives stay what they were, and so does a presentation's name in capitals.
cp "$sample" "$work/other.zip"
[ "$(xdg-mime query filetype "$work/other.zip")" = "application/zip" ] || fail "a .zip changed type"
# (Asked on a known desktop: xdg-mime's generic answer comes from File::MimeInfo, which reads
# the glob list without its case flags.)
cp "$sample" "$work/SHOUTED.OVRN"
shouted="$(XDG_CURRENT_DESKTOP=GNOME xdg-mime query filetype "$work/SHOUTED.OVRN")"
[ "$shouted" != "application/x-ovrin-presentation" ] || fail "a .OVRN file has Ovrin's type"
[ "$(XDG_CURRENT_DESKTOP=GNOME xdg-mime query filetype "$sample")" = "application/x-ovrin-presentation" ] \
  || fail "a .ovrn file lost Ovrin's type on GNOME"

# A program in a folder whose name holds a blank, quotes, a percent sign and shell characters:
# the entry stays valid, and every launcher, handed a file, runs that one program with that
# one file.
odd="$work/my \"talks\" 100% d'or \`id\` \$HOME;x/ovrin"
mkdir -p "$(dirname "$odd")"
printf '#!/bin/sh\nprintf "%%s|%%s|%%s\\n" "$(basename "$(dirname "$(readlink -f "$0")")")" "$#" "$1" >> "$MARKER"\n' > "$odd"
chmod +x "$odd"
"$source_dir/scripts/install-desktop" "$odd" >/dev/null
desktop-file-validate "$entry" || fail "the entry for an odd path is not valid"
export MARKER="$work/marker"
expected="$(basename "$(dirname "$odd")")|1|$sample"
launched() {
  local what="$1"
  for _ in $(seq 100); do [ -s "$MARKER" ] && break; sleep 0.1; done
  [ "$(cat "$MARKER" 2>/dev/null)" = "$expected" ] || fail "$what ran '$(cat "$MARKER" 2>/dev/null)'"
  rm -f "$MARKER"
}
gio launch "$entry" "$sample" || fail "gio launch did not start the entry"
launched "gio launch"
gio open "$sample" || fail "gio open did not open the file"
launched "gio open"
# A known desktop: xdg-open hands the file to gio.
XDG_CURRENT_DESKTOP=GNOME xdg-open "$sample" || fail "xdg-open on GNOME failed ($?)"
launched "xdg-open on GNOME"
# No desktop environment: xdg-open reads the entry itself.
xdg-open "$sample" || fail "xdg-open without a desktop failed ($?)"
launched "xdg-open without a desktop"
echo "desktop integration: ok"

#!/usr/bin/env bash
# The desktop entry and the file type, installed for a user of the test's own: the entry is
# valid, a ".ovrn" file has Ovrin's type, and that type opens with Ovrin's entry, which runs
# the built binary by its absolute path. The AppStream metadata that software centres list is
# valid and names that entry and that type.
# Usage: desktop-integration.sh SOURCE_DIR BINARY
set -euo pipefail
source_dir="$1"
binary="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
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
[ "$exec_line" = "Exec=\"$(realpath "$binary")\" %F" ] || fail "unexpected $exec_line"
[ -f "$XDG_DATA_HOME/icons/hicolor/scalable/apps/ovrin.svg" ] || fail "no icon"

# A sample package: an empty ZIP archive, named as a presentation.
sample="$work/Sample Talk.ovrn"
printf 'PK\005\006\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0' > "$sample"
type="$(xdg-mime query filetype "$sample")"
[ "$type" = "application/x-ovrin-presentation" ] || fail "file type is '$type'"
default="$(xdg-mime query default application/x-ovrin-presentation)"
[ "$default" = "ovrin.desktop" ] || fail "default application is '$default'"
# Other ZIP archives stay what they were.
printf 'PK\005\006\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0' > "$work/other.zip"
[ "$(xdg-mime query filetype "$work/other.zip")" = "application/zip" ] || fail "a .zip changed type"
# A program whose path holds blanks, quotes and shell characters: the entry stays valid and,
# started by the desktop's launcher with a file, runs that one program with that one file.
odd="$work/odd dir/o\"v \`id\` \$HOME;x"
mkdir -p "$(dirname "$odd")"
printf '#!/bin/sh\nprintf "%%s|%%s|%%s\\n" "$0" "$#" "$1" > "$MARKER"\n' > "$odd"
chmod +x "$odd"
"$source_dir/scripts/install-desktop" "$odd" >/dev/null
desktop-file-validate "$entry" || fail "the entry for an odd path is not valid"
MARKER="$work/marker" gio launch "$entry" "$sample" || fail "the entry did not launch"
for _ in $(seq 50); do [ -s "$work/marker" ] && break; sleep 0.1; done
[ "$(cat "$work/marker")" = "$odd|1|$sample" ] || fail "the launch ran '$(cat "$work/marker")'"
echo "desktop integration: ok"

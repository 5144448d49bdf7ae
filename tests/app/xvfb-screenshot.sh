#!/usr/bin/env bash
# The editor window on a real X server (Xvfb, no window manager): Ovrin, signed in, opens a
# sample presentation named on the command line; the window, found by its title and focused,
# is shot in arc mode, sent Ctrl+2, and shot again in slides mode. The two shots must differ
# in the toolbar and in the centre, and match elsewhere in the menu bar.
# Usage: xvfb-screenshot.sh FIXTURE OVRIN PRIVATE_SESSION_SCRIPT
# The shots are kept in OVRIN_SCREENSHOT_DIR when it is set.
set -euo pipefail
fixture="$1" ovrin="$2" session="$3"
if [ -z "${OVRIN_PRIVATE_SESSION:-}" ]; then
  exec "$session" "$0" "$@"
fi
work="$OVRIN_PRIVATE_SESSION"
shots="${OVRIN_SCREENSHOT_DIR:-$work/shots}"
mkdir -p "$shots"
fail() { echo "FAIL: $*" >&2; [ -f "$work/ovrin.log" ] && tail -20 "$work/ovrin.log" >&2; exit 1; }

"$fixture" sign-in >/dev/null
sample="$work/Sample Talk.ovrn"
"$fixture" presentation "$sample"

# A display of its own: Xvfb picks a free number and writes it to the given descriptor.
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; wait 2>/dev/null || true' EXIT
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(head -n1 "$work/display")"

# The windows' and commands' routine lines tell what happened.
QT_QPA_PLATFORM=xcb QT_LOGGING_RULES="ovrin.*.debug=true" "$ovrin" "$sample" >"$work/ovrin.log" 2>&1 &
pids+=($!)
window="$(timeout 30 xdotool search --sync --onlyvisible --name '^Sample Talk' | head -n1)" || fail "no editor window"
xdotool windowfocus --sync "$window"

# Waits until the log has grown to `count` lines matching the pattern.
await_lines() {
  for _ in $(seq 100); do
    [ "$(grep -c -- "$1" "$work/ovrin.log" || true)" -ge "$2" ] && return 0
    sleep 0.1
  done
  fail "waited for $2 x '$1'"
}
await_lines "Registered document window" 1
sleep 1
import -window "$window" "$shots/editor-arc.png"

dispatched="$(grep -c -- "Dispatching: toggleEditorMode" "$work/ovrin.log" || true)"
xdotool key --clearmodifiers ctrl+2
await_lines "Dispatching: toggleEditorMode" $((dispatched + 1))
sleep 1
import -window "$window" "$shots/editor-slides.png"

# Pixels that differ between the shots (beyond 1 % per channel), in a band given in per cent of
# the window: left top width height.
width="$(identify -format %w "$shots/editor-arc.png")"
height="$(identify -format %h "$shots/editor-arc.png")"
changed() {
  local geometry="$(($3 * width / 100))x$(($4 * height / 100))+$(($1 * width / 100))+$(($2 * height / 100))"
  compare -metric AE -fuzz 1% "$shots/editor-arc.png[$geometry]" "$shots/editor-slides.png[$geometry]" null: 2>&1 || true
}
menu="$(changed 0 0 100 2)"
toolbar="$(changed 0 3 100 6)"
centre="$(changed 30 25 40 50)"
echo "changed pixels: menu bar $menu, toolbar $toolbar, centre $centre"
[ "${menu%%.*}" -eq 0 ] || fail "the menu bar changed"
[ "${toolbar%%.*}" -gt 100 ] || fail "the toolbar did not change"
[ "${centre%%.*}" -gt 10000 ] || fail "the centre did not change"
echo "xvfb screenshots: ok"

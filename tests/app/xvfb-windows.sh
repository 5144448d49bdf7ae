#!/usr/bin/env bash
# Where the windows open, on a real X server (Xvfb, 1600 x 1000) with a window manager
# (openbox): Ovrin, signed in, is started with a sample presentation. The launcher and the
# New Presentation window (Ctrl+N) must open inside the screen and centred on it, the editor
# inside the screen, frames included; typing after Ctrl+N must type the title (the window takes
# it as its title); the duration chip's popover (Shift+Tab, Space) must open at its chip.
# Usage: xvfb-windows.sh FIXTURE OVRIN PRIVATE_SESSION_SCRIPT
set -euo pipefail
fixture="$1" ovrin="$2" session="$3"
if [ -z "${OVRIN_PRIVATE_SESSION:-}" ]; then
  exec "$session" "$0" "$@"
fi
work="$OVRIN_PRIVATE_SESSION"
fail() { echo "FAIL: $*" >&2; [ -f "$work/ovrin.log" ] && tail -20 "$work/ovrin.log" >&2; exit 1; }
command -v openbox >/dev/null || fail "openbox is not installed (scripts/setup installs it)"

"$fixture" sign-in >/dev/null
sample="$work/Sample Talk.ovrn"
"$fixture" presentation "$sample"

pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; wait 2>/dev/null || true' EXIT
screen_width=1600 screen_height=1000
Xvfb -displayfd 3 -screen 0 "${screen_width}x${screen_height}x24" -nolisten tcp 3>"$work/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(head -n1 "$work/display")"
openbox --sm-disable >/dev/null 2>&1 &
pids+=($!)
# The window manager is ready once it has claimed the screen.
for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.1; done

QT_QPA_PLATFORM=xcb "$ovrin" "$sample" >"$work/ovrin.log" 2>&1 &
pids+=($!)

# Waits for a visible window whose title matches and prints its id.
window_named() {
  timeout 30 xdotool search --sync --onlyvisible --name "$1" | head -n1 || fail "no window named '$1'"
}
# "x y width height" of a window's client area on the screen.
client_of() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
                           /^ *Width/ {w=$NF} /^ *Height/ {h=$NF} END {print x, y, w, h}'
}
# "x y width height" of a window's frame: its client area widened by the frame the window
# manager draws (_NET_FRAME_EXTENTS: left, right, top, bottom). Waits until it is framed.
frame_of() {
  local extents=""
  for _ in $(seq 100); do
    extents="$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= //p' | tr -d ' ')"
    [ -n "$extents" ] && [ "$extents" != "0,0,0,0" ] && break
    sleep 0.1
  done
  [ -n "$extents" ] || fail "window $1 was never framed"
  local left right top bottom x y w h
  IFS=, read -r left right top bottom <<<"$extents"
  read -r x y w h <<<"$(client_of "$1")"
  echo "$((x - left)) $((y - top)) $((w + left + right)) $((h + top + bottom))"
}
# Fails unless the frame lies inside the screen; with "centred", also within 30 pixels of its middle.
expect_placed() {
  local name="$1" how="$2" x y w h
  read -r x y w h <<<"$(frame_of "$3")"
  echo "$name: frame ${w}x${h} at $x,$y"
  [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le "$screen_width" ] && [ $((y + h)) -le "$screen_height" ] \
    || fail "the $name window (${w}x${h} at $x,$y) hangs off the ${screen_width}x${screen_height} screen"
  if [ "$how" = centred ]; then
    local dx=$((x + w / 2 - screen_width / 2)) dy=$((y + h / 2 - screen_height / 2))
    [ "${dx#-}" -le 30 ] && [ "${dy#-}" -le 30 ] \
      || fail "the $name window (${w}x${h} at $x,$y) is not centred on the screen"
  fi
}

editor="$(window_named '^Sample Talk')"
expect_placed editor inside "$editor"
launcher="$(window_named '^Ovrin$')"
expect_placed launcher centred "$launcher"

xdotool windowactivate --sync "$editor"
xdotool key --clearmodifiers ctrl+n
wizard="$(window_named '^New Presentation$')"
expect_placed "New Presentation" centred "$wizard"
for _ in $(seq 100); do [ "$(xdotool getactivewindow)" = "$wizard" ] && break; sleep 0.1; done
[ "$(xdotool getactivewindow)" = "$wizard" ] || fail "the New Presentation window did not become active"

# The title field has the focus: the typed title becomes the window's title, and the space
# in it types a space instead of pressing Cancel.
xdotool type --delay 20 "My talk"
titled="$(window_named '^My talk$')"
[ "$titled" = "$wizard" ] || fail "typing did not reach the title field"

# The duration chip's popover: below the sentence's first line, inside the window's width.
existing="$(xdotool search --onlyvisible --pid "${pids[-1]}" 2>/dev/null | sort)"
xdotool key --clearmodifiers shift+Tab space
popover=""
for _ in $(seq 100); do
  popover="$(comm -13 <(echo "$existing") <(xdotool search --onlyvisible --pid "${pids[-1]}" 2>/dev/null | sort) | head -n1)"
  [ -n "$popover" ] && break
  sleep 0.1
done
[ -n "$popover" ] || fail "the duration chip's popover did not open"
read -r wizard_x wizard_y wizard_width _ <<<"$(client_of "$wizard")"
read -r x y w h <<<"$(client_of "$popover")"
echo "popover: ${w}x${h} at $x,$y; New Presentation at $wizard_x,$wizard_y"
[ "$y" -gt "$wizard_y" ] && [ "$y" -lt $((wizard_y + 200)) ] && [ "$x" -ge "$wizard_x" ] \
  && [ $((x + w)) -le $((wizard_x + wizard_width)) ] \
  || fail "the popover (${w}x${h} at $x,$y) is away from its chip in the window at $wizard_x,$wizard_y"
xdotool key Escape
echo "xvfb windows: ok"

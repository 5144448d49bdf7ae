#!/usr/bin/env bash
# The program as it leaves the build, run from where it lands, on a virtual display with a
# private home: it reaches its first window with its own resources and no path of the build
# tree in it. CASE is one of:
#   moved    a renamed copy of the build tree's program part (bin, lib, share) runs from
#            there; without share/ovrin it says so in its log and in a window
#   install  cmake --install into a prefix holds what the program reads and nothing more
#   package  scripts/package gives ovrin_<version>_amd64.deb, whose Depends name what the
#            program links and opens on first use, and which runs extracted into a root
#   failure  start-up failures (runtime and cache folder paths too long for the instance socket, a
#            running instance that does not answer) show a window as well as the message
# Usage: installed-program.sh CASE SOURCE_DIR BUILD_DIR VERSION
set -euo pipefail
if [ -z "${OVRIN_TEST_ON_XVFB:-}" ]; then
  exec env OVRIN_TEST_ON_XVFB=1 xvfb-run -a -s "-screen 0 1366x768x24" "$0" "$@"
fi
case="$1" source_dir="$2" build_dir="$3" version="$4"
work="$(mktemp -d)"
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; [ -f "$work/ovrin.log" ] && tail -20 "$work/ovrin.log" >&2; exit 1; }
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/config" XDG_CACHE_HOME="$work/home/cache" \
       XDG_DATA_HOME="$work/home/data" XDG_RUNTIME_DIR="$work/home/runtime" \
       OVRIN_BACKEND_URL="http://127.0.0.1:9" QT_QPA_PLATFORM=xcb
# The resources' routine line tells where they were read from.
export QT_LOGGING_RULES="ovrin.platform.debug=true"
unset OVRIN_RESOURCES_DIR
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

# Starts BINARY with its log in $work/ovrin.log and waits for a window of its own.
program=""
start() {
  "$@" >"$work/ovrin.log" 2>&1 &
  program=$!
  pids+=("$program")
  window="$(timeout 30 xdotool search --sync --onlyvisible --pid "$program" 2>/dev/null | head -n1)" \
    || fail "no window of $1"
}
stop() { kill "$program" 2>/dev/null || true; wait "$program" 2>/dev/null || true; }
# The files under ROOT/PREFIX are those the program reads: no npm packages, style sheets,
# scripts or lock stamps, a licence beside every font, and a few megabytes in all.
check_tree() {
  local prefix="$1"
  [ -x "$prefix/bin/ovrin" ] || fail "no bin/ovrin under $prefix"
  [ -f "$prefix/lib/ovrin/libovrin_sound.so" ] || fail "no sound module under $prefix"
  local stray
  stray="$(cd "$prefix" && find . -type f | grep -E 'node_modules|\.(css|scss|js|ts|json|md)$|-lock$' || true)"
  [ -z "$stray" ] || fail "files the program never reads: $(echo "$stray" | head -5)"
  for font in "$prefix"/share/ovrin/fonts/*/*/; do
    [ -f "$font/LICENSE" ] || fail "no licence for $font"
    ls "$font"files/*.woff2 >/dev/null || fail "no font files in $font"
  done
  [ -f "$prefix/share/ovrin/licenses/phosphor-icons-core.txt" ] || fail "no licence for the symbols"
  [ -f "$prefix/share/ovrin/symbols/regular/placeholder.svg" ] || fail "no placeholder symbol"
  local kilobytes
  kilobytes="$(du -sk "$prefix/share/ovrin" | cut -f1)"
  [ "$kilobytes" -lt 8000 ] || fail "share/ovrin holds $kilobytes KB"
}
# No path of the source or build tree is in what was built. The sanitizer build keeps the
# debug information its reports are read with, which names the tree it was built in; it is
# never installed or packaged for users.
check_no_build_paths() {
  [ -z "${OVRIN_SANITIZED_BUILD:-}" ] || return 0
  for file in "$@"; do
    if strings "$file" | grep -F -e "$source_dir" -e "$build_dir" >/dev/null; then
      fail "$file holds $(strings "$file" | grep -F -e "$source_dir" -e "$build_dir" | head -3)"
    fi
  done
}
# The program under PREFIX reaches its first window with the resources of that prefix.
runs_from() {
  local prefix="$1"
  start "$prefix/bin/ovrin"
  stop
  grep -qxF "[Resources] From $prefix/share/ovrin" "$work/ovrin.log" || fail "resources not read from $prefix"
  ! grep -q '\[FontRegistry\]' "$work/ovrin.log" || fail "fonts missing"
}

case "$case" in
moved)
  check_no_build_paths "$build_dir/bin/ovrin" "$build_dir/lib/ovrin/libovrin_sound.so"
  moved="$work/my \"moved\" build 100%"
  mkdir -p "$moved"
  cp -r "$build_dir/bin" "$build_dir/lib" "$build_dir/share" "$moved/"
  runs_from "$moved"
  # Without its resources it says so, in a warning on standard error and in a window, before any
  # other.
  rm -rf "$moved/share"
  start "$moved/bin/ovrin"
  grep -qxF "ovrin.platform: [Resources] No resources at $moved/share/ovrin: symbols, fonts and sounds are missing" "$work/ovrin.log" \
    || fail "no log line for the missing resources"
  grep -q "^ovrin.theme: \[FontRegistry\] The shipped fonts could not be registered" "$work/ovrin.log" || fail "no log line for the fonts"
  [ "$(xdotool search --onlyvisible --pid "$program" | wc -l)" -eq 1 ] || fail "the alert is not alone"
  [ "$(xdotool getwindowname "$window")" = "Ovrin" ] || fail "the window is $(xdotool getwindowname "$window")"
  # Once it is acknowledged the program starts.
  xdotool windowfocus --sync "$window" key Return
  for _ in $(seq 100); do
    [ "$(xdotool search --onlyvisible --pid "$program" | grep -vx "$window" | wc -l)" -ge 1 ] && break
    sleep 0.1
  done
  [ "$(xdotool search --onlyvisible --pid "$program" | grep -vx "$window" | wc -l)" -ge 1 ] || fail "no window after the alert"
  stop
  ;;
install)
  prefix="$work/prefix"
  cmake --install "$build_dir" --prefix "$prefix" >/dev/null
  check_tree "$prefix"
  check_no_build_paths "$prefix/bin/ovrin" "$prefix/lib/ovrin/libovrin_sound.so"
  runs_from "$prefix"
  ;;
package)
  OVRIN_BUILD_DIR="$build_dir" "$source_dir/scripts/package" "$work/out" >/dev/null
  deb="$work/out/ovrin_${version}_amd64.deb"
  [ -f "$deb" ] || fail "no $deb: $(ls "$work/out")"
  depends="$(dpkg-deb -f "$deb" Depends)"
  # Linked (libqt6gui6 holds the X11 platform plugin), opened on first use (archives, HEIF
  # pictures, the backend's requests), and needed at run time without being linked (image
  # formats, the sound's decoders).
  for package in libqt6gui6 libqt6widgets6 libqt6svg6 libqt6multimedia6 libqt6keychain1 libfontconfig1 libdeflate0 \
                 libzip4 libheif1 libcurl4 qt6-image-formats-plugins gstreamer1.0-plugins-base gstreamer1.0-plugins-good; do
    [[ ", $depends," == *", $package"[\ ,]* ]] || fail "Depends lacks $package: $depends"
  done
  # Every dependency is a package Debian 12 has (all are installed on this machine).
  for package in $(echo "$depends" | tr ',' '\n' | sed 's/(.*//; s/|.*//'); do
    dpkg-query -W "$package" >/dev/null 2>&1 || fail "unknown package $package"
  done
  files="$(dpkg-deb -c "$deb" | awk '{print $6}')"
  for wanted in ./usr/bin/ovrin ./usr/share/applications/ovrin.desktop ./usr/share/mime/packages/ovrin-presentation.xml \
                ./usr/share/metainfo/app.ovrin.Ovrin.metainfo.xml ./usr/share/icons/hicolor/scalable/apps/ovrin.svg; do
    grep -qxF "$wanted" <<<"$files" || fail "the package lacks $wanted"
  done
  root="$work/root"
  dpkg-deb -x "$deb" "$root"
  check_tree "$root/usr"
  runs_from "$root/usr"
  ;;
failure)
  # Each start fails before any other window: the reason on standard error and in a window
  # that ends the program when closed.
  fails_with() {
    local reason="$1"
    start "$build_dir/bin/ovrin"
    grep -qF "Ovrin cannot start: $reason" "$work/ovrin.log" || fail "stderr lacks '$reason'"
    [ "$(xdotool search --onlyvisible --pid "$program" | wc -l)" -eq 1 ] || fail "more than the alert shows"
    xdotool windowfocus --sync "$window" key Escape
    local status=0
    timeout 10 tail --pid="$program" -f /dev/null || fail "the program did not end with its alert"
    wait "$program" || status=$?
    [ "$status" -eq 1 ] || fail "exit status $status"
  }
  long="$work/$(printf 'x%.0s' $(seq 120))"
  mkdir -p "$long"
  chmod 700 "$long"
  # Too long in the runtime folder and in the cache folder alike: no folder is left to meet in.
  XDG_RUNTIME_DIR="$long" XDG_CACHE_HOME="$long" fails_with "The path of its socket is longer than"
  # A socket that accepts connections and never answers.
  mkdir -p "$XDG_RUNTIME_DIR/ovrin"
  chmod 700 "$XDG_RUNTIME_DIR/ovrin"
  python3 -c 'import socket, sys, time
s = socket.socket(socket.AF_UNIX); s.bind(sys.argv[1]); s.listen(8); time.sleep(120)' "$XDG_RUNTIME_DIR/ovrin/instance" &
  pids+=($!)
  for _ in $(seq 50); do [ -S "$XDG_RUNTIME_DIR/ovrin/instance" ] && break; sleep 0.1; done
  fails_with "Ovrin is already running but did not answer."
  ;;
*) fail "unknown case $case" ;;
esac
echo "installed program ($case): ok"

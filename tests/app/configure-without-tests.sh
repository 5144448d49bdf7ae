#!/usr/bin/env bash
# A packager's configure with the tests off, on a machine without GoogleTest or the benchmark
# library (find_package is told they are missing): it succeeds, and it still installs the
# program. With the tests on, the same machine is refused, which shows the stand-in holds.
# Usage: configure-without-tests.sh SOURCE_DIR
set -euo pipefail
source_dir="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
without=(-G Ninja -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON)

cmake -S "$source_dir" -B "$work/off" "${without[@]}" -DBUILD_TESTING=OFF >"$work/off.log" 2>&1 \
  || { cat "$work/off.log" >&2; fail "configuring with the tests off needs what it should not"; }
grep -q 'ovrin_resources' "$work/off/build.ninja" || fail "the program's resources are not staged"
! grep -qi 'gtest\|benchmark' "$work/off/build.ninja" || fail "the build still uses GoogleTest or the benchmark library"
if cmake -S "$source_dir" -B "$work/on" "${without[@]}" -DBUILD_TESTING=ON >"$work/on.log" 2>&1; then
  fail "configuring with the tests on succeeded without GoogleTest"
fi
echo "configure without tests: ok"

#!/usr/bin/env bash
# Runs a command as a user of its own: a fresh home, configuration, cache, data and runtime
# folder, and a private D-Bus session with a throwaway unlocked keyring, so the real
# application started inside meets no other run's settings, keyring or running instance.
# Everything is removed afterwards. Usage: private-session.sh COMMAND [ARGUMENTS...]
set -euo pipefail
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" \
       XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/runtime" OVRIN_PRIVATE_SESSION="$work"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
# No backend answers: reports the application sends fail at once on the loopback.
export OVRIN_BACKEND_URL="http://127.0.0.1:9"
dbus-run-session -- bash -c '
  printf "ovrin-private-keyring" | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1
  exec "$@"
' private-session "$@"

#!/usr/bin/env bash
# Runs a Qt test program on a Wayland compositor of its own (weston, headless, its
# pixman renderer), through Qt's Wayland platform: with_weston.sh PROGRAM [ARGUMENT...].
set -euo pipefail
runtime=$(mktemp -d "${TMPDIR:-/tmp}/cubewhirl-weston-XXXXXX")
chmod 700 "$runtime"
socket=cubewhirl-gui-$$
XDG_RUNTIME_DIR=$runtime weston --backend=headless-backend.so --use-pixman --socket="$socket" \
  --width=1920 --height=1080 --idle-time=0 >/dev/null 2>&1 &
weston=$!
trap 'kill "$weston" 2>/dev/null || true; wait "$weston" 2>/dev/null || true; rm -rf "$runtime"' EXIT
for _ in $(seq 600); do
  [ -S "$runtime/$socket" ] && break
  kill -0 "$weston" 2>/dev/null || break
  sleep 0.05
done
[ -S "$runtime/$socket" ] || { echo "with_weston.sh: weston did not start" >&2; exit 1; }
# No D-Bus session, as on X; no X display to fall back on.
XDG_RUNTIME_DIR=$runtime WAYLAND_DISPLAY=$socket QT_QPA_PLATFORM=wayland DISPLAY= \
  DBUS_SESSION_BUS_ADDRESS=disabled: "$@"

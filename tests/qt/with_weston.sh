#!/usr/bin/env bash
# Runs a Qt test program on a Wayland compositor of its own (weston, headless, its
# pixman renderer), through Qt's Wayland platform: with_weston.sh PROGRAM [ARGUMENT...].
# With --on-x first, weston runs in a window of an X server of its own, with its kiosk
# shell: a compositor with a keyboard, whose focus (and clipboard) the newest window
# has; the program is told so by WESTON_ON_X.
set -euo pipefail
backend=(--backend=headless-backend.so --width=1920 --height=1080)
xvfb=
if [ "${1:-}" = --on-x ]; then
  shift
  here=$(cd "$(dirname "$0")/../.." && pwd)
  . "$here/scripts/xvfb.sh"
  start_xvfb 1280x1024
  backend=(--backend=x11-backend.so --shell=kiosk-shell.so --width=1024 --height=700)
  export WESTON_ON_X=1
fi
runtime=$(mktemp -d "${TMPDIR:-/tmp}/cubewhirl-weston-XXXXXX")
chmod 700 "$runtime"
socket=cubewhirl-gui-$$
DISPLAY=${display:-} XDG_RUNTIME_DIR=$runtime weston "${backend[@]}" --use-pixman --socket="$socket" \
  --idle-time=0 >/dev/null 2>&1 &
weston=$!
trap 'kill "$weston" 2>/dev/null || true; wait "$weston" 2>/dev/null || true; rm -rf "$runtime"
  [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true' EXIT
for _ in $(seq 600); do
  [ -S "$runtime/$socket" ] && break
  kill -0 "$weston" 2>/dev/null || break
  sleep 0.05
done
[ -S "$runtime/$socket" ] || { echo "with_weston.sh: weston did not start" >&2; exit 1; }
# No D-Bus session, as on X; no X display to fall back on.
XDG_RUNTIME_DIR=$runtime WAYLAND_DISPLAY=$socket QT_QPA_PLATFORM=wayland DISPLAY= \
  DBUS_SESSION_BUS_ADDRESS=disabled: "$@"

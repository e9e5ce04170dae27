#!/usr/bin/env bash
# Runs a command as a desktop with a screen reader runs its programs: on an X server
# of its own, with a D-Bus session of its own and AT-SPI's accessibility bus and
# registry on it, and Qt told that a reader listens. with_atspi.sh COMMAND...
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
if [ -z "${WITH_ATSPI_SESSION:-}" ]; then
  # The accessibility bus's socket goes in the session's runtime folder: one of its
  # own, or sessions that run side by side take each other's.
  runtime=$(mktemp -d)
  trap 'rm -rf "$runtime"' EXIT
  # dbus-daemon, as root, says it cannot raise its file limit: not ours to answer.
  WITH_ATSPI_SESSION=1 XDG_RUNTIME_DIR=$runtime dbus-run-session -- "$0" "$@" \
    2> >(grep -v 'Failed to set fd limit' >&2)
  exit
fi
. "$here/scripts/xvfb.sh"
start_xvfb 1280x1024
trap 'kill "$xvfb" 2>/dev/null || true' EXIT
# Asking for the accessibility bus's address starts it, as a desktop session does.
for _ in $(seq 100); do
  dbus-send --session --dest=org.a11y.Bus --print-reply /org/a11y/bus org.a11y.Bus.GetAddress \
    >/dev/null 2>&1 && break
  sleep 0.1
done
DISPLAY=$display QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$@"

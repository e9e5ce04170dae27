#!/usr/bin/env bash
# Runs a Qt test program on an X server of its own, through Qt's xcb platform:
# with_xvfb.sh PROGRAM [ARGUMENT...]. For what only X has, such as the primary
# selection and the X11 key scheme.
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
. "$here/scripts/xvfb.sh"
start_xvfb 1280x1024
trap 'kill "$xvfb" 2>/dev/null || true' EXIT
# No D-Bus session: Qt would look for an accessibility bus on it, and libdbus start
# one for it.
DISPLAY=$display QT_QPA_PLATFORM=xcb DBUS_SESSION_BUS_ADDRESS=disabled: "$@"

#!/usr/bin/env bash
# Runs a Windows test program under Wine on an X server of its own:
# with_display.sh PROGRAM.exe. Wine's desktop process keeps to the display of the
# first program it served, so the wineserver starts and ends with this run.
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
. "$here/scripts/xvfb.sh"
wineserver -k 2>/dev/null || true
start_xvfb 1280x1024
trap 'wineserver -k 2>/dev/null || true; kill "$xvfb" 2>/dev/null || true' EXIT
export DISPLAY=$display
# Wine waits up to 2 s for a window manager at each window it leaves to one, and
# there is none here: the test program's windows are Wine's own to manage.
"$here/scripts/wine-run" reg add "HKCU\\Software\\Wine\\AppDefaults\\$(basename "$1")\\X11 Driver" \
  /v Managed /t REG_SZ /d N /f >/dev/null
"$here/scripts/wine-run" "$@"

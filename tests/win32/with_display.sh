#!/usr/bin/env bash
# Runs a Windows test program under Wine on an X server of its own:
# with_display.sh PROGRAM.exe. Wine's desktop process keeps to the display of the
# first program it served, so the wineserver starts and ends with this run.
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
. "$here/scripts/xvfb.sh"
wineserver -k 2>/dev/null || true
start_xvfb 1280x1024
export DISPLAY=$display
# LOGPIXELS=N: the run sees a screen of N dots per inch (Windows' display scaling),
# for this run only.
desktop='HKCU\Control Panel\Desktop'
restore() {
  if [ -n "${LOGPIXELS:-}" ]; then
    "$here/scripts/wine-run" reg delete "$desktop" /v LogPixels /f >/dev/null 2>&1 || true
  fi
  wineserver -k 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
}
trap restore EXIT
if [ -n "${LOGPIXELS:-}" ]; then
  "$here/scripts/wine-run" reg add "$desktop" /v LogPixels /t REG_DWORD /d "$LOGPIXELS" /f >/dev/null
  wineserver -w
fi
# Wine waits up to 2 s for a window manager at each window it leaves to one, and
# there is none here: the test program's windows are Wine's own to manage.
"$here/scripts/wine-run" reg add "HKCU\\Software\\Wine\\AppDefaults\\$(basename "$1")\\X11 Driver" \
  /v Managed /t REG_SZ /d N /f >/dev/null
"$here/scripts/wine-run" "$@"

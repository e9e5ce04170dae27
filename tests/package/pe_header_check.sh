#!/usr/bin/env bash
# The Windows program's PE header as Windows reads it: a GUI program for Windows 7
# (6.1) or later, large-address-aware, terminal-server-aware, with no build time.
set -euo pipefail
header=$(i686-w64-mingw32-objdump -p "$1")
status=0
for line in $'MajorSubsystemVersion\t6' $'MinorSubsystemVersion\t1' $'MajorOSystemVersion\t6' \
  $'MinorOSystemVersion\t1' $'Subsystem\t\t00000002\t(Windows GUI)' 'large address aware' \
  'TERMINAL_SERVICE_AWARE' 'NX_COMPAT' 'DYNAMIC_BASE' $'Time/Date\t\tThu Jan  1 00:00:00 1970'; do
  grep -qF "$line" <<<"$header" || { echo "the PE header lacks: $line"; status=1; }
done
[ "$status" -ne 0 ] || echo "the PE header says what Windows needs to know"
exit $status

#!/usr/bin/env bash
# Builds the .deb as `make package` does, into a scratch folder, and lets lintian
# judge it as Debian would: no error and no warning.
set -euo pipefail
build=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
(cd "$build" && cpack -G DEB -B "$out" -D CPACK_OUTPUT_FILE_PREFIX="$out" >/dev/null)
deb=$(ls "$out"/cubewhirl_*.deb)
dpkg-deb -c "$deb" | grep -q "usr/share/man/man6/cubewhirl.6.gz"
dpkg-deb -f "$deb" Recommends | grep -qw qt6-wayland
report=$(lintian "$deb" 2>&1 | grep -v "running with root privileges" || true)
if printf '%s\n' "$report" | grep -qE '^[EW]: '; then
  printf '%s\n' "$report"
  exit 1
fi
echo "lintian: no error and no warning"

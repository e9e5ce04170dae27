#!/usr/bin/env bash
# Builds the .deb as `make package` does, into a scratch folder, and lets lintian
# judge it as Debian would, pedantically: not even a hint.
set -euo pipefail
build=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
(cd "$build" && cpack -G DEB -B "$out" -D CPACK_OUTPUT_FILE_PREFIX="$out" >/dev/null)
deb=$(ls "$out"/cubewhirl_*.deb)
# Read in full first: grep -q leaving early would break dpkg-deb's pipe.
contents=$(dpkg-deb -c "$deb")
recommends=$(dpkg-deb -f "$deb" Recommends)
grep -q "usr/share/man/man1/cubewhirl.1.gz" <<<"$contents"
grep -qw qt6-wayland <<<"$recommends"
# The manual page names the files where the package puts them.
page=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/man/man1/cubewhirl.1.gz | zcat)
grep -q '^\.I /usr/bin/cubewhirl$' <<<"$page"
# lintian leaves files of its own in the temporary directory: this one goes after.
report=$(TMPDIR=$out lintian --pedantic --info "$deb" 2>&1 | grep -v "running with root privileges" || true)
if grep -qE "^[EWIPX]: " <<<"$report"; then
  printf '%s\n' "$report"
  exit 1
fi
echo "lintian, pedantic: nothing to say"

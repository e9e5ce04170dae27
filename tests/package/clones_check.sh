#!/usr/bin/env bash
# Two clones of the commit, checked out at different times into different folders,
# built by different umasks in different time zones, as `make package windows`
# builds them: the .deb, the .exe, the zip and the installer are the same bytes.
set -euo pipefail
source=$1
unset MAKEFLAGS MFLAGS MAKELEVEL SOURCE_DATE_EPOCH
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
build() { # folder, build folder under it, umask, time zone
  git clone -q --no-local "$source" "$scratch/$1" 2>/dev/null
  (cd "$scratch/$1" && umask "$3" && TZ=$4 make -s package windows BUILD="$2" JOBS="$(nproc)" >"$scratch/$1.log" 2>&1) ||
    { cat "$scratch/$1.log"; echo "the build in $1 failed"; exit 1; }
}
build first build 022 UTC
# Checkout times have a resolution of one second.
sleep 1.1
build second/deeper/than/the/first "$scratch/elsewhere/b" 077 JST-9
status=0
for file in cubewhirl_1.0.0_amd64.deb windows/cubewhirl.exe windows/cubewhirl-1.0.0-win32.zip \
  windows/cubewhirl-1.0.0-win32.msi; do
  a=$scratch/first/build/$file
  b=$scratch/elsewhere/b/$file
  if cmp -s "$a" "$b"; then
    echo "the same bytes: $file"
  else
    echo "two clones differ: $file"
    cmp -l "$a" "$b" | head -5 || true
    status=1
  fi
done
exit $status

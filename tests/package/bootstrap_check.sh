#!/usr/bin/env bash
# `make run` for a user who is not root and has no sudo, on a machine that lacks a
# package: the bootstrap says the one command to run as root and make stops before
# it builds anything. The missing package and the user are the test's own: a
# dpkg-query that knows no fonts-dejavu-core, an id that is not 0, and a PATH with
# every command of the machine but sudo.
set -euo pipefail
source=$1
unset MAKEFLAGS MFLAGS MAKELEVEL
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
bin=$scratch/bin
mkdir -p "$bin"
for tool in /usr/local/bin/* /usr/bin/* /bin/*; do
  name=$(basename "$tool")
  [ "$name" = sudo ] || [ -e "$bin/$name" ] || ln -s "$tool" "$bin/$name"
done
rm -f "$bin/id" "$bin/dpkg-query"
printf '#!/bin/sh\n[ "$1" = -u ] && echo 1000 || exec /usr/bin/id "$@"\n' >"$bin/id"
printf '#!/bin/sh\nfor a; do [ "$a" = fonts-dejavu-core ] && exit 1; done\nexec /usr/bin/dpkg-query "$@"\n' >"$bin/dpkg-query"
chmod +x "$bin/id" "$bin/dpkg-query"

status=0
output=$(PATH=$bin make -C "$source" run BUILD="$scratch/build" 2>&1) || status=$?
echo "$output"
[ "$status" -ne 0 ] || { echo "make run went on without the package"; exit 1; }
grep -qx "  apt-get install --no-install-recommends fonts-dejavu-core" <<<"$output" ||
  { echo "no apt-get line to run as root"; exit 1; }
! grep -q "sudo" <<<"$output" || { echo "sudo was named"; exit 1; }
[ ! -e "$scratch/build" ] || { echo "make configured a build all the same"; exit 1; }
echo "without root and sudo: the command to run, and nothing built"

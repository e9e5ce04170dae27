#!/usr/bin/env bash
# The installer under Wine, as a Windows user meets it: msiexec /i puts the program,
# its licence and README under Program Files, a Start menu shortcut, and an entry
# with the version and the icon in the list of installed programs; the installed
# program opens its window. The installer of the next version then replaces it (one
# entry, the new version, the new files), this one is refused over that, and
# msiexec /x takes all of it away again.
# Usage: msi_check.sh INSTALLER.msi NEXT-VERSION-INSTALLER.msi NEXT-VERSION.exe
#   (WINEPREFIX set, Wine's tests one at a time)
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
msi=$1
next=$2
next_exe=$3
. "$here/scripts/xvfb.sh"
wineserver -k 2>/dev/null || true
start_xvfb 1280x1024
export DISPLAY=$display WINEDEBUG=-all
trap 'wineserver -k 2>/dev/null || true; kill "$xvfb" 2>/dev/null || true' EXIT
wine() { "$here/scripts/wine-run" "$@"; }
fail() { echo "msi: $*" >&2; exit 1; }
drive=$WINEPREFIX/drive_c
folder="$drive/Program Files/Cubewhirl"
files=(cubewhirl.exe LICENSE.txt README.txt)
# What Wine keeps of the registry, written out once the wineserver is done.
registry() { wineserver -w; cat "$WINEPREFIX/system.reg" "$WINEPREFIX/user.reg"; }
shortcuts() { find "$drive" -iname 'Cubewhirl.lnk'; }

wine msiexec /i "$(winepath -w "$msi" 2>/dev/null)" /qn || fail "msiexec /i failed"
for f in "${files[@]}"; do [ -f "$folder/$f" ] || fail "not installed: $f"; done
[ -n "$(shortcuts)" ] || fail "no Start menu shortcut"
# The entries among the installed programs: one key each, its values up to the next.
entries() {
  registry | awk '/^\[/ { uninstall = /^\[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Uninstall\\\\\{/ }
                  uninstall' | awk -v RS='' '/"DisplayName"="Cubewhirl"/'
}
entry=$(entries)
grep -q '"DisplayVersion"="1.0.0"' <<<"$entry" || fail "no entry with the version among the installed programs"
grep -qF '"InstallLocation"="C:\\Program Files\\Cubewhirl\\"' <<<"$entry" || fail "the entry has no InstallLocation"
icon=$(registry | sed -n 's/^"ProductIcon"="\(.*cubewhirl\.ico\)"$/\1/p' | head -n 1)
icon=$(winepath -u "${icon//\\\\/\\}" 2>/dev/null)
[ -f "$icon" ] || fail "the entry has no icon"

# The installed program, started as the shortcut starts it, opens its window.
wine "C:\\Program Files\\Cubewhirl\\cubewhirl.exe" >/dev/null 2>&1 &
program=$!
timeout 60 xdotool search --sync --name '^Cubewhirl$' >/dev/null || fail "the installed program shows no window"
wineserver -k
wait "$program" || true

# The next version over this one: a major upgrade, one entry, the new files.
wine msiexec /i "$(winepath -w "$next" 2>/dev/null)" /qn || fail "msiexec /i of the next version failed"
entry=$(entries)
[ "$(grep -c '"DisplayName"="Cubewhirl"' <<<"$entry")" -eq 1 ] || fail "two entries after the upgrade"
grep -q '"DisplayVersion"="1.0.1"' <<<"$entry" || fail "the entry is not the next version's"
cmp -s "$folder/cubewhirl.exe" "$next_exe" || fail "the upgrade left the old program"
# And this version is refused over the next one, which stays.
! wine msiexec /i "$(winepath -w "$msi" 2>/dev/null)" /qn || fail "an older version was installed over a newer"
entry=$(entries)
[ "$(grep -c '"DisplayName"="Cubewhirl"' <<<"$entry")" -eq 1 ] || fail "two entries after the refused downgrade"
grep -q '"DisplayVersion"="1.0.1"' <<<"$entry" || fail "the refused downgrade changed the entry"
cmp -s "$folder/cubewhirl.exe" "$next_exe" || fail "the refused downgrade changed the program"

wine msiexec /x "$(winepath -w "$next" 2>/dev/null)" /qn || fail "msiexec /x failed"
[ ! -e "$folder" ] || fail "left behind: $(ls -A "$folder" | tr '\n' ' ')"
[ -z "$(shortcuts)" ] || fail "left behind: the shortcut"
[ ! -e "$icon" ] || fail "left behind: the entry's icon"
! registry | grep -q '"DisplayName"="Cubewhirl"' || fail "left behind: the entry among the installed programs"
echo "msi: installed, ran, replaced by the next version, refused over it, and removed without a trace"

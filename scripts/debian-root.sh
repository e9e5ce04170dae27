# Sourced by the scripts that work in a Debian 12 root of their own (debootstrap,
# chroot): the archive to make it from, and what apt and the programs in it need
# mounted, all of it taken down again by unmount_root.

# The same archive that apt on this machine uses (not its security suite).
debian_mirror() {
  { grep -h '^URIs:' /etc/apt/sources.list.d/*.sources 2>/dev/null || true
    grep -hE '^deb ' /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
      awk '{print "URIs: " $2}' || true; } | awk '{print $2}' | grep -v security | head -n 1
}

root_mounts=()
mount_in_root() { # TARGET MOUNT-ARGUMENTS...
  mkdir -p "$1"
  mount "${@:2}" "$1"
  root_mounts+=("$1")
}

# proc, sys and dev for apt's terminal log, maintainer scripts and the programs;
# shared memory for the X clients.
mount_root() { # ROOT
  mount_in_root "$1/proc" -t proc proc
  mount_in_root "$1/sys" -t sysfs sysfs
  mount_in_root "$1/dev" -t devtmpfs udev
  mount_in_root "$1/dev/pts" -t devpts -o newinstance,gid=5,mode=620,ptmxmode=666 devpts
  mount_in_root "$1/dev/shm" -t tmpfs -o mode=1777 tmpfs
}

# Whatever still runs in the root (an X server, a wineserver) holds its mounts, so
# it goes first; then every mount, the last made first.
unmount_root() { # ROOT
  local link i
  for link in /proc/[0-9]*/root; do
    if [ "$(readlink "$link" 2>/dev/null)" = "$(realpath -m "$1")" ]; then
      kill -9 "$(basename "$(dirname "$link")")" 2>/dev/null || true
    fi
  done
  sleep 0.5
  for ((i = ${#root_mounts[@]} - 1; i >= 0; i--)); do
    umount "${root_mounts[i]}" 2>/dev/null || umount -l "${root_mounts[i]}"
  done
  root_mounts=()
}

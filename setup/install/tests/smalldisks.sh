#!/usr/bin/env bash
# The small filesystems of the full-disk install tests:
#   smalldisks.sh mount|unmount FOLDER SIZE...
# mount makes FOLDER/SIZE a tmpfs of SIZE MiB for each size (one left by a
# killed run is unmounted first); unmount takes them away again. Mounting
# needs root: where it is refused the folders stay plain and the tests skip,
# saying why. Always ends 0, so that the tests run and judge for themselves.
set -uo pipefail
action=${1:?usage: smalldisks.sh mount|unmount FOLDER SIZE...}
folder=${2:?usage: smalldisks.sh mount|unmount FOLDER SIZE...}
shift 2
for size in "$@"; do
  dir=$folder/$size
  # Lazily when a program still holds a file there: the mount goes once it lets go.
  if mountpoint -q "$dir" 2>/dev/null; then
    umount "$dir" 2>/dev/null || umount -l "$dir"
  fi
  if [[ $action == mount ]]; then
    mkdir -p "$dir"
    if ! why=$(mount -t tmpfs -o "size=${size}m,mode=0755" tmpfs "$dir" 2>&1); then
      echo "smalldisks: no ${size} MiB tmpfs at $dir (${why:-refused}); the full-disk tests will skip"
    fi
  else
    rmdir "$dir" 2>/dev/null
  fi
done
[[ $action == mount ]] || rmdir "$folder" 2>/dev/null
exit 0

#!/usr/bin/env bash
# Installs every Debian package the build and the tests need. Safe to run again.
# A package named NAME:ARCH comes from a foreign architecture (i386: the 32-bit
# Wine that runs the shipped i686 programs); that architecture is added once.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

wanted=$(cat "$here"/packages/*.txt | sed -e 's/#.*//' | tr -s ' \t' '\n' | sed '/^$/d' | sort -u)
missing=()
for pkg in $wanted; do
  status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$pkg")
done

if ((${#missing[@]} == 0)); then
  echo "setup: all packages present"
  exit 0
fi

for arch in $(printf '%s\n' "${missing[@]}" | sed -n 's/^[^:]*://p' | sort -u); do
  if ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
    echo "setup: adding the $arch architecture"
    dpkg --add-architecture "$arch"
  fi
done

echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -q
apt-get install -y -q --no-install-recommends "${missing[@]}"

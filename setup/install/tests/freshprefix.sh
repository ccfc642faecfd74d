#!/usr/bin/env bash
# Starts the Wine harness of ROOT on a prefix made new: freshprefix.sh TOOLS ROOT
# (TOOLS: the folder of wine-harness and wine-exec).
set -euo pipefail
tools=${1:?usage: freshprefix.sh TOOLS ROOT}
root=${2:?usage: freshprefix.sh TOOLS ROOT}
"$tools/wine-harness" stop "$root"
rm -rf "$root/prefix" "$root/prefix.ok" "$root/fonts.ok"
"$tools/wine-harness" start "$root"
# Saving a shell link otherwise starts Wine's menu builder, which writes
# desktop entries into the host user's menus (measured) and records them in
# the prefix's registry.
status=0
"$tools/wine-exec" "$root" reg.exe add 'HKCU\Software\Wine\DllOverrides' \
  /v winemenubuilder.exe /t REG_SZ /d '' /f >/dev/null || status=$?
# 77: this flavour's programs do not run here; the tests say so themselves.
[[ $status == 0 || $status == 77 ]]

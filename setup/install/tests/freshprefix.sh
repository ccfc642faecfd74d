#!/usr/bin/env bash
# Starts the Wine harness of ROOT on a prefix made new: freshprefix.sh TOOLS ROOT
# (TOOLS: the folder of wine-harness and wine-exec).
set -euo pipefail
tools=${1:?usage: freshprefix.sh TOOLS ROOT}
root=${2:?usage: freshprefix.sh TOOLS ROOT}
"$tools/wine-harness" stop "$root"
rm -rf "$root/prefix" "$root/prefix.ok" "$root/fonts.ok"
"$tools/wine-harness" start "$root"
